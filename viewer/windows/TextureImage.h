#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

#include "textures/RgbaImage.h"
#include "viewer/core/messages/MessageTexts.h"

namespace kestrel {

// Image file types by name, as the converter maps file extensions to them (DevIL's numbers, which
// WriteImageFile passes on).
enum class ImageType : unsigned {
    Bmp = 0x0420,
    Jpg = 0x0425,
    Pcx = 0x0428,
    Raw = 0x0430,
    Png = 0x042A,
    Pnm = 0x042B,
    Sgi = 0x042C,
    Tga = 0x042D,
    Tif = 0x042E,
    Dds = 0x0437,
    Psd = 0x0439,
};

// The image type for a file name's extension (from the last dot of the name on), compared after
// lower-casing: the eleven known extensions map to their type, any other non-empty one to DDS;
// a name without extension has no type.
std::optional<ImageType> ImageTypeForFileName(std::string_view fileName);

// A texture file's picture as the texture viewer shows it: the top level of its first face,
// decoded by the program's own DDS decoder; or the reason it is not shown, naming the file (the
// gate's refusal, or that it cannot be read, with a lead from `texts`).
struct TexturePicture {
    RgbaImage image;
    std::optional<std::string> error;
};
TexturePicture LoadTexturePicture(const std::string& path, const MessageSource& texts = {});

// The picture without its alpha channel (as a bitmap copy would show it).
QImage OpaqueQImage(const RgbaImage& image);

// Saves the picture in the given type (WriteImageFile). An existing file at `path` is replaced
// only when the new one has been written completely (written beside it, then renamed over it).
std::optional<std::string> SaveImage(const RgbaImage& image, ImageType type,
                                     const std::string& path, const MessageSource& texts = {});

// The file a texture path names on this system (native separators, letter case looked up on
// case-sensitive file systems), or the path in native form when no such file is found.
std::string TextureFileOnDisk(const std::string& path);

}  // namespace kestrel
