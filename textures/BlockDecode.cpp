#include "textures/BlockDecode.h"

#include <cmath>
#include <cstring>

namespace kestrel {
namespace {

std::uint32_t U16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

std::uint32_t U32(const std::uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}

// A 5:6:5 colour widened to 8 bits a channel by repeating its top bits.
void Expand565(std::uint32_t c, std::uint8_t rgb[3]) {
    const std::uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    rgb[0] = static_cast<std::uint8_t>(r << 3 | r >> 2);
    rgb[1] = static_cast<std::uint8_t>(g << 2 | g >> 4);
    rgb[2] = static_cast<std::uint8_t>(b << 3 | b >> 2);
}

// The colour half of a BC1, BC2 or BC3 block. `alphaBlock`: the block carries alpha of its own,
// so its colour has four colours whatever the order of its end points, and alpha is left alone.
void DecodeColour(const std::uint8_t* block, std::uint8_t out[64], bool alphaBlock) {
    const std::uint32_t c0 = U16(block), c1 = U16(block + 2);
    std::uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
    if (c0 > c1 || alphaBlock) {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = static_cast<std::uint8_t>((2 * palette[0][ch] + palette[1][ch]) / 3);
            palette[3][ch] = static_cast<std::uint8_t>((palette[0][ch] + 2 * palette[1][ch]) / 3);
        }
    } else {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = static_cast<std::uint8_t>((palette[0][ch] + palette[1][ch]) / 2);
            palette[3][ch] = 0;
        }
        palette[3][3] = 0;
    }
    std::uint32_t indices = U32(block + 4);
    for (int i = 0; i < 16; ++i, indices >>= 2) {
        const std::uint8_t* colour = palette[indices & 3];
        if (alphaBlock) {
            std::memcpy(out + 4 * i, colour, 3);
        } else {
            std::memcpy(out + 4 * i, colour, 4);
        }
    }
}

// The eight values of an interpolated channel (BC3's alpha, BC4 and BC5): six between the end
// points when the first is above the second, else four between them and then 0 and 255.
void ChannelPalette(std::uint32_t a0, std::uint32_t a1, std::uint8_t values[8]) {
    values[0] = static_cast<std::uint8_t>(a0);
    values[1] = static_cast<std::uint8_t>(a1);
    if (a0 > a1) {
        for (std::uint32_t i = 1; i < 7; ++i) {
            values[i + 1] = static_cast<std::uint8_t>(((7 - i) * a0 + i * a1) / 7);
        }
    } else {
        for (std::uint32_t i = 1; i < 5; ++i) {
            values[i + 1] = static_cast<std::uint8_t>(((5 - i) * a0 + i * a1) / 5);
        }
        values[6] = 0;
        values[7] = 255;
    }
}

// An interpolated channel of 8 bytes written into byte `channel` of each pixel.
void DecodeChannel(const std::uint8_t* block, std::uint8_t out[64], int channel) {
    std::uint8_t values[8];
    ChannelPalette(block[0], block[1], values);
    std::uint64_t indices = 0;
    for (int i = 7; i >= 2; --i) indices = indices << 8 | block[i];
    for (int i = 0; i < 16; ++i, indices >>= 3) out[4 * i + channel] = values[indices & 7];
}

}  // namespace

void DecodeBc1Block(const std::uint8_t* block, std::uint8_t out[64]) {
    DecodeColour(block, out, false);
}

void DecodeBc2Block(const std::uint8_t* block, std::uint8_t out[64]) {
    DecodeColour(block + 8, out, true);
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
        out[4 * i + 3] = static_cast<std::uint8_t>(nibble * 17);
    }
}

void DecodeBc3Block(const std::uint8_t* block, std::uint8_t out[64]) {
    DecodeColour(block + 8, out, true);
    DecodeChannel(block, out, 3);
}

void DecodeBc4Block(const std::uint8_t* block, std::uint8_t out[64]) {
    DecodeChannel(block, out, 0);
    for (int i = 0; i < 16; ++i) {
        out[4 * i + 1] = out[4 * i + 2] = out[4 * i];
        out[4 * i + 3] = 255;
    }
}

void DecodeBc5Block(const std::uint8_t* block, std::uint8_t out[64]) {
    DecodeChannel(block, out, 0);
    DecodeChannel(block + 8, out, 1);
    for (int i = 0; i < 16; ++i) {
        const float x = out[4 * i] / 127.5f - 1.0f, y = out[4 * i + 1] / 127.5f - 1.0f;
        const float z = std::sqrt(std::fmax(0.0f, 1.0f - x * x - y * y));
        out[4 * i + 2] = static_cast<std::uint8_t>(std::lround(z * 127.5f + 127.5f));
        out[4 * i + 3] = 255;
    }
}

void UndoPremultipliedAlpha(std::uint8_t* pixels, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i, pixels += 4) {
        const std::uint32_t a = pixels[3];
        if (a == 0 || a == 255) continue;
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint32_t c = (pixels[ch] * 255u + a / 2) / a;
            pixels[ch] = static_cast<std::uint8_t>(c > 255 ? 255 : c);
        }
    }
}

}  // namespace kestrel
