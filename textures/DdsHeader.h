#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "textures/DdsRefusal.h"

namespace kestrel {

// The largest texture side (and volume depth) accepted from a file, whatever GL would allow.
inline constexpr std::uint32_t kDdsMaxSide = 16384;

// The most bytes a texture's file may need: 4 GiB, past every texture a game folder holds, so that
// a header cannot make the reader ask for more memory than that.
inline constexpr std::uint64_t kDdsMaxFileBytes = 0xFFFFFFFFu;

// How the pixels of a DDS are stored: blocks of 4 x 4 pixels of one of the BC kinds, or
// uncompressed pixels whose channels the masks pick out.
enum class DdsPixelFormat {
    kBc1,     // DXT1: colour, 1-bit alpha
    kBc2,     // DXT2/3: colour and 4-bit alpha
    kBc3,     // DXT4/5: colour and interpolated alpha
    kBc4,     // ATI1: one channel, shown grey
    kBc5,     // ATI2: two channels, red and green of a normal map
    kBc7,     // colour and alpha in eight modes
    kMasked,  // uncompressed, 8 to 32 bits a pixel
};

// What the masks of an uncompressed layout mean.
enum class DdsMaskedKind {
    kRgb,        // red, green and blue masks (and alpha when it has one)
    kLuminance,  // the red mask is grey (and alpha when it has one)
    kAlpha,      // the alpha mask alone; colour black
};

// What the gate read from an accepted header.
struct DdsImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    DdsPixelFormat format = DdsPixelFormat::kMasked;
    std::uint32_t bitsPerPixel = 0;  // uncompressed formats; 0 for block-compressed ones
    DdsMaskedKind maskedKind = DdsMaskedKind::kRgb;
    std::array<std::uint32_t, 4> masks{};  // red (or grey), green, blue, alpha; 0 when absent
    bool premultiplied = false;            // DXT2/DXT4: colour stored times alpha
    std::uint32_t mipLevels = 1;           // the top level included
    std::uint32_t faces = 1;               // 6 for a cube map
    std::uint32_t depth = 1;               // slices of a volume texture's top level
    std::uint64_t dataOffset = 0;          // where the top level of the first face starts
    std::uint64_t bytesNeeded = 0;         // header and every level of every face
};

// The gate's verdict: `image` is meaningful only when `refusal` is empty.
struct DdsCheck {
    std::optional<DdsRefusal> refusal;
    DdsImageInfo image;
    bool accepted() const { return !refusal.has_value(); }
};

// Reads a DDS header from the first bytes of a file of `fileSize` bytes and accepts what the
// decoder reads (DdsPixelFormat): a 2D image, a full cube map or a volume, each with mip levels,
// sides from 1 to `maxSide` (itself capped at kDdsMaxSide), a mip count the sides allow, and a file
// long enough for every level of every face (sizes in 64 bits), which needs no more than
// kDdsMaxFileBytes. Of a texture array only the first texture is kept. `head` needs to hold the
// header and, for "DX10", its extension. Everything the decoder later relies on is checked here,
// once.
DdsCheck CheckDdsHeader(std::span<const std::byte> head, std::uint64_t fileSize,
                        std::uint32_t maxSide);

// The same over a whole file held in memory.
DdsCheck CheckDds(std::span<const std::byte> bytes, std::uint32_t maxSide);

// Sides of a mip level: each halved per level, never below 1.
std::uint32_t DdsLevelSide(std::uint32_t side, std::uint32_t level);

// Bytes of one slice of one mip level of one face.
std::uint64_t DdsSliceBytes(const DdsImageInfo& image, std::uint32_t level);

// Bytes of one mip level of one face: its slices (one unless a volume).
std::uint64_t DdsLevelBytes(const DdsImageInfo& image, std::uint32_t level);

}  // namespace kestrel
