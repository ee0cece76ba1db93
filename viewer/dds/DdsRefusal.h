#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

// Why a DDS texture was not handed to the image library, or why what it decoded was not used.
enum class DdsRefusalKind {
    kShorterThanHeader,   // fewer bytes than the header (and its extension) takes
    kNotDds,              // no "DDS " magic: some other kind of file
    kHeaderSize,          // the header's own size field is not 124
    kPixelFormatSize,     // the pixel format's size field is not 32
    kZeroSize,            // width or height 0
    kTooLarge,            // a side above the cap, or more bytes than the decoder can take
    kTooManyMipLevels,    // more mip levels than halving the larger side allows
    kIncompleteCubeMap,   // a cube map that does not have all six faces
    kCubeMapMipLevels,    // a cube map with mip levels (the decoder leaks them)
    kVolume,              // a volume texture (depth above 1)
    kUnsupportedFormat,   // a pixel format outside those the decoder is known to handle
    kStatedSizeMismatch,  // the header's size of the top level disagrees with its dimensions
    kTruncated,           // less data than the levels and faces need
    kDecodedMismatch,     // the decoded image is not what the header promised
};

// A refusal: its kind and the reason shown to the user (Russian, like the viewer's other
// messages), with the figures that made the decision.
struct DdsRefusal {
    DdsRefusalKind kind;
    std::string reason;
};

// The one message for a refused texture, shown in the status bar and the texture viewer.
std::string DdsRefusalMessage(const std::string& textureName, const DdsRefusal& refusal);

}  // namespace kestrel
