/*
 * Lays out values little-endian by composition: u32 writes two u16s, low half first, each u16
 * writes two u8s, and f32 writes the float's bit pattern through u32. chunk writes the identifier
 * and 32-bit size that ByteReader::next_chunk reads, then the content.
 */
#include "ogf/ByteWriter.h"

#include <bit>

namespace ogf {

ByteWriter& ByteWriter::u8(std::uint8_t v) {
    buf_.push_back(std::byte{v});
    return *this;
}

ByteWriter& ByteWriter::u16(std::uint16_t v) {
    return u8(static_cast<std::uint8_t>(v & 0xFF)).u8(static_cast<std::uint8_t>(v >> 8));
}

ByteWriter& ByteWriter::u32(std::uint32_t v) {
    return u16(static_cast<std::uint16_t>(v & 0xFFFF)).u16(static_cast<std::uint16_t>(v >> 16));
}

ByteWriter& ByteWriter::f32(float v) {
    return u32(std::bit_cast<std::uint32_t>(v));
}

// A NUL inside the text is written as is, so stringZ would stop there.
ByteWriter& ByteWriter::str(std::string_view text) {
    for (char c : text) u8(static_cast<std::uint8_t>(c));
    return u8(0);
}

ByteWriter& ByteWriter::zeros(std::size_t n) {
    buf_.insert(buf_.end(), n, std::byte{0});
    return *this;
}

ByteWriter& ByteWriter::raw(std::span<const std::byte> bytes) {
    buf_.insert(buf_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::chunk(std::uint32_t id, std::span<const std::byte> content) {
    return u32(id).u32(static_cast<std::uint32_t>(content.size())).raw(content);
}

}  // namespace ogf
