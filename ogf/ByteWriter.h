#pragma once

// Appends little-endian values to a growing buffer: the one way both the writer and the tests'
// file generator lay out bytes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ogf/ByteReader.h"

namespace ogf {

class ByteWriter {
  public:
    ByteWriter& u8(std::uint8_t v);
    ByteWriter& u16(std::uint16_t v);
    ByteWriter& s16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    ByteWriter& u32(std::uint32_t v);
    ByteWriter& f32(float v);
    ByteWriter& vec3(const Vec3& v) { return f32(v.x).f32(v.y).f32(v.z); }
    // The bytes of the text and a terminating NUL.
    ByteWriter& str(std::string_view text);
    ByteWriter& zeros(std::size_t n);
    ByteWriter& raw(std::span<const std::byte> bytes);
    // A chunk: identifier, content size, content.
    ByteWriter& chunk(std::uint32_t id, std::span<const std::byte> content);

    std::size_t size() const { return buf_.size(); }
    const std::vector<std::byte>& bytes() const { return buf_; }
    std::vector<std::byte> take() { return std::move(buf_); }

  private:
    std::vector<std::byte> buf_;
};

// Stores little-endian values at fixed offsets of one record that is already in place (a vertex
// record laid out by a VertexLayout).
struct RecordBytes {
    std::byte* p;
    void u16(std::uint32_t at, std::uint16_t v) {
        p[at] = std::byte(v & 0xFF);
        p[at + 1] = std::byte(v >> 8);
    }
    void u32(std::uint32_t at, std::uint32_t v) {
        u16(at, static_cast<std::uint16_t>(v & 0xFFFF));
        u16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }
    void f32(std::uint32_t at, float v) { u32(at, std::bit_cast<std::uint32_t>(v)); }
    void vec3(std::uint32_t at, const Vec3& v) {
        f32(at, v.x);
        f32(at + 4, v.y);
        f32(at + 8, v.z);
    }
};

}  // namespace ogf
