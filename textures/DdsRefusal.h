#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The words that say why, one for each sentence a refusal is worded in; each holds its figures
// in the order DdsWordingText gives their places ("%s").
enum class DdsWording : std::uint8_t {
    kShorterThanHeader,        // bytes there, bytes the header takes
    kNotDds,                   //
    kHeaderSize,               // the stated size
    kPixelFormatSize,          // the stated size
    kZeroSize,                 // "WxH"
    kSideTooLarge,             // "WxH", the cap
    kDepthTooLarge,            // depth, the cap
    kIncompleteCubeMap,        // faces
    kVolumeWithFaces,          // depth
    kUnsupportedDx10,          // DXGI format, array size
    kUnsupportedDx10Signed,    // DXGI format, array size
    kUnsupportedDx10Float,     // DXGI format, array size
    kUnsupportedFourCC,        // the FourCC ("RXGB" or a number)
    kUnsupportedUncompressed,  // flags, bits per pixel
    kTooManyMipLevels,         // stated levels, "WxH", levels allowed
    kStatedSizeMismatch,       // stated bytes, bytes by the dimensions
    kPitchOfCompressed,        // stated pitch, bytes of the level
    kTooManyBytes,             // bytes the texture takes, the most allowed
    kTruncated,                // bytes of data there, bytes needed
};

// The English sentence of a wording, a "%s" for each figure: for the converter's messages and for
// tests; the viewer words refusals in its own language (its language files).
std::string_view DdsWordingText(DdsWording wording);
// Every wording, for the viewer's table of texts.
std::vector<DdsWording> AllDdsWordings();

// A refusal: its kind, its words and figures, and the reason in English.
struct DdsRefusal {
    DdsRefusalKind kind;
    DdsWording wording;
    std::vector<std::string> figures;
    std::string reason;  // DdsWordingText with the figures in their places
};

DdsRefusal MakeDdsRefusal(DdsRefusalKind kind, DdsWording wording,
                          std::vector<std::string> figures);

}  // namespace kestrel
