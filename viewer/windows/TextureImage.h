#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/core/MessageTexts.h"

namespace kestrel {

// DevIL image types by name, as the converter maps file extensions to them.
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

// One image decoded by DevIL, in a DevIL image of its own so that the model loader's current image
// is left alone. Needs DevIL started (ilInit).
class DevilImage {
  public:
    DevilImage();
    ~DevilImage();
    DevilImage(const DevilImage&) = delete;
    DevilImage& operator=(const DevilImage&) = delete;

    // Loads a DDS file through the DDS gate, decoding exactly the bytes it checked (as DDS,
    // whatever the file is called). On failure the returned text names the file and the reason:
    // the gate's refusal, or DevIL's; its lead comes from `texts`.
    std::optional<std::string> LoadDds(const std::string& path, const MessageSource& texts = {});
    // The picture, top row first, without its alpha channel (as a bitmap copy would show it).
    QImage ToQImage() const;
    // Saves in the given type. An existing file at `path` is replaced only when the new one has
    // been written completely (written beside it, then renamed over it).
    std::optional<std::string> Save(ImageType type, const std::string& path,
                                    const MessageSource& texts = {}) const;

  private:
    unsigned name_ = 0;
};

// The file a texture path names on this system (native separators, letter case looked up on
// case-sensitive file systems), or the path in native form when no such file is found.
std::string TextureFileOnDisk(const std::string& path);

}  // namespace kestrel
