#include "viewer/dds/DdsGate.h"

#include <algorithm>
#include <bit>
#include <string>

#include "viewer/dds/DdsLayout.h"

namespace kestrel {
namespace {

using std::to_string;

std::uint32_t U32(std::span<const std::byte> bytes, std::uint32_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::to_integer<std::uint32_t>(bytes[at + i]);
    return v;
}

DdsCheck Refuse(DdsRefusalKind kind, std::string reason) {
    return DdsCheck{DdsRefusal{kind, std::move(reason)}, {}};
}

std::string Size(std::uint32_t width, std::uint32_t height) {
    return to_string(width) + "x" + to_string(height);
}

std::string Hex(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "0x";
    for (int s = 28; s >= 0; s -= 4) hex += kDigits[(value >> s) & 0xF];
    return hex;
}

// A FourCC as its four characters when they are printable, else as a number.
std::string FourCCText(std::uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(code >> (8 * i));
        if (c < 0x20 || c > 0x7E) return Hex(code);
        text += c;
    }
    return "\"" + text + "\"";
}

// Masks must lie within the pixel's bits: the decoder shifts each channel out of a word read at
// the pixel, and bits past the pixel belong to the next one.
bool MasksFit(std::span<const std::byte> head, std::uint32_t bits) {
    if (bits >= 32) return true;
    const std::uint32_t outside = ~((std::uint32_t{1} << bits) - 1);
    for (std::uint32_t at : {dds::offset::kPfRedMask, dds::offset::kPfGreenMask,
                             dds::offset::kPfBlueMask, dds::offset::kPfAlphaMask}) {
        if ((U32(head, at) & outside) != 0) return false;
    }
    return true;
}

// The pixel format, or why it is refused. Only block-compressed DXT1/3/5, luminance of 8 bits
// (16 with alpha, in the usual byte order) and RGB masks of 16 or 24 bits without alpha or 32 bits
// are let through: the decoder's other paths (3Dc, RXGB, float formats) are where its buffer faults
// were found, and it expands RGB pixels by reading 4 bytes at each, past the end of its buffer of
// 8-bit pixels and of 16 and 24-bit pixels with alpha.
std::optional<DdsRefusal> ReadFormat(std::span<const std::byte> head, DdsImageInfo& image) {
    const std::uint32_t flags = U32(head, dds::offset::kPfFlags);
    const std::uint32_t bits = U32(head, dds::offset::kPfBitCount);
    if (flags & dds::pf::kFourCC) {
        const std::uint32_t code = U32(head, dds::offset::kPfFourCC);
        switch (code) {
            case dds::kDxt1:
                image.format = DdsPixelFormat::kDxt1;
                return std::nullopt;
            case dds::kDxt3:
                image.format = DdsPixelFormat::kDxt3;
                return std::nullopt;
            case dds::kDxt5:
                image.format = DdsPixelFormat::kDxt5;
                return std::nullopt;
            case dds::kDx10:
                return DdsRefusal{DdsRefusalKind::kUnsupportedFormat,
                                  "неподдерживаемый формат DX10 (DXGI " +
                                      to_string(U32(head, dds::offset::kDxgiFormat)) +
                                      ", массив из " +
                                      to_string(U32(head, dds::offset::kArraySize)) + ")"};
            default:
                return DdsRefusal{DdsRefusalKind::kUnsupportedFormat,
                                  "неподдерживаемый формат " + FourCCText(code)};
        }
    }
    const bool alpha = (flags & dds::pf::kAlphaPixels) != 0;
    if (flags & dds::pf::kLuminance) {
        // Only the plain layouts: with other masks the decoder reads past its buffer.
        const bool plain = U32(head, dds::offset::kPfRedMask) == 0xFF &&
                           U32(head, dds::offset::kPfGreenMask) == 0 &&
                           U32(head, dds::offset::kPfBlueMask) == 0 &&
                           U32(head, dds::offset::kPfAlphaMask) == (alpha ? 0xFF00u : 0u);
        if (plain && ((bits == 8 && !alpha) || (bits == 16 && alpha))) {
            image.format = DdsPixelFormat::kLuminance;
            image.bitsPerPixel = bits;
            return std::nullopt;
        }
    } else if (flags & dds::pf::kRgb) {
        if ((bits == 32 || (!alpha && (bits == 16 || bits == 24))) && MasksFit(head, bits)) {
            image.format = DdsPixelFormat::kRgb;
            image.bitsPerPixel = bits;
            return std::nullopt;
        }
    }
    return DdsRefusal{DdsRefusalKind::kUnsupportedFormat,
                      "неподдерживаемый формат без сжатия (флаги " + Hex(flags) + ", " +
                          to_string(bits) + " бит на пиксель)"};
}

}  // namespace

std::uint64_t DdsLevelBytes(const DdsImageInfo& image, std::uint32_t level) {
    const std::uint64_t w = std::max<std::uint64_t>(1, image.width >> std::min(level, 31u));
    const std::uint64_t h = std::max<std::uint64_t>(1, image.height >> std::min(level, 31u));
    switch (image.format) {
        case DdsPixelFormat::kDxt1:
            return (w + 3) / 4 * ((h + 3) / 4) * 8;
        case DdsPixelFormat::kDxt3:
        case DdsPixelFormat::kDxt5:
            return (w + 3) / 4 * ((h + 3) / 4) * 16;
        case DdsPixelFormat::kLuminance:
        case DdsPixelFormat::kRgb:
            return w * h * (image.bitsPerPixel / 8);
    }
    return 0;
}

DdsCheck CheckDdsHeader(std::span<const std::byte> head, std::uint64_t fileSize,
                        std::uint32_t maxSide) {
    using namespace dds;
    const std::uint64_t available = std::min<std::uint64_t>(head.size(), fileSize);
    auto tooShort = [&](std::uint32_t needed) {
        return Refuse(DdsRefusalKind::kShorterThanHeader, "файл короче заголовка (" +
                                                              to_string(available) + " байт из " +
                                                              to_string(needed) + ")");
    };
    if (available < 4) return tooShort(kHeaderEnd);
    if (U32(head, offset::kMagic) != kMagic) {
        return Refuse(DdsRefusalKind::kNotDds, "это не текстура DDS");
    }
    if (available < kHeaderEnd) return tooShort(kHeaderEnd);
    if (const std::uint32_t size = U32(head, offset::kSize); size != kHeaderSize) {
        return Refuse(DdsRefusalKind::kHeaderSize,
                      "размер заголовка " + to_string(size) + " вместо 124");
    }
    if (const std::uint32_t size = U32(head, offset::kPfSize); size != kPixelFormatSize) {
        return Refuse(DdsRefusalKind::kPixelFormatSize,
                      "размер описания формата " + to_string(size) + " вместо 32");
    }
    const bool extended =
        (U32(head, offset::kPfFlags) & pf::kFourCC) != 0 && U32(head, offset::kPfFourCC) == kDx10;
    if (extended && available < kExtendedHeaderEnd) return tooShort(kExtendedHeaderEnd);

    DdsImageInfo image;
    image.width = U32(head, offset::kWidth);
    image.height = U32(head, offset::kHeight);
    if (image.width == 0 || image.height == 0) {
        return Refuse(DdsRefusalKind::kZeroSize,
                      "нулевой размер " + Size(image.width, image.height));
    }
    const std::uint32_t cap = std::min(maxSide, kDdsMaxSide);
    if (image.width > cap || image.height > cap) {
        return Refuse(DdsRefusalKind::kTooLarge, "размер " + Size(image.width, image.height) +
                                                     " больше допустимого " + to_string(cap));
    }

    const std::uint32_t caps2 = U32(head, offset::kCaps2);
    const std::uint32_t depth = U32(head, offset::kDepth);
    if ((caps2 & caps2::kVolume) || depth > 1) {
        return Refuse(DdsRefusalKind::kVolume,
                      "объёмная текстура (глубина " + to_string(depth) + ")");
    }
    if (caps2 & (caps2::kCubeMap | caps2::kAllFaces)) {
        if ((caps2 & (caps2::kCubeMap | caps2::kAllFaces)) !=
            (caps2::kCubeMap | caps2::kAllFaces)) {
            const int faces = std::popcount(caps2 & caps2::kAllFaces);
            return Refuse(DdsRefusalKind::kIncompleteCubeMap,
                          "кубическая карта с " + to_string(faces) + " гранями из шести");
        }
        image.faces = 6;
    }
    const std::uint32_t stated = U32(head, offset::kMipMapCount);
    if (image.faces == 6 && stated > 1) {
        // The decoder loses the mip levels of a cube map's faces on every load.
        return Refuse(DdsRefusalKind::kCubeMapMipLevels,
                      "кубическая карта с уровнями детализации (" + to_string(stated) + ")");
    }

    if (auto refusal = ReadFormat(head, image)) return DdsCheck{std::move(refusal), {}};

    // Halving the larger side down to 1 gives floor(log2) + 1 levels; a count of 0 means one.
    const std::uint32_t allowed = std::bit_width(std::max(image.width, image.height));
    image.mipLevels = std::max<std::uint32_t>(stated, 1);
    if (image.mipLevels > allowed) {
        return Refuse(DdsRefusalKind::kTooManyMipLevels,
                      to_string(stated) + " уровней детализации, а размер " +
                          Size(image.width, image.height) + " допускает не больше " +
                          to_string(allowed));
    }

    // The decoder reads the top level by the header's linear size when the flag says so and
    // decodes it by the dimensions: the two must agree. Block-compressed data with only a pitch
    // is read by a pitch the decoder works out from a bit count those formats do not have.
    const std::uint32_t flags = U32(head, offset::kFlags);
    const std::uint32_t linearSize = U32(head, offset::kPitchOrLinearSize);
    const std::uint64_t topLevel = DdsLevelBytes(image, 0);
    const bool compressed = image.bitsPerPixel == 0;
    if (linearSize != 0 && (flags & flag::kLinearSize) && linearSize != topLevel) {
        return Refuse(DdsRefusalKind::kStatedSizeMismatch,
                      "размер верхнего уровня в заголовке " + to_string(linearSize) +
                          " байт, а по размерам " + to_string(topLevel));
    }
    if (linearSize != 0 && compressed && !(flags & flag::kLinearSize) && (flags & flag::kPitch)) {
        return Refuse(DdsRefusalKind::kStatedSizeMismatch,
                      "у сжатой текстуры указан шаг строки " + to_string(linearSize) +
                          " вместо размера уровня " + to_string(topLevel));
    }

    image.dataOffset = extended ? kExtendedHeaderEnd : kHeaderEnd;
    std::uint64_t data = 0;
    for (std::uint32_t level = 0; level < image.mipLevels; ++level)
        data += DdsLevelBytes(image, level);
    image.bytesNeeded = image.dataOffset + data * image.faces;
    // The decoder takes the file's length as 32 bits, and a length of 0 as no bound at all.
    if (image.bytesNeeded > kDdsMaxFileBytes) {
        return Refuse(DdsRefusalKind::kTooLarge,
                      "текстура занимает " + to_string(image.bytesNeeded) +
                          " байт, больше допустимого " + to_string(kDdsMaxFileBytes));
    }
    if (fileSize < image.bytesNeeded) {
        return Refuse(DdsRefusalKind::kTruncated,
                      "данных " + to_string(fileSize - std::min(fileSize, image.dataOffset)) +
                          " байт, а нужно " + to_string(image.bytesNeeded - image.dataOffset));
    }
    return DdsCheck{std::nullopt, image};
}

DdsCheck CheckDds(std::span<const std::byte> bytes, std::uint32_t maxSide) {
    return CheckDdsHeader(bytes, bytes.size(), maxSide);
}

}  // namespace kestrel
