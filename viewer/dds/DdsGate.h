#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "viewer/dds/DdsRefusal.h"

namespace kestrel {

// The largest texture side the viewer accepts from a file, whatever GL would allow.
inline constexpr std::uint32_t kDdsMaxSide = 16384;

// The most bytes a texture's file may need: the image library reads a length of 32 bits.
inline constexpr std::uint64_t kDdsMaxFileBytes = 0xFFFFFFFFu;

enum class DdsPixelFormat { kDxt1, kDxt3, kDxt5, kLuminance, kRgb };

// What the gate read from an accepted header.
struct DdsImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    DdsPixelFormat format = DdsPixelFormat::kRgb;
    std::uint32_t bitsPerPixel = 0;  // uncompressed formats; 0 for block-compressed ones
    std::uint32_t mipLevels = 1;     // the top level included
    std::uint32_t faces = 1;         // 6 for a cube map
    std::uint64_t dataOffset = 0;    // where the top level of the first face starts
    std::uint64_t bytesNeeded = 0;   // header and every level of every face
};

// The gate's verdict: `image` is meaningful only when `refusal` is empty.
struct DdsCheck {
    std::optional<DdsRefusal> refusal;
    DdsImageInfo image;
    bool accepted() const { return !refusal.has_value(); }
};

// Reads a DDS header from the first bytes of a file of `fileSize` bytes and accepts only what the
// image library is known to decode without reading or writing outside its buffers or leaking:
// one 2D image (or a full cube map without mip levels) of a listed format, sides from 1 to
// `maxSide` (itself capped at kDdsMaxSide), a mip count the sides allow, and a file long enough for
// every level of every face (sizes in 64 bits), which needs no more than kDdsMaxFileBytes. `head`
// needs to hold the header and, for "DX10", its extension.
DdsCheck CheckDdsHeader(std::span<const std::byte> head, std::uint64_t fileSize,
                        std::uint32_t maxSide);

// The same over a whole file held in memory.
DdsCheck CheckDds(std::span<const std::byte> bytes, std::uint32_t maxSide);

// Bytes of one mip level of one face.
std::uint64_t DdsLevelBytes(const DdsImageInfo& image, std::uint32_t level);

}  // namespace kestrel
