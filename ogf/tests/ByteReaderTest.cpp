/*
 * Tests ByteReader on hand-built blocks: little-endian values and NUL-terminated strings, errors
 * that name the block, field and offset, chunk search with bit 31 masked, and sub-readers confined
 * to their chunk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ogf/ByteReader.h"

namespace {

// Small byte builder for hand-made blocks; whole model files come from the OGF writer in tools/.
struct Block {
    std::vector<std::byte> b;
    Block& u32(std::uint32_t v) {
        // Lowest byte first, so 0x12345678 is stored as 78 56 34 12.
        for (int i = 0; i < 4; ++i) b.push_back(std::byte((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Block& str(const char* s) {
        // The terminating NUL is written as well, as stringZ expects.
        for (const char* p = s;; ++p) {
            b.push_back(std::byte(*p));
            if (*p == 0) break;
        }
        return *this;
    }
    Block& chunk(std::uint32_t id, const Block& content) {
        // Chunk header: id, then content size, each as u32.
        u32(id).u32(static_cast<std::uint32_t>(content.b.size()));
        b.insert(b.end(), content.b.begin(), content.b.end());
        return *this;
    }
    ogf::Bytes span() const { return b; }
};

TEST(ByteReader, ReadsLittleEndianValuesAndStrings) {
    Block blk;
    // 0x3F800000 is the bit pattern of the float 1.0f, read back by f32.
    blk.u32(0x12345678).str("bone").u32(0x3F800000);
    ogf::ByteReader r(blk.span());
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.stringZ(), "bone");
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_TRUE(r.eof());
}

TEST(ByteReader, ReadPastEndNamesBlockFieldAndOffset) {
    Block blk;
    blk.u32(1);
    ogf::ByteReader r(blk.span(), "model.ogf");
    // Only 2 of the 4 bytes remain, so the u32 read must fail at offset 2.
    r.advance(2);
    try {
        r.u32("vertex count");
        FAIL() << "no error";
    } catch (const ogf::FormatError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("model.ogf"), std::string::npos) << msg;
        EXPECT_NE(msg.find("vertex count"), std::string::npos) << msg;
        EXPECT_NE(msg.find("offset 2"), std::string::npos) << msg;
    }
    EXPECT_EQ(r.pos(), 2u) << "a failed read does not move the position";
}

TEST(ByteReader, StringWithoutNulIsAnError) {
    // No NUL byte, so stringZ reaches the end.
    std::vector<std::byte> raw{std::byte('a'), std::byte('b')};
    ogf::ByteReader r(raw);
    EXPECT_THROW(r.stringZ(), ogf::FormatError);
}

TEST(ByteReader, FindChunkMasksBit31AndPositionsAtContent) {
    Block a, b, file;
    a.u32(7);
    b.u32(42);
    // The middle chunk's id has bit 31 set and must still be found as 0x12. The empty third chunk
    // still counts in chunks().
    file.chunk(1, a).chunk(0x80000012u, b).chunk(0x80637546u, Block{});
    ogf::ByteReader r(file.span());
    r.seek(file.b.size());  // searching ignores the current position
    auto c = r.find_chunk(0x12);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->id, 0x12u);
    EXPECT_EQ(c->content.size(), 4u);
    // find_chunk leaves the reader at the found chunk's content.
    EXPECT_EQ(r.u32(), 42u);
    EXPECT_FALSE(r.find_chunk(9).has_value());
    EXPECT_EQ(r.chunks().size(), 3u);
}

TEST(ByteReader, ChunkSizePastEndIsAnError) {
    Block file;
    // Chunk 9 declares 100 bytes but only 4 follow.
    file.u32(9).u32(100).u32(0);
    ogf::ByteReader r(file.span());
    EXPECT_THROW(r.find_chunk(13), ogf::FormatError);
    EXPECT_THROW(r.chunks(), ogf::FormatError);
    Block truncatedHeader;
    // 4 bytes cannot hold the 8-byte chunk header.
    truncatedHeader.u32(9);
    ogf::ByteReader t(truncatedHeader.span());
    EXPECT_THROW(t.next_chunk(), ogf::FormatError);
}

TEST(ByteReader, SubReaderIsBoundedByItsChunk) {
    Block inner, file;
    inner.u32(5);
    // The trailing word after chunk 3 must be out of the sub-reader's reach.
    file.chunk(3, inner).u32(0xFFFFFFFF);
    ogf::ByteReader r(file.span(), "m.ogf");
    auto c = r.find_chunk(3);
    ASSERT_TRUE(c);
    ogf::ByteReader sub = r.sub(*c);
    EXPECT_EQ(sub.u32(), 5u);
    EXPECT_THROW(sub.u8(), ogf::FormatError);
    EXPECT_EQ(sub.name(), "m.ogf > chunk 3");
}

}  // namespace
