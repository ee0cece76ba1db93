#pragma once

// DDS textures decoded by this program into plain RGBA images: every format the header check
// (CheckDdsHeader) accepts, with no image library, GL or Qt.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "textures/DdsHeader.h"
#include "textures/RgbaImage.h"

namespace kestrel {

// Every mip level of every face of one texture, face after face, levels largest first.
struct DecodedDds {
    DdsImageInfo info;
    std::vector<RgbaImage> images;  // info.faces * info.mipLevels of them

    const RgbaImage& At(std::uint32_t face, std::uint32_t level) const {
        return images[face * info.mipLevels + level];
    }
};

// Where in the file the first slice of mip level `level` of face `face` starts.
std::uint64_t DdsLevelOffset(const DdsImageInfo& image, std::uint32_t face, std::uint32_t level);

// Decodes one mip level of one face (of a volume: its first slice) from the bytes the header
// check accepted as `image`. Reads only inside `bytes`: a face, level or byte count that does not
// fit (bytes that are not the ones checked) gives an empty image.
RgbaImage DecodeDdsLevel(std::span<const std::byte> bytes, const DdsImageInfo& image,
                         std::uint32_t face, std::uint32_t level);

// Every level of every face.
DecodedDds DecodeDds(std::span<const std::byte> bytes, const DdsImageInfo& image);

// The largest mip level of the first face whose sides are both at most `maxSide` (the last level
// when none is), for a texture upload whose limit is below the file's sides.
std::uint32_t DdsLevelWithin(const DdsImageInfo& image, std::uint32_t maxSide);

}  // namespace kestrel
