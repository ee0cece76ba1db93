#pragma once

// The frame of a binary glTF file, for every writer of one (models and levels): a 12-byte header,
// the JSON chunk, then the binary chunk.

#include <cstddef>
#include <ostream>
#include <string>

namespace rigbridge::gltf {

// The length of a GLB file whose JSON chunk is `jsonLength` bytes and binary chunk `binaryLength`
// bytes (no binary chunk when 0); a GLB file holds at most kMaxGlbLength bytes.
inline constexpr std::size_t kMaxGlbLength = 0xFFFFFFFFu;
constexpr std::size_t GlbLength(std::size_t jsonLength, std::size_t binaryLength) {
    return 12 + 8 + jsonLength + (binaryLength == 0 ? 0 : 8 + binaryLength);
}

// The file header, the JSON chunk (`json`, padded to a multiple of 4 bytes with spaces) and, when
// `binaryLength` (a multiple of 4) is not 0, the binary chunk's header: its bytes follow.
void WriteGlbHead(std::ostream& stream, const std::string& json, std::size_t binaryLength);

}  // namespace rigbridge::gltf
