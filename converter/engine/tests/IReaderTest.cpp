/*
 * Tests engine::IReader and engine::r_open against buffers and files built with the test
 * ByteWriter. They cover find_chunk's size and position, the name and bounds of a chunk reader,
 * open_sequence's stopping rule, r_open's errors for a missing path and a folder, and whole-file
 * reads from empty to several megabytes, including a file of unknown size.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "converter/engine/IReader.h"
#include "ogf_writer/OgfWriter.h"

namespace {

using ogf::test::ByteWriter;

TEST(IReader, FindChunkReportsSizeAndPositionsAtContent) {
    ByteWriter w;
    // Chunk 0x8000000E has bit 31 set and must still be found as identifier 14.
    w.chunk(1, ByteWriter().u32(11).take())
        .chunk(0x8000000E, ByteWriter().u32(22).u32(23).take())
        .chunk(5, {});
    const ogf::test::Buffer bytes = w.take();
    engine::IReader r(bytes, "m.ogf");
    // Its content is two uint32 (8 bytes), and the position lands on the first of them, 22.
    EXPECT_EQ(r.find_chunk(14), 8u);
    EXPECT_EQ(r.r_u32(), 22u);
    // The search covers the whole block, so chunk 1, which lies before the current position, is
    // still found.
    EXPECT_EQ(r.find_chunk(1), 4u);
    EXPECT_EQ(r.r_u32(), 11u);
    EXPECT_EQ(r.find_chunk(5), 0u) << "an empty chunk reads as absent";
    EXPECT_EQ(r.find_chunk(9), 0u);
    EXPECT_FALSE(r.open_chunk(9).has_value());
    std::optional<engine::IReader> c = r.open_chunk(14);
    ASSERT_TRUE(c.has_value());
    // A chunk reader is named after its parent and the identifier, the form ReasonLine later
    // strips.
    EXPECT_EQ(c->name(), "m.ogf > chunk 14");
    c->r_u32();
    c->r_u32();
    EXPECT_THROW(c->r_u8(), ogf::FormatError) << "the chunk reader ends with its chunk";
}

TEST(IReader, OpenSequenceStopsAtTheFirstMissingIdentifier) {
    ByteWriter w;
    // Each chunk holds its identifier times ten. The second chunk 1 (also 10) is a duplicate that
    // must be ignored.
    for (std::uint32_t id : {0u, 2u, 1u, 4u, 1u}) w.chunk(id, ByteWriter().u32(id * 10).take());
    const ogf::test::Buffer bytes = w.take();
    engine::IReader r(bytes, "m");
    std::vector<engine::IReader> seq = r.open_sequence(1);
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[0].r_u32(), 10u);
    EXPECT_EQ(seq[1].r_u32(), 20u);
    // From 0: chunks 0, 1, 2, then 3 is missing, so three readers.
    EXPECT_EQ(r.open_sequence(0).size(), 3u);
    // Identifier 3 is missing, so nothing comes back even though chunk 4 exists.
    EXPECT_TRUE(r.open_sequence(3).empty());
}

TEST(IReader, OpenReportsMissingFilesByName) {
    try {
        engine::r_open("/nonexistent/dir/model.ogf");
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/model.ogf"), std::string::npos);
    }
    // A folder is refused with the same exception type as a missing file.
    EXPECT_THROW(engine::r_open(std::filesystem::temp_directory_path()), std::runtime_error);
}

TEST(IReader, OpenReadsWholeFilesOfAnySize) {
    // The random seed keeps the folders of separate test runs apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("ireader-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // Sizes 0, 5 and 5 MiB (5,242,880 bytes), so the small and the large buffer allocation are
    // both read.
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{5} << 20}) {
        ogf::test::Buffer bytes(size);
        // A pattern makes the last byte depend on the size, so reading it checks that the file's
        // end was reached.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = std::byte(i * 7 % 251);
        ogf::test::SaveFile(dir / "m.ogf", bytes);
        const std::unique_ptr<engine::FileReader> file = engine::r_open(dir / "m.ogf");
        engine::IReader& r = file->reader();
        ASSERT_EQ(r.remaining(), size);
        // An empty file has no last byte to compare; its remaining() of 0 was already checked.
        if (size > 0) {
            EXPECT_EQ(r.r(size).back(), bytes.back());
        }
    }
    std::filesystem::remove_all(dir);

    // A file whose size the system does not know in advance is read to its end all the same.
    const std::filesystem::path cmdline = "/proc/self/cmdline";
    if (std::filesystem::exists(cmdline)) {
        // The file lists the process's arguments, each ending in a NUL, so a full read gives more
        // than one byte.
        EXPECT_GT(engine::r_open(cmdline)->reader().remaining(), 1u);
    }
}

}  // namespace
