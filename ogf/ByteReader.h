#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/FormatError.h"

namespace ogf {

using Bytes = std::span<const std::byte>;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Chunk identifiers carry a "compressed" mark in bit 31 in files edited by some tools; it says
// nothing about the content, so identifiers are always compared with it masked off.
constexpr std::uint32_t kChunkIdMask = 0x7FFFFFFFu;
constexpr std::uint32_t ChunkIdOf(std::uint32_t raw) {
    return raw & kChunkIdMask;
}

struct Chunk {
    std::uint32_t id = 0;    // bit 31 masked off
    std::size_t offset = 0;  // offset of the 8 framing bytes within the block that holds the chunk
    Bytes content;
};

// A position over a block of bytes (a whole file or one chunk's content). Every read is checked
// against the end of the block and throws FormatError naming the block, the offset and the field.
class ByteReader {
  public:
    explicit ByteReader(Bytes data, std::string name = "file", ChunkPath path = {});

    const std::string& name() const { return name_; }
    // The chunks from the top of the file down to this block; every FormatError carries it.
    const ChunkPath& path() const { return path_; }
    std::size_t size() const { return data_.size(); }
    std::size_t pos() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool eof() const { return pos_ >= data_.size(); }
    Bytes data() const { return data_; }

    void seek(std::size_t pos);
    void advance(std::size_t n, std::string_view what = "skipped bytes");

    std::uint8_t u8(std::string_view what = "uint8");
    std::int8_t s8(std::string_view what = "int8");
    std::uint16_t u16(std::string_view what = "uint16");
    std::int16_t s16(std::string_view what = "int16");
    std::uint32_t u32(std::string_view what = "uint32");
    float f32(std::string_view what = "float32");
    Vec3 vec3(std::string_view what = "vector");
    Bytes bytes(std::size_t n, std::string_view what = "bytes");
    // A run of bytes ended by NUL; the NUL is consumed and not part of the result.
    std::string stringZ(std::string_view what = "string");

    // Walks the block from its start and returns the first chunk with the identifier; the position
    // is then the start of its content. A chunk whose size runs past the end of the block throws.
    std::optional<Chunk> find_chunk(std::uint32_t id);
    // The chunk at the current position; the position moves past it.
    Chunk next_chunk(std::string_view what = "chunk");
    // Every chunk of the block from its start, in order.
    std::vector<Chunk> chunks() const;

    // A reader over a chunk's content, named after this block and the chunk.
    ByteReader sub(const Chunk& chunk) const;

  private:
    [[noreturn]] void fail(std::string_view what, std::size_t need) const;
    Bytes take(std::size_t n, std::string_view what);

    Bytes data_;
    std::size_t pos_ = 0;
    std::string name_;
    ChunkPath path_;
};

// Little-endian decoding from a byte span that the caller has already bounds-checked. Inline:
// the converter decodes every key and vertex through them.
inline std::uint16_t LoadU16(const std::byte* p) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) |
                                      (std::to_integer<unsigned>(p[1]) << 8));
}

inline std::uint32_t LoadU32(const std::byte* p) {
    return std::to_integer<std::uint32_t>(p[0]) | (std::to_integer<std::uint32_t>(p[1]) << 8) |
           (std::to_integer<std::uint32_t>(p[2]) << 16) |
           (std::to_integer<std::uint32_t>(p[3]) << 24);
}

inline float LoadF32(const std::byte* p) {
    return std::bit_cast<float>(LoadU32(p));
}

}  // namespace ogf
