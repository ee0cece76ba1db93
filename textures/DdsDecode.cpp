#include "textures/DdsDecode.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "textures/BlockDecode.h"

namespace kestrel {
namespace {

using BlockDecoder = void (*)(const std::uint8_t*, std::uint8_t*);

BlockDecoder DecoderFor(DdsPixelFormat format) {
    switch (format) {
        case DdsPixelFormat::kBc1:
            return DecodeBc1Block;
        case DdsPixelFormat::kBc2:
            return DecodeBc2Block;
        case DdsPixelFormat::kBc3:
            return DecodeBc3Block;
        case DdsPixelFormat::kBc4:
            return DecodeBc4Block;
        case DdsPixelFormat::kBc5:
            return DecodeBc5Block;
        case DdsPixelFormat::kBc7:
            return DecodeBc7Block;
        case DdsPixelFormat::kMasked:
            break;
    }
    return nullptr;
}

std::uint64_t BlockBytes(DdsPixelFormat format) {
    return format == DdsPixelFormat::kBc1 || format == DdsPixelFormat::kBc4 ? 8 : 16;
}

void DecodeBlocks(const std::uint8_t* data, DdsPixelFormat format, RgbaImage& out) {
    const BlockDecoder decode = DecoderFor(format);
    const std::uint64_t blockBytes = BlockBytes(format);
    const std::size_t rowBytes = std::size_t{out.width} * 4;
    std::uint8_t block[64];
    for (std::uint32_t by = 0; by < out.height; by += 4) {
        const std::uint32_t rows = std::min<std::uint32_t>(4, out.height - by);
        for (std::uint32_t bx = 0; bx < out.width; bx += 4, data += blockBytes) {
            decode(data, block);
            const std::size_t columns = std::min<std::uint32_t>(4, out.width - bx) * 4;
            std::uint8_t* at = out.pixels.data() + by * rowBytes + std::size_t{bx} * 4;
            for (std::uint32_t y = 0; y < rows; ++y, at += rowBytes) {
                std::memcpy(at, block + 16 * y, columns);
            }
        }
    }
}

// One channel of a masked layout: its bits shifted down and scaled from 0..max to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    std::uint8_t Of(std::uint32_t pixel, std::uint8_t absent) const {
        if (mask == 0) return absent;
        const std::uint64_t v = (pixel & mask) >> shift;
        if (max == 255) return static_cast<std::uint8_t>(v);
        // Bits a mask skips over read as gaps of a wider number: still within 0..max.
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

void DecodeMasked(const std::uint8_t* data, const DdsImageInfo& image, RgbaImage& out) {
    const std::uint32_t bytesPerPixel = image.bitsPerPixel / 8;
    const Channel red(image.masks[0]), green(image.masks[1]), blue(image.masks[2]),
        alpha(image.masks[3]);
    const std::uint64_t count = std::uint64_t{out.width} * out.height;
    std::uint8_t* at = out.pixels.data();
    for (std::uint64_t i = 0; i < count; ++i, data += bytesPerPixel, at += 4) {
        std::uint32_t pixel = 0;
        for (std::uint32_t b = bytesPerPixel; b-- > 0;) pixel = pixel << 8 | data[b];
        switch (image.maskedKind) {
            case DdsMaskedKind::kRgb:
                at[0] = red.Of(pixel, 0);
                at[1] = green.Of(pixel, 0);
                at[2] = blue.Of(pixel, 0);
                break;
            case DdsMaskedKind::kLuminance:
                at[0] = at[1] = at[2] = red.Of(pixel, 0);
                break;
            case DdsMaskedKind::kAlpha:
                at[0] = at[1] = at[2] = 0;
                break;
        }
        at[3] = alpha.Of(pixel, 255);
    }
}

}  // namespace

std::uint64_t DdsLevelOffset(const DdsImageInfo& image, std::uint32_t face, std::uint32_t level) {
    std::uint64_t faceBytes = 0, before = 0;
    for (std::uint32_t l = 0; l < image.mipLevels; ++l) {
        if (l == level) before = faceBytes;
        faceBytes += DdsLevelBytes(image, l);
    }
    return image.dataOffset + face * faceBytes + before;
}

RgbaImage DecodeDdsLevel(std::span<const std::byte> bytes, const DdsImageInfo& image,
                         std::uint32_t face, std::uint32_t level) {
    RgbaImage out;
    if (face >= image.faces || level >= image.mipLevels || image.width == 0 || image.height == 0 ||
        image.width > kDdsMaxSide || image.height > kDdsMaxSide) {
        return out;
    }
    const std::uint64_t offset = DdsLevelOffset(image, face, level);
    const std::uint64_t size = DdsSliceBytes(image, level);
    if (size == 0 || offset > bytes.size() || bytes.size() - offset < size) return out;
    out.width = DdsLevelSide(image.width, level);
    out.height = DdsLevelSide(image.height, level);
    out.pixels.resize(std::size_t{out.width} * out.height * 4);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
    if (image.format == DdsPixelFormat::kMasked) {
        DecodeMasked(data, image, out);
    } else {
        DecodeBlocks(data, image.format, out);
        if (image.premultiplied) {
            UndoPremultipliedAlpha(out.pixels.data(), std::uint64_t{out.width} * out.height);
        }
    }
    return out;
}

DecodedDds DecodeDds(std::span<const std::byte> bytes, const DdsImageInfo& image) {
    DecodedDds decoded{image, {}};
    decoded.images.reserve(std::size_t{image.faces} * image.mipLevels);
    for (std::uint32_t face = 0; face < image.faces; ++face) {
        for (std::uint32_t level = 0; level < image.mipLevels; ++level) {
            decoded.images.push_back(DecodeDdsLevel(bytes, image, face, level));
        }
    }
    return decoded;
}

std::uint32_t DdsLevelWithin(const DdsImageInfo& image, std::uint32_t maxSide) {
    std::uint32_t level = 0;
    while (level + 1 < image.mipLevels && (DdsLevelSide(image.width, level) > maxSide ||
                                           DdsLevelSide(image.height, level) > maxSide)) {
        ++level;
    }
    return level;
}

}  // namespace kestrel
