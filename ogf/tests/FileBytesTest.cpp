#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "ogf/FileBytes.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
  protected:
    // Bytes that differ from block to block, so a block read twice or skipped shows.
    static std::vector<char> Pattern(std::size_t n) {
        std::vector<char> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
        return v;
    }
    static bool Same(const ogf::FileBytes& read, const std::vector<char>& expected) {
        return read.size() == expected.size() &&
               std::equal(expected.begin(), expected.end(), read.Bytes().begin(),
                          [](char c, std::byte b) { return std::byte(c) == b; });
    }

    const kestrel::testing::ScratchFolder scratch_{"ogf-filebytes"};
    const fs::path folder_ = scratch_.path();
};

TEST_F(FileBytesTest, ReadsEverySizeWhole) {
    // Around the block size, past the size where large pages are asked for, and a smaller large
    // file after a larger one (it reuses the larger one's memory, which still holds its bytes).
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{1} << 20, (std::size_t{1} << 20) + 1,
          (std::size_t{5} << 20) + 3, (std::size_t{4} << 20) + 1}) {
        SCOPED_TRACE(size);
        std::vector<char> content = Pattern(size);
        for (char& c : content) c = static_cast<char>(c ^ static_cast<char>(size));
        const fs::path path = folder_ / "m.ogf";
        std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(size));
        ogf::FileReadError error{};
        int systemError = -1;
        const ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, systemError);
        EXPECT_EQ(error, ogf::FileReadError::kNone);
        EXPECT_EQ(systemError, 0);
        EXPECT_TRUE(Same(bytes, content));
    }
}

TEST_F(FileBytesTest, RefusalsAreTyped) {
    const fs::path unreadable = folder_ / "locked.ogf";
    std::ofstream(unreadable) << "x";
    ::chmod(unreadable.c_str(), 0);
    const bool rootReadsAnything = ::access(unreadable.c_str(), R_OK) == 0;
    struct Case {
        fs::path path;
        ogf::FileReadError error;
        int systemError;
    };
    std::vector<Case> cases = {
        {folder_ / "missing.ogf", ogf::FileReadError::kCannotOpen, ENOENT},
        {folder_, ogf::FileReadError::kIsFolder, EISDIR},
    };
    if (!rootReadsAnything) cases.push_back({unreadable, ogf::FileReadError::kCannotOpen, EACCES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ogf::FileReadError error{};
        int systemError = 0;
        const ogf::FileBytes bytes = ogf::FileBytes::Read(c.path, error, systemError);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(systemError, c.systemError);
        EXPECT_EQ(bytes.size(), 0u);
    }
}

// A source that tells no size and gives more than the first room holds: the reader grows it.
TEST_F(FileBytesTest, ReadsOnPastTheSizeItExpected) {
    const fs::path fifo = folder_ / "pipe.ogf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<char> content = Pattern((std::size_t{3} << 20) + 17);
    std::jthread writer([&] {
        std::ofstream(fifo, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
    });
    ogf::FileReadError error{};
    int systemError = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(fifo, error, systemError);
    EXPECT_EQ(error, ogf::FileReadError::kNone);
    EXPECT_TRUE(Same(bytes, content));

    // Moving hands the memory over whole.
    ogf::FileBytes moved = std::move(bytes);
    EXPECT_EQ(bytes.size(), 0u);
    EXPECT_TRUE(Same(moved, content));
}

}  // namespace
