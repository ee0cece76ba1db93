/*
 * Checks the vertex and key layouts of ogf/Format.h against bytes placed at offsets given by hand.
 * Record builds one vertex record in little-endian order, and DecodeVertex is run on it through
 * the layout FindVertexLayout returns. Unknown format numbers go through ResolveVertexLayout,
 * which must pick a record size from the byte count or throw a FormatError carrying the caller's
 * context. TranslationKeySize is checked over every flags value.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "ogf/Format.h"

namespace {

// One record built byte by byte at offsets written out here, independent of the layout table.
struct Record {
    std::vector<std::byte> b;
    // Bytes that no setter writes hold 0xCD rather than zero, so a decoder reading an offset the
    // test never filled gets a visible wrong value.
    explicit Record(std::size_t size) : b(size, std::byte{0xCD}) {}
    // Low byte first: 0xFFFE is stored as FE, then FF.
    Record& u16(std::size_t at, std::uint16_t v) {
        b[at] = std::byte(v & 0xFF);
        b[at + 1] = std::byte(v >> 8);
        return *this;
    }
    Record& u32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = std::byte((v >> (8 * i)) & 0xFF);
        return *this;
    }
    // The float goes in as its raw bit pattern through u32, so it keeps the same little-endian
    // order as the integers.
    Record& f32(std::size_t at, float v) { return u32(at, std::bit_cast<std::uint32_t>(v)); }
    Record& vec(std::size_t at, float x, float y, float z) {
        return f32(at, x).f32(at + 4, y).f32(at + 8, z);
    }
};

struct DecodeCase {
    std::uint32_t format;
    Record record;
    std::int32_t bone;
};

TEST(VertexFormat, DecodesEveryKnownLayout) {
    // Each record: position (1, 2, 3), normal (0, 0, 1), u 0.5, v 0.25 at the format's offsets.
    auto common = [](Record r, std::size_t pos, std::size_t uv) {
        return r.vec(pos, 1, 2, 3).vec(pos + 12, 0, 0, 1).f32(uv, 0.5f).f32(uv + 4, 0.25f);
    };
    // The expected bones show the signedness of each layout: 0xFFFE at offset 0 must come back as
    // -2 in the 0x240E3300 layout, while 40000 must come back whole in format 3.
    const DecodeCase cases[] = {
        {0x12071980, common(Record(60), 0, 48).u32(56, 3), 3},
        {1, common(Record(60), 0, 48).u32(56, 7), 7},
        {0x240E3300, common(Record(64), 4, 56).u16(0, 0xFFFE).u16(2, 9), -2},
        {2, common(Record(64), 4, 56).u16(0, 5).u16(2, 9), 5},
        {3, common(Record(70), 6, 62).u16(0, 40000).u16(2, 1).u16(4, 2), 40000},
        {4, common(Record(76), 8, 68).u16(0, 11).u16(2, 1).u16(4, 2).u16(6, 3), 11},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.format);
        const ogf::VertexLayout* layout = ogf::FindVertexLayout(c.format);
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->recordSize, c.record.b.size());
        const ogf::Vertex v = ogf::DecodeVertex(*layout, c.record.b.data());
        EXPECT_EQ(v.bone, c.bone);
        EXPECT_EQ(v.position.x, 1.0f);
        EXPECT_EQ(v.position.y, 2.0f);
        EXPECT_EQ(v.position.z, 3.0f);
        EXPECT_EQ(v.normal.x, 0.0f);
        EXPECT_EQ(v.normal.z, 1.0f);
        EXPECT_EQ(v.u, 0.5f);
        EXPECT_EQ(v.v, 0.25f);
    }
}

TEST(VertexFormat, UnknownFormatsFallBackOnRecordSize) {
    struct Case {
        std::uint32_t format, count;
        std::size_t bytes;
        std::uint32_t recordSize;  // 0: malformed
    };
    // Unknown format 99 with 10 vertices: 600 bytes gives 60 per record and 640 gives 64. 700
    // gives 70 per record and 601 does not divide by 10, so both must be refused, as must a count
    // of zero.
    const Case cases[] = {
        {4, 10, 123, 76},  // a known format keeps its layout whatever the size
        {99, 10, 600, 60}, {99, 10, 640, 64}, {99, 10, 700, 0},
        {99, 10, 601, 0},  {99, 0, 0, 0},     {0x80000000u, 1, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.count << " " << c.bytes);
        // A record size of 0 in the table means the call must throw, and the message must contain
        // the context string passed in.
        if (c.recordSize == 0) {
            try {
                ogf::ResolveVertexLayout(c.format, c.count, c.bytes, "m.ogf > chunk 3");
                ADD_FAILURE() << "accepted";
            } catch (const ogf::FormatError& e) {
                EXPECT_NE(std::string(e.what()).find("m.ogf > chunk 3"), std::string::npos);
            }
        } else {
            EXPECT_EQ(ogf::ResolveVertexLayout(c.format, c.count, c.bytes, "x").recordSize,
                      c.recordSize);
        }
    }
}

TEST(KeyFlags, TranslationKeySizeFollowsBit2) {
    // Every flags value from 4 up must give 6 bytes, and every value below 4 must give 3.
    for (std::uint8_t flags = 0; flags <= ogf::kKeyFlagsMax; ++flags) {
        EXPECT_EQ(ogf::TranslationKeySize(flags), flags >= 4 ? 6u : 3u) << int(flags);
    }
}

}  // namespace
