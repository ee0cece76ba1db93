#pragma once

// Hand-made DDS files for tests, seeds and samples: every header field is set from a plain
// description, including the ones a well-formed file would never have.

#include <array>
#include <cstdint>
#include <string>

#include "textures/DdsLayout.h"

namespace kestrel::dds::testing {

struct DdsSpec {
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t depth = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
    std::uint32_t pitchOrLinearSize = 0;
    std::uint32_t headerSize = kHeaderSize;
    std::uint32_t pixelFormatSize = kPixelFormatSize;
    std::uint32_t pfFlags = pf::kRgb;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 24;
    std::array<std::uint32_t, 4> masks = {0xFF0000, 0xFF00, 0xFF, 0};  // red, green, blue, alpha
    std::uint32_t caps = 0x1000;                                       // texture
    std::uint32_t caps2 = 0;
    std::uint32_t dxgiFormat = 71;  // written only after a "DX10" FourCC
    std::uint32_t miscFlag = 0;     // 0x4: a cube map
    std::uint32_t arraySize = 1;
    std::uint64_t dataBytes = 0;  // bytes after the header, filled with a pattern
};

// A block-compressed texture of one of the DXT FourCCs, with no data yet.
inline DdsSpec Compressed(std::uint32_t fourCC, std::uint32_t width, std::uint32_t height) {
    DdsSpec s;
    s.width = width;
    s.height = height;
    s.pfFlags = pf::kFourCC;
    s.fourCC = fourCC;
    s.bitCount = 0;
    s.masks = {0, 0, 0, 0};
    return s;
}

// An uncompressed texture: 8 or 16-bit luminance (16 with alpha), or RGB of 8 to 32 bits (32 with
// alpha), with no data yet. (8-bit RGB is here for the gate to refuse.)
inline DdsSpec Uncompressed(std::uint32_t bits, std::uint32_t width, std::uint32_t height,
                            bool luminance = false) {
    DdsSpec s;
    s.width = width;
    s.height = height;
    s.bitCount = bits;
    if (luminance) {
        s.pfFlags = pf::kLuminance | (bits == 16 ? pf::kAlphaPixels : 0);
        s.masks = {0xFF, 0, 0, bits == 16 ? 0xFF00u : 0};
        return s;
    }
    switch (bits) {
        case 8:
            s.masks = {0xE0, 0x1C, 0x03, 0};
            break;
        case 16:
            s.masks = {0xF800, 0x07E0, 0x001F, 0};
            break;
        case 24:
            s.masks = {0xFF0000, 0xFF00, 0xFF, 0};
            break;
        default:
            s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
            s.pfFlags |= pf::kAlphaPixels;
    }
    return s;
}

inline void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The header (and its extension after a "DX10" FourCC) followed by dataBytes bytes.
inline std::string DdsFile(const DdsSpec& s) {
    std::string out;
    PutU32(out, kMagic);
    PutU32(out, s.headerSize);
    PutU32(out, s.flags);
    PutU32(out, s.height);
    PutU32(out, s.width);
    PutU32(out, s.pitchOrLinearSize);
    PutU32(out, s.depth);
    PutU32(out, s.mipCount);
    for (int i = 0; i < 11; ++i) PutU32(out, 0);
    PutU32(out, s.pixelFormatSize);
    PutU32(out, s.pfFlags);
    PutU32(out, s.fourCC);
    PutU32(out, s.bitCount);
    for (std::uint32_t mask : s.masks) PutU32(out, mask);
    PutU32(out, s.caps);
    PutU32(out, s.caps2);
    for (int i = 0; i < 3; ++i) PutU32(out, 0);
    if ((s.pfFlags & pf::kFourCC) && s.fourCC == kDx10) {
        PutU32(out, s.dxgiFormat);
        PutU32(out, 3);  // 2D texture
        PutU32(out, s.miscFlag);
        PutU32(out, s.arraySize);
        PutU32(out, 0);
    }
    for (std::uint64_t i = 0; i < s.dataBytes; ++i) out.push_back(static_cast<char>(i * 37 + 11));
    return out;
}

// The description with its data size set.
inline DdsSpec WithData(DdsSpec s, std::uint64_t bytes) {
    s.dataBytes = bytes;
    return s;
}

}  // namespace kestrel::dds::testing
