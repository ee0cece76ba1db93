#pragma once

#include <ostream>
#include <string_view>

#include "viewer/core/locations/FileLocations.h"
#include "viewer/picture/PictureArguments.h"
#include "viewer/picture/PngFile.h"

namespace kestrel {

// Draws the picture with the settings the window would read at `locations` and writes it through a
// temporary file, so a failed run leaves no half-written picture. Returns the exit code: 0 when
// the picture was written, 1 after one line on `errors` naming what failed, begun with the
// program's name.
int DrawPicture(const PictureRequest& request, const FileLocations& locations, std::ostream& errors,
                std::string_view program = "kestrel");

}  // namespace kestrel
