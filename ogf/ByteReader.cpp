/*
 * Reads little-endian values, NUL-ended strings and chunks from a span, each through take, which
 * checks the length against what remains and throws kTruncated. A chunk is framed by an identifier
 * and a size: next_chunk checks the size against the block and hands out a sub-span. sub wraps
 * that span in a reader whose name and chunk path grow by the chunk's identifier, so an error deep
 * in a file names the whole path down to it.
 */
#include "ogf/ByteReader.h"

#include <bit>
#include <cstring>

namespace ogf {

namespace {

// Nested readers thus get names such as "file > chunk 9 > chunk 0".
std::string ChunkName(std::string_view block, std::uint32_t id) {
    return std::string(block) + " > chunk " + std::to_string(id);
}

}  // namespace

ByteReader::ByteReader(Bytes data, std::string name, ChunkPath path)
    : data_(data), name_(std::move(name)), path_(std::move(path)) {}

void ByteReader::fail(std::string_view what, std::size_t need) const {
    throw FormatError(name_ + ": " + std::string(what) + " at offset " + std::to_string(pos_) +
                          " needs " + std::to_string(need) + " bytes, " +
                          std::to_string(remaining()) + " left",
                      path_, Fault::kTruncated);
}

Bytes ByteReader::take(std::size_t n, std::string_view what) {
    // Comparing n with remaining() instead of adding it to pos_ keeps a huge n from wrapping; a
    // failed take leaves the position unchanged, so the message's offset is where the field
    // starts.
    if (n > remaining()) fail(what, n);
    Bytes out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
}

void ByteReader::seek(std::size_t pos) {
    // Seeking to exactly the end is allowed and leaves eof() true.
    if (pos > data_.size()) {
        throw FormatError(name_ + ": position " + std::to_string(pos) + " is past the end (" +
                              std::to_string(data_.size()) + " bytes)",
                          path_, Fault::kTruncated);
    }
    pos_ = pos;
}

void ByteReader::advance(std::size_t n, std::string_view what) {
    take(n, what);
}

std::uint8_t ByteReader::u8(std::string_view what) {
    return std::to_integer<std::uint8_t>(take(1, what)[0]);
}

std::int8_t ByteReader::s8(std::string_view what) {
    return static_cast<std::int8_t>(u8(what));
}

std::uint16_t ByteReader::u16(std::string_view what) {
    return LoadU16(take(2, what).data());
}

std::int16_t ByteReader::s16(std::string_view what) {
    return static_cast<std::int16_t>(u16(what));
}

std::uint32_t ByteReader::u32(std::string_view what) {
    return LoadU32(take(4, what).data());
}

float ByteReader::f32(std::string_view what) {
    return LoadF32(take(4, what).data());
}

Vec3 ByteReader::vec3(std::string_view what) {
    Bytes b = take(12, what);
    return {LoadF32(b.data()), LoadF32(b.data() + 4), LoadF32(b.data() + 8)};
}

Bytes ByteReader::bytes(std::size_t n, std::string_view what) {
    return take(n, what);
}

std::string ByteReader::stringZ(std::string_view what) {
    const std::byte* begin = data_.data() + pos_;
    const void* nul = std::memchr(begin, 0, remaining());
    if (nul == nullptr) {
        throw FormatError(name_ + ": " + std::string(what) + " at offset " + std::to_string(pos_) +
                              " has no terminating NUL before the end",
                          path_, Fault::kTruncated);
    }
    // An empty string is a lone NUL: len is zero and the position moves by one.
    std::size_t len = static_cast<const std::byte*>(nul) - begin;
    std::string out(reinterpret_cast<const char*>(begin), len);
    pos_ += len + 1;
    return out;
}

Chunk ByteReader::next_chunk(std::string_view what) {
    const std::size_t start = pos_;
    // Fewer than 8 bytes left, such as 3 stray bytes after the last chunk, throw kTruncated from
    // these reads rather than kSizePastEnd.
    const std::uint32_t raw = u32(std::string(what) + " identifier");
    const std::uint32_t size = u32(std::string(what) + " size");
    if (size > remaining()) {
        // The reader is left at the bad chunk's framing; for framing at 100 in a 120-byte block
        // declaring 50 bytes, the message says only 12 left.
        pos_ = start;
        ChunkPath where = path_;
        where.push_back(ChunkIdOf(raw));
        throw FormatError(name_ + ": " + std::string(what) + " " + std::to_string(ChunkIdOf(raw)) +
                              " at offset " + std::to_string(start) + " declares " +
                              std::to_string(size) + " bytes, only " +
                              std::to_string(data_.size() - start - 8) + " left",
                          std::move(where), Fault::kSizePastEnd);
    }
    Chunk c{ChunkIdOf(raw), start, data_.subspan(pos_, size)};
    pos_ += size;
    return c;
}

// The wanted id is masked too, so bit 31 in the argument does not matter; a fresh reader walks
// from offset 0 whatever this one's position, a bad size before the match throws, and chunks after
// the match are not looked at.
std::optional<Chunk> ByteReader::find_chunk(std::uint32_t id) {
    const std::uint32_t want = ChunkIdOf(id);
    ByteReader walk(data_, name_, path_);
    while (!walk.eof()) {
        Chunk c = walk.next_chunk();
        if (c.id == want) {
            pos_ = c.offset + 8;
            return c;
        }
    }
    return std::nullopt;
}

// The first bad chunk throws, so no partial list is returned.
std::vector<Chunk> ByteReader::chunks() const {
    std::vector<Chunk> out;
    ByteReader walk(data_, name_, path_);
    while (!walk.eof()) out.push_back(walk.next_chunk());
    return out;
}

ByteReader ByteReader::sub(const Chunk& chunk) const {
    ChunkPath path = path_;
    path.push_back(chunk.id);
    return ByteReader(chunk.content, ChunkName(name_, chunk.id), std::move(path));
}

}  // namespace ogf
