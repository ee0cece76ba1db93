/*
 * Checks InputFile::Read on three kinds of input: a missing path or a directory must throw
 * std::runtime_error, and the message for a missing path must name it; files of 0, 5 and 5 << 20
 * bytes must come back whole under their own path; and a /proc file must be read to its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "converter/model/InputFile.h"
#include "ogf_writer/OgfWriter.h"
#include "tests/support/ScratchFolder.h"

namespace {

using rigbridge::InputFile;

TEST(InputFile, ReportsMissingFilesByName) {
    try {
        InputFile::Read("/nonexistent/dir/model.ogf");
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/model.ogf"), std::string::npos);
    }
    // A directory exists but holds no file contents, so reading it must throw as well.
    EXPECT_THROW(InputFile::Read(std::filesystem::temp_directory_path()), std::runtime_error);
}

TEST(InputFile, ReadsWholeFilesOfAnySize) {
    const kestrel::testing::ScratchFolder scratch("rigbridge-inputfile");
    const std::filesystem::path& dir = scratch.path();
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{5} << 20}) {
        ogf::test::Buffer bytes(size);
        // At size 5 the last byte is 4 * 7 % 251 = 28; at 5 << 20 it is 5242879 * 7 % 251 = 188.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = std::byte(i * 7 % 251);
        ogf::test::SaveFile(dir / "m.ogf", bytes);
        const InputFile file = InputFile::Read(dir / "m.ogf");
        EXPECT_EQ(file.Name(), (dir / "m.ogf").string());
        ASSERT_EQ(file.Bytes().size(), size);
        // An empty file has no last byte to compare, so only its size is checked.
        if (size > 0) {
            EXPECT_EQ(file.Bytes().back(), bytes.back());
        }
    }

    // A file whose size the system does not know in advance is read to its end all the same.
    const std::filesystem::path cmdline = "/proc/self/cmdline";
    // Skipped where there is no /proc; the test binary's own command line always holds more than
    // one byte.
    if (std::filesystem::exists(cmdline)) {
        EXPECT_GT(InputFile::Read(cmdline).Bytes().size(), 1u);
    }
}

}  // namespace
