/*
 * Walks one block's chunks once, in the constructor, keeping the first chunk of each identifier
 * below kSize and noting where the walk stopped early. Settle, called afterwards, turns that stop
 * into a warning in `damage` or a FormatError. Settle reads the cut chunk's size again through
 * block_, a reference, so the ByteReader must outlive the table.
 */
#include "ogf/ModelChunks.h"

#include <string>
#include <utility>

#include "ogf/FormatError.h"

namespace ogf {

ChunkTable::ChunkTable(const ByteReader& block) : block_(block) {
    const Bytes data = block.data();
    std::size_t pos = 0;
    while (pos < data.size()) {
        // Too few bytes remain to hold an identifier and a size, so the tail is recorded with no
        // identifier.
        if (data.size() - pos < kChunkFrameSize) {
            tail_ = Tail{pos, std::nullopt};
            break;
        }
        const std::uint32_t id = ChunkIdOf(LoadU32(data.data() + pos));
        const std::uint32_t size = LoadU32(data.data() + pos + 4);
        // The check subtracts instead of adding `size` to pos, so a huge declared size cannot wrap
        // around. The frame check above keeps the subtraction from going below zero.
        if (size > data.size() - pos - kChunkFrameSize) {
            tail_ = Tail{pos, id};
            break;
        }
        const Chunk c{id, pos, data.subspan(pos + kChunkFrameSize, size)};
        // Later chunks of a found identifier, and identifiers of kSize or more, are not stored but
        // are still stepped over.
        if (c.id < kSize && !found_[c.id]) found_[c.id] = c;
        pos += kChunkFrameSize + size;
    }
}

void ChunkTable::Settle(std::uint8_t formatVersion, bool topLevel,
                        std::vector<Warning>& damage) const {
    if (!tail_) return;
    // `left` includes the cut chunk's frame, which is why the message subtracts kChunkFrameSize.
    const std::size_t left = block_.size() - tail_->offset;
    if (!tail_->id) {
        damage.push_back({Part::kTrailingBytes, block_.path(), Fault::kStrayBytes,
                          block_.name() + ": " + std::to_string(left) +
                              " bytes after the last whole chunk, at offset " +
                              std::to_string(tail_->offset)});
        return;
    }
    const std::uint32_t id = *tail_->id;
    ChunkPath path = block_.path();
    path.push_back(id);
    const std::uint32_t size = LoadU32(block_.data().data() + tail_->offset + 4);
    const std::string what = block_.name() + ": chunk " + std::to_string(id) + " at offset " +
                             std::to_string(tail_->offset) + " declares " + std::to_string(size) +
                             " bytes, only " + std::to_string(left - kChunkFrameSize) + " left";
    // The part decides whether the cut chunk is fatal. The exception is when an earlier whole
    // chunk of the same identifier was found, because readers use that one instead.
    const Part part = PartOfChunk(id, formatVersion, topLevel);
    // A needed chunk that another of its identifier stands in for is not lost.
    const bool stoodIn = id < kSize && found_[id];
    if (NeededByEveryUse(part) && !stoodIn) {
        throw FormatError(what, std::move(path), Fault::kSizePastEnd);
    }
    // A stood-in chunk is reported as trailing bytes, since losing it loses nothing the readers
    // take.
    damage.push_back(
        {stoodIn ? Part::kTrailingBytes : part, std::move(path), Fault::kSizePastEnd, what});
}

}  // namespace ogf
