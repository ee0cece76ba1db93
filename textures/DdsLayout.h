#pragma once

// Where a DDS file keeps what the header check reads: the 128-byte header (the magic and 124
// bytes), the 32-byte pixel format inside it, and the 20-byte extension that follows when the
// format's FourCC is "DX10". Offsets are from the start of the file; every field is a little-endian
// u32.

#include <cstdint>

namespace kestrel::dds {

inline constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
inline constexpr std::uint32_t kHeaderSize = 124;
inline constexpr std::uint32_t kPixelFormatSize = 32;
inline constexpr std::uint32_t kHeaderEnd = 4 + kHeaderSize;
inline constexpr std::uint32_t kExtensionSize = 20;
inline constexpr std::uint32_t kExtendedHeaderEnd = kHeaderEnd + kExtensionSize;

namespace offset {
inline constexpr std::uint32_t kMagic = 0;
inline constexpr std::uint32_t kSize = 4;
inline constexpr std::uint32_t kFlags = 8;
inline constexpr std::uint32_t kHeight = 12;
inline constexpr std::uint32_t kWidth = 16;
inline constexpr std::uint32_t kPitchOrLinearSize = 20;
inline constexpr std::uint32_t kDepth = 24;
inline constexpr std::uint32_t kMipMapCount = 28;
inline constexpr std::uint32_t kPixelFormat = 76;
inline constexpr std::uint32_t kPfSize = kPixelFormat + 0;
inline constexpr std::uint32_t kPfFlags = kPixelFormat + 4;
inline constexpr std::uint32_t kPfFourCC = kPixelFormat + 8;
inline constexpr std::uint32_t kPfBitCount = kPixelFormat + 12;
inline constexpr std::uint32_t kPfRedMask = kPixelFormat + 16;
inline constexpr std::uint32_t kPfGreenMask = kPixelFormat + 20;
inline constexpr std::uint32_t kPfBlueMask = kPixelFormat + 24;
inline constexpr std::uint32_t kPfAlphaMask = kPixelFormat + 28;
inline constexpr std::uint32_t kCaps = 108;
inline constexpr std::uint32_t kCaps2 = 112;
inline constexpr std::uint32_t kDxgiFormat = kHeaderEnd + 0;
inline constexpr std::uint32_t kResourceDimension = kHeaderEnd + 4;
inline constexpr std::uint32_t kMiscFlag = kHeaderEnd + 8;
inline constexpr std::uint32_t kArraySize = kHeaderEnd + 12;
static_assert(kPixelFormat + kPixelFormatSize == kCaps);
}  // namespace offset

namespace flag {
inline constexpr std::uint32_t kPitch = 0x8;
inline constexpr std::uint32_t kMipMapCount = 0x20000;
inline constexpr std::uint32_t kLinearSize = 0x80000;
inline constexpr std::uint32_t kDepth = 0x800000;
}  // namespace flag

namespace pf {
inline constexpr std::uint32_t kAlphaPixels = 0x1;
inline constexpr std::uint32_t kAlphaOnly = 0x2;
inline constexpr std::uint32_t kFourCC = 0x4;
inline constexpr std::uint32_t kRgb = 0x40;
inline constexpr std::uint32_t kLuminance = 0x20000;
}  // namespace pf

namespace caps2 {
inline constexpr std::uint32_t kCubeMap = 0x200;
inline constexpr std::uint32_t kAllFaces = 0xFC00;  // +X, -X, +Y, -Y, +Z, -Z
inline constexpr std::uint32_t kVolume = 0x200000;
}  // namespace caps2

constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}
inline constexpr std::uint32_t kDxt1 = FourCC('D', 'X', 'T', '1');
inline constexpr std::uint32_t kDxt2 = FourCC('D', 'X', 'T', '2');
inline constexpr std::uint32_t kDxt3 = FourCC('D', 'X', 'T', '3');
inline constexpr std::uint32_t kDxt4 = FourCC('D', 'X', 'T', '4');
inline constexpr std::uint32_t kDxt5 = FourCC('D', 'X', 'T', '5');
inline constexpr std::uint32_t kAti1 = FourCC('A', 'T', 'I', '1');
inline constexpr std::uint32_t kAti2 = FourCC('A', 'T', 'I', '2');
inline constexpr std::uint32_t kBc4U = FourCC('B', 'C', '4', 'U');
inline constexpr std::uint32_t kBc5U = FourCC('B', 'C', '5', 'U');
inline constexpr std::uint32_t kDx10 = FourCC('D', 'X', '1', '0');

// The extension's resource dimension of a volume texture, and its flag of a cube map.
inline constexpr std::uint32_t kDimensionTexture3D = 4;
inline constexpr std::uint32_t kMiscTextureCube = 0x4;

// The DXGI formats the extension may name that are decoded.
namespace dxgi {
inline constexpr std::uint32_t kR8G8B8A8Typeless = 27;
inline constexpr std::uint32_t kR8G8B8A8Unorm = 28;
inline constexpr std::uint32_t kR8G8B8A8Srgb = 29;
inline constexpr std::uint32_t kBc1Typeless = 70;  // BC1..BC3: typeless, unorm, srgb in a row
inline constexpr std::uint32_t kBc3Srgb = 78;
inline constexpr std::uint32_t kBc4Typeless = 79;
inline constexpr std::uint32_t kBc4Unorm = 80;
inline constexpr std::uint32_t kBc4Snorm = 81;
inline constexpr std::uint32_t kBc5Typeless = 82;
inline constexpr std::uint32_t kBc5Unorm = 83;
inline constexpr std::uint32_t kBc5Snorm = 84;
inline constexpr std::uint32_t kB8G8R8A8Unorm = 87;
inline constexpr std::uint32_t kB8G8R8X8Unorm = 88;
inline constexpr std::uint32_t kB8G8R8A8Typeless = 90;
inline constexpr std::uint32_t kB8G8R8A8Srgb = 91;
inline constexpr std::uint32_t kB8G8R8X8Typeless = 92;
inline constexpr std::uint32_t kB8G8R8X8Srgb = 93;
inline constexpr std::uint32_t kBc6hTypeless = 94;
inline constexpr std::uint32_t kBc6hSf16 = 96;
inline constexpr std::uint32_t kBc7Typeless = 97;
inline constexpr std::uint32_t kBc7Srgb = 99;
}  // namespace dxgi

}  // namespace kestrel::dds
