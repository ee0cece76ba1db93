#pragma once

// The chunks of one block of a model file, found in one walk, and the judgement of a walk that
// ends early. Part of the model reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/DamagePolicy.h"
#include "ogf/Format.h"

namespace ogf {

// The first chunk of each identifier in a block, found in one walk. Identifiers past the table
// are ones no visual uses and are passed over. A walk that ends in bytes too few for a chunk, or
// in a chunk that declares more bytes than the block holds, keeps the whole chunks before it and
// remembers the rest for Settle, which needs the block's format version to judge it.
class ChunkTable {
  public:
    static constexpr std::uint32_t kSize = 32;

    explicit ChunkTable(const ByteReader& block);
    const std::optional<Chunk>& operator[](std::uint32_t id) const { return found_[id]; }

    // Judges the end of the walk: stray bytes are dropped with a warning, as is a chunk cut short
    // that some use can do without; one that every use needs refuses the file.
    void Settle(std::uint8_t formatVersion, bool topLevel, std::vector<Warning>& damage) const;

  private:
    struct Tail {
        std::size_t offset;
        std::optional<std::uint32_t> id;  // absent: too few bytes to frame a chunk
    };
    const ByteReader& block_;
    std::array<std::optional<Chunk>, kSize> found_{};
    std::optional<Tail> tail_;
};

}  // namespace ogf
