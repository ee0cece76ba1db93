#pragma once

// The one place the image library is used: writing a picture in a file type the program has no
// writer of its own for (the texture viewer's conversion to BMP, JPEG, TGA, DDS and the rest).

#include <optional>
#include <string>

#include "textures/RgbaImage.h"

namespace kestrel {

// Writes the picture (rows top first) as a file of the image library's type `type` at `path`,
// replacing what is there. The library's reason when it fails.
std::optional<std::string> WriteImageFile(const RgbaImage& image, unsigned type,
                                          const std::string& path);

}  // namespace kestrel
