/*
 * Checks a DDS header from a file's first bytes and either fills a DdsImageInfo the decoder can
 * rely on or returns a DdsRefusal naming the first rule broken. CheckDdsHeader works in a fixed
 * order: length and magic, the header and pixel-format size fields, the sides against the cap, the
 * volume and cube layout, the pixel format (ReadFormat, and ReadDxgiFormat for the DX10
 * extension), the mip count, the stated top-level size, and last the total bytes against the cap
 * and the file length. DdsLevelSide, DdsSliceBytes and DdsLevelBytes give the per-level sizes
 * behind that total. CheckDds runs the same check with the bytes held as the file length.
 */
#include "textures/DdsHeader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "textures/DdsLayout.h"

namespace kestrel {
namespace {

using std::to_string;

// Builds the value from the highest byte down, so bytes 44 44 53 20 give 0x20534444. It reads
// bytes[at] to bytes[at + 3] unchecked; every call in this file comes after CheckDdsHeader has
// made sure those offsets are within `head`.
std::uint32_t U32(std::span<const std::byte> bytes, std::uint32_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::to_integer<std::uint32_t>(bytes[at + i]);
    return v;
}

// A refusal carries a default image, so accepted() is false and `image` is to be ignored.
DdsCheck Refuse(DdsRefusalKind kind, DdsWording wording, std::vector<std::string> figures = {}) {
    return DdsCheck{MakeDdsRefusal(kind, wording, std::move(figures)), {}};
}

// Gives "WxH": a width of 640 and a height of 0 give "640x0", the form the wordings' figures take.
std::string Size(std::uint32_t width, std::uint32_t height) {
    return to_string(width) + "x" + to_string(height);
}

// Always gives eight digits, highest nibble first: 0x40 gives "0x00000040".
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
        // Characters are taken from the lowest byte up, the order FourCC packs them. A byte of
        // 0x80 or above fails the printable test whether char is signed (it turns negative) or
        // unsigned (it is above 0x7E).
        const char c = static_cast<char>(code >> (8 * i));
        if (c < 0x20 || c > 0x7E) return Hex(code);
        text += c;
    }
    return "\"" + text + "\"";
}

// Masks must lie within the pixel's bits: the decoder shifts each channel out of a word read at
// the pixel, and bits past the pixel belong to the next one.
bool MasksFit(const std::array<std::uint32_t, 4>& masks, std::uint32_t bits) {
    // A shift by 32 or more is undefined for a 32-bit value, so a 32-bit pixel returns at once,
    // and every mask fits it. For 16 bits, `outside` is 0xFFFF0000, so a mask of 0x00FF0000 is
    // refused.
    if (bits >= 32) return true;
    const std::uint32_t outside = ~((std::uint32_t{1} << bits) - 1);
    return std::none_of(masks.begin(), masks.end(),
                        [outside](std::uint32_t mask) { return (mask & outside) != 0; });
}

// Only uncompressed layouts set bitsPerPixel. CheckDdsHeader relies on it staying 0 to tell that a
// format is block-compressed.
void SetMasked(DdsImageInfo& image, std::uint32_t bits, DdsMaskedKind kind,
               std::array<std::uint32_t, 4> masks) {
    image.format = DdsPixelFormat::kMasked;
    image.bitsPerPixel = bits;
    image.maskedKind = kind;
    image.masks = masks;
}

DdsRefusal Unsupported(DdsWording wording, std::vector<std::string> figures) {
    return MakeDdsRefusal(DdsRefusalKind::kUnsupportedFormat, wording, std::move(figures));
}

// The format a DX10 extension names: the BC kinds, BC7 and the 8-bit RGBA and BGRA layouts.
std::optional<DdsRefusal> ReadDxgiFormat(std::span<const std::byte> head, DdsImageInfo& image) {
    namespace dxgi = dds::dxgi;
    // ReadFormat calls this only when the FourCC is "DX10". That is the same test CheckDdsHeader
    // used to require kExtendedHeaderEnd bytes, so these reads are within `head`.
    const std::uint32_t code = U32(head, dds::offset::kDxgiFormat);
    const std::uint32_t array = U32(head, dds::offset::kArraySize);
    auto unsupported = [&](DdsWording wording) {
        return Unsupported(wording, {to_string(code), to_string(array)});
    };
    // An array size of 0 holds no texture. Any larger count is accepted, but bytesNeeded counts a
    // single texture, so only the first one is read.
    if (array == 0) return unsupported(DdsWording::kUnsupportedDx10);
    if (code >= dxgi::kBc1Typeless && code <= dxgi::kBc3Srgb) {
        constexpr DdsPixelFormat kKinds[] = {DdsPixelFormat::kBc1, DdsPixelFormat::kBc2,
                                             DdsPixelFormat::kBc3};
        // Each BC kind has three codes in a row (typeless, unorm, srgb), so dividing the distance
        // by 3 picks the kind: code 77 gives (77 - 70) / 3 = 2, which is BC3.
        image.format = kKinds[(code - dxgi::kBc1Typeless) / 3];
        return std::nullopt;
    }
    switch (code) {
        case dxgi::kBc4Typeless:
        case dxgi::kBc4Unorm:
            image.format = DdsPixelFormat::kBc4;
            return std::nullopt;
        case dxgi::kBc5Typeless:
        case dxgi::kBc5Unorm:
            image.format = DdsPixelFormat::kBc5;
            return std::nullopt;
        case dxgi::kBc7Typeless:
        // The code between the typeless and srgb codes is taken as BC7 too.
        case dxgi::kBc7Typeless + 1:
        case dxgi::kBc7Srgb:
            image.format = DdsPixelFormat::kBc7;
            return std::nullopt;
        case dxgi::kR8G8B8A8Typeless:
        case dxgi::kR8G8B8A8Unorm:
        case dxgi::kR8G8B8A8Srgb:
            // Masks are listed red, green, blue, alpha. Here red sits in the lowest byte; the
            // B8G8R8 layouts below swap the red and blue masks.
            SetMasked(image, 32, DdsMaskedKind::kRgb, {0xFF, 0xFF00, 0xFF0000, 0xFF000000});
            return std::nullopt;
        case dxgi::kB8G8R8A8Unorm:
        case dxgi::kB8G8R8A8Typeless:
        case dxgi::kB8G8R8A8Srgb:
            SetMasked(image, 32, DdsMaskedKind::kRgb, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
            return std::nullopt;
        case dxgi::kB8G8R8X8Unorm:
        case dxgi::kB8G8R8X8Typeless:
        case dxgi::kB8G8R8X8Srgb:
            // The X variants give 0 for the alpha mask, which marks alpha as absent.
            SetMasked(image, 32, DdsMaskedKind::kRgb, {0xFF0000, 0xFF00, 0xFF, 0});
            return std::nullopt;
        // Signed and BC6H formats get their own wordings, so the message says why they are
        // refused, not just that they are.
        case dxgi::kBc4Snorm:
        case dxgi::kBc5Snorm:
            return unsupported(DdsWording::kUnsupportedDx10Signed);
        default:
            if (code >= dxgi::kBc6hTypeless && code <= dxgi::kBc6hSf16) {
                return unsupported(DdsWording::kUnsupportedDx10Float);
            }
            return unsupported(DdsWording::kUnsupportedDx10);
    }
}

// The pixel format, or why it is refused: the BC FourCCs, the DX10 extension's formats, and every
// uncompressed layout of 8, 16, 24 or 32 bits whose masks lie within the pixel. Other FourCCs
// (RXGB, float and signed formats by number) are refused.
std::optional<DdsRefusal> ReadFormat(std::span<const std::byte> head, DdsImageInfo& image) {
    // Without the FourCC flag, the pixels are uncompressed and described by the masks read further
    // down.
    const std::uint32_t flags = U32(head, dds::offset::kPfFlags);
    const std::uint32_t bits = U32(head, dds::offset::kPfBitCount);
    if (flags & dds::pf::kFourCC) {
        const std::uint32_t code = U32(head, dds::offset::kPfFourCC);
        switch (code) {
            case dds::kDxt1:
                image.format = DdsPixelFormat::kBc1;
                return std::nullopt;
            case dds::kDxt2:
            case dds::kDxt3:
                image.format = DdsPixelFormat::kBc2;
                // DXT2 and DXT4 decode as BC2 and BC3. The only difference is a flag telling the
                // decoder that colour is stored multiplied by alpha.
                image.premultiplied = code == dds::kDxt2;
                return std::nullopt;
            case dds::kDxt4:
            case dds::kDxt5:
                image.format = DdsPixelFormat::kBc3;
                image.premultiplied = code == dds::kDxt4;
                return std::nullopt;
            case dds::kAti1:
            case dds::kBc4U:
                image.format = DdsPixelFormat::kBc4;
                return std::nullopt;
            case dds::kAti2:
            case dds::kBc5U:
                image.format = DdsPixelFormat::kBc5;
                return std::nullopt;
            case dds::kDx10:
                return ReadDxgiFormat(head, image);
            default:
                return Unsupported(DdsWording::kUnsupportedFourCC, {FourCCText(code)});
        }
    }
    const std::array<std::uint32_t, 4> stated = {
        U32(head, dds::offset::kPfRedMask), U32(head, dds::offset::kPfGreenMask),
        U32(head, dds::offset::kPfBlueMask), U32(head, dds::offset::kPfAlphaMask)};
    // The stated alpha mask counts only when an alpha flag is set. Otherwise alpha is taken as 0,
    // even if the field holds bits.
    const bool alpha = (flags & (dds::pf::kAlphaPixels | dds::pf::kAlphaOnly)) != 0;
    const std::uint32_t alphaMask = alpha ? stated[3] : 0;
    const bool sized = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    std::optional<DdsMaskedKind> kind;
    std::array<std::uint32_t, 4> masks{};
    // When several flags are set, luminance wins over RGB, and RGB wins over alpha-only. With none
    // of the three, `kind` stays empty and the layout is refused.
    if (flags & dds::pf::kLuminance) {
        kind = DdsMaskedKind::kLuminance;
        masks = {stated[0], 0, 0, alphaMask};
    } else if (flags & dds::pf::kRgb) {
        kind = DdsMaskedKind::kRgb;
        masks = {stated[0], stated[1], stated[2], alphaMask};
    } else if (flags & dds::pf::kAlphaOnly) {
        kind = DdsMaskedKind::kAlpha;
        masks = {0, 0, 0, stated[3]};
    }
    const bool anyMask = std::any_of(masks.begin(), masks.end(), [](auto m) { return m != 0; });
    // A layout needs a known kind, a whole 1 to 4 bytes a pixel, at least one mask and every mask
    // inside the pixel. For example, 24 bits with an alpha mask of 0xFF000000 fails MasksFit.
    if (kind && sized && anyMask && MasksFit(masks, bits)) {
        SetMasked(image, bits, *kind, masks);
        return std::nullopt;
    }
    return Unsupported(DdsWording::kUnsupportedUncompressed, {Hex(flags), to_string(bits)});
}

}  // namespace

std::uint32_t DdsLevelSide(std::uint32_t side, std::uint32_t level) {
    // Clamping the shift to 31 keeps it defined for any level number. A side of 100 gives 12 at
    // level 3, and 1 from level 7 on, because 100 >> 7 is 0.
    return std::max<std::uint32_t>(1, side >> std::min(level, 31u));
}

std::uint64_t DdsSliceBytes(const DdsImageInfo& image, std::uint32_t level) {
    // The sides are widened to 64 bits first, so w * h * bytes cannot wrap.
    const std::uint64_t w = DdsLevelSide(image.width, level);
    const std::uint64_t h = DdsLevelSide(image.height, level);
    switch (image.format) {
        case DdsPixelFormat::kBc1:
        case DdsPixelFormat::kBc4:
            // Block formats round each side up to whole 4x4 blocks: a 5x3 BC1 level takes 2 x 1
            // blocks of 8 bytes, which is 16 bytes.
            return (w + 3) / 4 * ((h + 3) / 4) * 8;
        case DdsPixelFormat::kBc2:
        case DdsPixelFormat::kBc3:
        case DdsPixelFormat::kBc5:
        case DdsPixelFormat::kBc7:
            return (w + 3) / 4 * ((h + 3) / 4) * 16;
        case DdsPixelFormat::kMasked:
            return w * h * (image.bitsPerPixel / 8);
    }
    // Reached only for a format value outside the enumerators.
    return 0;
}

std::uint64_t DdsLevelBytes(const DdsImageInfo& image, std::uint32_t level) {
    // Depth halves per level like the sides: a depth of 8 gives 2 slices at level 2. A non-volume
    // image has depth 1, so its level is one slice.
    return DdsSliceBytes(image, level) * DdsLevelSide(image.depth, level);
}

DdsCheck CheckDdsHeader(std::span<const std::byte> head, std::uint64_t fileSize,
                        std::uint32_t maxSide) {
    using namespace dds;
    // Reads stop at the smaller of the bytes held and fileSize, so bytes past the stated file
    // length never count as header.
    const std::uint64_t available = std::min<std::uint64_t>(head.size(), fileSize);
    auto tooShort = [&](std::uint32_t needed) {
        return Refuse(DdsRefusalKind::kShorterThanHeader, DdsWording::kShorterThanHeader,
                      {to_string(available), to_string(needed)});
    };
    if (available < 4) return tooShort(kHeaderEnd);
    // The magic is tested as soon as 4 bytes are there, so a short file of another kind is
    // reported as not DDS rather than as too short.
    if (U32(head, offset::kMagic) != kMagic) {
        return Refuse(DdsRefusalKind::kNotDds, DdsWording::kNotDds);
    }
    if (available < kHeaderEnd) return tooShort(kHeaderEnd);
    if (const std::uint32_t size = U32(head, offset::kSize); size != kHeaderSize) {
        return Refuse(DdsRefusalKind::kHeaderSize, DdsWording::kHeaderSize, {to_string(size)});
    }
    if (const std::uint32_t size = U32(head, offset::kPfSize); size != kPixelFormatSize) {
        return Refuse(DdsRefusalKind::kPixelFormatSize, DdsWording::kPixelFormatSize,
                      {to_string(size)});
    }
    // The 20-byte extension follows only when the FourCC is "DX10". Every read of its fields below
    // is guarded by `extended`.
    const bool extended =
        (U32(head, offset::kPfFlags) & pf::kFourCC) != 0 && U32(head, offset::kPfFourCC) == kDx10;
    if (extended && available < kExtendedHeaderEnd) return tooShort(kExtendedHeaderEnd);

    DdsImageInfo image;
    image.width = U32(head, offset::kWidth);
    image.height = U32(head, offset::kHeight);
    if (image.width == 0 || image.height == 0) {
        return Refuse(DdsRefusalKind::kZeroSize, DdsWording::kZeroSize,
                      {Size(image.width, image.height)});
    }
    // The caller's maxSide can lower the cap but never raise it past kDdsMaxSide.
    const std::uint32_t cap = std::min(maxSide, kDdsMaxSide);
    if (image.width > cap || image.height > cap) {
        return Refuse(DdsRefusalKind::kTooLarge, DdsWording::kSideTooLarge,
                      {Size(image.width, image.height), to_string(cap)});
    }

    const std::uint32_t caps2 = U32(head, offset::kCaps2);
    const std::uint32_t depth = U32(head, offset::kDepth);
    // Any of the three signs makes a volume. A volume whose depth field is 0 is treated as one
    // slice.
    const bool volume = (caps2 & caps2::kVolume) || depth > 1 ||
                        (extended && U32(head, offset::kResourceDimension) == kDimensionTexture3D);
    if (volume) {
        if (depth > cap) {
            return Refuse(DdsRefusalKind::kTooLarge, DdsWording::kDepthTooLarge,
                          {to_string(depth), to_string(cap)});
        }
        image.depth = std::max<std::uint32_t>(depth, 1);
    }
    const bool extendedCube = extended && (U32(head, offset::kMiscFlag) & kMiscTextureCube);
    if ((caps2 & (caps2::kCubeMap | caps2::kAllFaces)) || extendedCube) {
        // Without the extension, a cube map needs the cube bit and all six face bits; a header
        // with the cube bit and four face bits is refused with the figure 4. The extension's cube
        // flag alone stands for all six faces.
        if (!extendedCube && (caps2 & (caps2::kCubeMap | caps2::kAllFaces)) !=
                                 (caps2::kCubeMap | caps2::kAllFaces)) {
            const int faces = std::popcount(caps2 & caps2::kAllFaces);
            return Refuse(DdsRefusalKind::kIncompleteCubeMap, DdsWording::kIncompleteCubeMap,
                          {to_string(faces)});
        }
        if (volume) {
            return Refuse(DdsRefusalKind::kVolume, DdsWording::kVolumeWithFaces,
                          {to_string(depth)});
        }
        image.faces = 6;
    }
    const std::uint32_t stated = U32(head, offset::kMipMapCount);

    // The format is read before the mip-count and size checks because DdsSliceBytes needs it.
    if (auto refusal = ReadFormat(head, image)) return DdsCheck{std::move(refusal), {}};

    // Halving the larger side down to 1 gives floor(log2) + 1 levels; a count of 0 means one.
    const std::uint32_t allowed = std::bit_width(std::max(image.width, image.height));
    // Take a 1000x600 image: bit_width(1000) is 10, covering sides 1000, 500 and so on down to 1,
    // so a stated count of 11 is refused.
    image.mipLevels = std::max<std::uint32_t>(stated, 1);
    if (image.mipLevels > allowed) {
        return Refuse(DdsRefusalKind::kTooManyMipLevels, DdsWording::kTooManyMipLevels,
                      {to_string(stated), Size(image.width, image.height), to_string(allowed)});
    }

    // The data is read by the dimensions alone; a header whose own size of the top level says
    // otherwise contradicts itself, and block-compressed data has no rows to give a pitch of.
    const std::uint32_t flags = U32(head, offset::kFlags);
    const std::uint32_t linearSize = U32(head, offset::kPitchOrLinearSize);
    const std::uint64_t topLevel = DdsSliceBytes(image, 0);
    const bool compressed = image.bitsPerPixel == 0;
    // A stated linear size is compared only when it is nonzero and flagged. A 256x256 BC1 top
    // level must state 64 x 64 x 8 = 32768.
    if (linearSize != 0 && (flags & flag::kLinearSize) && linearSize != topLevel) {
        return Refuse(DdsRefusalKind::kStatedSizeMismatch, DdsWording::kStatedSizeMismatch,
                      {to_string(linearSize), to_string(topLevel)});
    }
    // A compressed texture that flags a pitch instead of a linear size, with a nonzero value, is
    // refused too. The pitch of an uncompressed texture is not checked.
    if (linearSize != 0 && compressed && !(flags & flag::kLinearSize) && (flags & flag::kPitch)) {
        return Refuse(DdsRefusalKind::kStatedSizeMismatch, DdsWording::kPitchOfCompressed,
                      {to_string(linearSize), to_string(topLevel)});
    }

    // The data starts right after the header, or after the extension when there is one.
    image.dataOffset = extended ? kExtendedHeaderEnd : kHeaderEnd;
    std::uint64_t data = 0;
    for (std::uint32_t level = 0; level < image.mipLevels; ++level)
        data += DdsLevelBytes(image, level);
    // The sum is kept in 64 bits. At the 16384 cap, one top level of a 32-bit volume is already
    // 16384^3 x 4 = 2^44 bytes.
    image.bytesNeeded = image.dataOffset + data * image.faces;
    // Nothing that large is a texture: refused before anything of that size is read.
    if (image.bytesNeeded > kDdsMaxFileBytes) {
        return Refuse(DdsRefusalKind::kTooLarge, DdsWording::kTooManyBytes,
                      {to_string(image.bytesNeeded), to_string(kDdsMaxFileBytes)});
    }
    // This test comes after the cap, so a header claiming more than kDdsMaxFileBytes is refused as
    // too large whatever the file's length. Bytes past bytesNeeded are allowed, and the first
    // figure stays at 0 rather than wrapping when fileSize is below dataOffset.
    if (fileSize < image.bytesNeeded) {
        return Refuse(DdsRefusalKind::kTruncated, DdsWording::kTruncated,
                      {to_string(fileSize - std::min(fileSize, image.dataOffset)),
                       to_string(image.bytesNeeded - image.dataOffset)});
    }
    return DdsCheck{std::nullopt, image};
}

DdsCheck CheckDds(std::span<const std::byte> bytes, std::uint32_t maxSide) {
    // With the held bytes as the file length, a buffer shorter than bytesNeeded is refused as
    // truncated. ReadGatedDds relies on this to catch a file that shrank between its two reads.
    return CheckDdsHeader(bytes, bytes.size(), maxSide);
}

}  // namespace kestrel
