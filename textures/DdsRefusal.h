#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

// Why a DDS texture is not decoded.
enum class DdsRefusalKind {
    kShorterThanHeader,   // fewer bytes than the header (and its extension) takes
    kNotDds,              // no "DDS " magic: some other kind of file
    kHeaderSize,          // the header's own size field is not 124
    kPixelFormatSize,     // the pixel format's size field is not 32
    kZeroSize,            // width or height 0
    kTooLarge,            // a side or depth above the cap, or more bytes than kDdsMaxFileBytes
    kTooManyMipLevels,    // more mip levels than halving the larger side allows
    kIncompleteCubeMap,   // a cube map that does not have all six faces
    kVolume,              // a volume texture that also claims cube faces
    kUnsupportedFormat,   // a pixel format outside those the decoder is known to handle
    kStatedSizeMismatch,  // the header's size of the top level disagrees with its dimensions
    kTruncated,           // less data than the levels and faces need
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
