// Loads the built library at run time, as an outside caller would, and compares the log files it
// writes byte for byte.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "debuglog/debug.h"
#include "debuglog/tests/LoadedLibrary.h"
#include "debuglog/tests/c_caller.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using debuglog::testing::DebugLibrary;
using debuglog::testing::kHeader;
using debuglog::testing::read_file;

// Before any init, append runs init_locked with an empty name, which picks "log.log" and writes
// the header first; "ERROR" is lower-cased to "error" and so gains the "!ERROR: " mark. The error
// reads "" before the first call and again after it, since a successful write clears the recorded
// reason.
TEST_F(DebugLibrary, TodebugBeforeInitStartsTheDefaultLogInTheCurrentFolder) {
    EXPECT_EQ(error(), "");
    log("x", "ERROR");
    EXPECT_EQ(error(), "");
    EXPECT_EQ(read_file(dir_ / "log.log"), kHeader + "!ERROR: x\r\n");
}

TEST_F(DebugLibrary, InitWritesTheHeaderAndAnEmptyTagAppendsTheMessage) {
    init("first.txt");
    EXPECT_EQ(read_file("first.txt"), kHeader);
    log("x", "");
    // caller_string turns a null pointer into an empty view, so a null tag acts as the empty tag
    // and a null message leaves only the mark, "*" for "good".
    todebug_(debuglog::LogString("null tag").get(), nullptr);
    todebug_(nullptr, debuglog::LogString("good").get());
    EXPECT_EQ(error(), "");
    EXPECT_EQ(read_file("first.txt"), kHeader + "x\r\nnull tag\r\n*\r\n");
    // Lines go only to the name the last init stored, so the default file is never created here.
    EXPECT_FALSE(fs::exists("log.log"));
}

TEST_F(DebugLibrary, EmptyOrNullNameMeansTheDefaultLog) {
    init("");
    EXPECT_EQ(read_file("log.log"), kHeader);
    log("a", "");
    // The null name also resolves to "log.log", and init opens it with "wb", truncating away the
    // "a" line written just before.
    init_(nullptr);
    EXPECT_EQ(read_file("log.log"), kHeader);
}

TEST_F(DebugLibrary, TagIsLowerCasedAndChoosesTheMark) {
    struct Case {
        std::string_view tag;
        std::string_view line;
    };
    // mark_for compares the whole lower-cased tag, so a trailing space or a byte outside ASCII
    // finds no entry and the message is written unmarked.
    const Case cases[] = {
        {"", "m"},
        {"dng", "!m"},
        {"DnG", "!m"},
        {"good", "*m"},
        {"GOOD", "*m"},
        {"error", "!ERROR: m"},
        {"eRRoR", "!ERROR: m"},
        {"info", "*Inf: m"},
        {"INFO", "*Inf: m"},
        // Not one of the four: the message is kept, unmarked.
        {"warning", "m"},
        {"info ", "m"},
        {"\xC8NFO", "m"},  // only ASCII letters are lower-cased
    };
    init("tags.log");
    std::string expected = kHeader;
    for (const Case& c : cases) {
        log("m", c.tag);
        expected.append(c.line).append("\r\n");
    }
    EXPECT_EQ(error(), "");
    EXPECT_EQ(read_file("tags.log"), expected);
}

TEST_F(DebugLibrary, SecondInitLeavesTheFirstLogAndStartsTheNextAfresh) {
    init("a.log");
    log("one", "good");
    init("b.log");
    log("two", "");
    EXPECT_EQ(read_file("a.log"), kHeader + "*one\r\n");
    EXPECT_EQ(read_file("b.log"), kHeader + "two\r\n");

    // A repeated init under the same name truncates the file, dropping the "two" line.
    init("b.log");
    EXPECT_EQ(read_file("b.log"), kHeader);
}

TEST_F(DebugLibrary, MessageBytesAreWrittenUnchanged) {
    // Windows-1251 text, a zero byte, 0xFF, a tab and a lone line feed.
    const std::string message = "\xCF\xF0\xE8\xE2\xE5\xF2 a\0b\xFF\t\nend"s;
    init("bytes.log");
    // The length comes from the prefix, not from a terminator, so the zero byte and every byte
    // after it reach the file unchanged.
    log(message, "info");
    EXPECT_EQ(read_file("bytes.log"), kHeader + "*Inf: " + message + "\r\n");
}

TEST_F(DebugLibrary, LengthIsTakenFromTheCountNotTheZeroByte) {
    std::array<char, DEBUG_STRING_STORAGE(6)> storage{};
    const char* text = debug_string_make(storage.data(), storage.size(), "abcdef", 6);
    const std::uint32_t shorter = 3;
    // Bytes 4 to 7 hold the length; overwriting them with 3 makes the library write "abc",
    // although the zero byte still sits after "f".
    std::memcpy(storage.data() + 4, &shorter, 4);
    init("count.log");
    todebug_(text, nullptr);
    EXPECT_EQ(read_file("count.log"), kHeader + "abc\r\n");
}

TEST_F(DebugLibrary, MissingFolderIsReportedAndAWorkingCallFollowsOnceItExists) {
    init("first.log");
    // fopen fails because the folder does not exist, and the reason quotes the name; init_locked
    // cleared initialized_ first, so "first.log" is no longer the log.
    init("missing/run.log");
    EXPECT_NE(error().find("missing/run.log"), std::string::npos) << error();
    EXPECT_FALSE(fs::exists("missing"));

    // The failed init left the library uninitialised: the next line starts the default log.
    log("x", "info");
    EXPECT_EQ(error(), "");
    EXPECT_EQ(read_file("log.log"), kHeader + "*Inf: x\r\n");
    EXPECT_EQ(read_file("first.log"), kHeader);

    fs::create_directory("missing");
    // Once the folder exists, the same name succeeds, and later lines go there rather than to the
    // default log.
    init("missing/run.log");
    EXPECT_EQ(error(), "");
    log("y", "dng");
    EXPECT_EQ(read_file("missing/run.log"), kHeader + "!y\r\n");
    EXPECT_EQ(read_file("log.log"), kHeader + "*Inf: x\r\n");
}

TEST_F(DebugLibrary, RemovedLogIsAnErrorUntilTheNextInit) {
    init("run.log");
    // Appends open with "r+b", which never creates a file, so this open fails; initialized_ stays
    // true, so unlike a failed init no default log is started either.
    fs::remove("run.log");
    log("lost", "");
    EXPECT_NE(error().find("run.log"), std::string::npos) << error();
    EXPECT_FALSE(fs::exists("run.log"));
    EXPECT_FALSE(fs::exists("log.log"));

    init("run.log");
    log("kept", "");
    EXPECT_EQ(error(), "");
    EXPECT_EQ(read_file("run.log"), kHeader + "kept\r\n");
}

TEST_F(DebugLibrary, FailedWriteIsReportedAndLeavesTheLibraryUninitialised) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "needs /dev/full, a device whose writes fail as on a full disk";
    }
    // fopen succeeds on the device but the unbuffered write fails, so init reports "cannot write"
    // and leaves the library uninitialised; the next line falls back to "log.log".
    init("/dev/full");
    EXPECT_NE(error().find("cannot write"), std::string::npos) << error();
    log("x", "");
    EXPECT_EQ(error(), "");
    EXPECT_EQ(read_file("log.log"), kHeader + "x\r\n");
}

TEST_F(DebugLibrary, NameWithAZeroByteIsRefused) {
    // init_locked checks name_ for a zero byte before opening; fopen would otherwise read the name
    // only up to that byte.
    init("cut\0.log"s);
    EXPECT_NE(error().find("zero byte"), std::string::npos) << error();
    EXPECT_FALSE(fs::exists("cut"));
}

TEST_F(DebugLibrary, CallerStringsAreCopiedAndLeftAlone) {
    std::array<char, DEBUG_STRING_STORAGE(7)> name{};
    const char* name_string = debug_string_make(name.data(), name.size(), "one.log", 7);
    const auto name_before = name;
    const debuglog::LogString message("text");
    std::array<char, DEBUG_STRING_STORAGE(4)> message_before{};
    // The copy covers DEBUG_STRING_STORAGE(4) = 13 bytes: 4 of count, 4 of length, "text" and the
    // zero byte.
    std::memcpy(message_before.data(), message.get() - 8, message_before.size());

    init_(name_string);
    EXPECT_EQ(name, name_before);
    // The caller reuses its buffer; the library keeps logging to the name it was given.
    debug_string_make(name.data(), name.size(), "two.log", 7);
    todebug_(message.get(), nullptr);
    EXPECT_EQ(std::memcmp(message.get() - 8, message_before.data(), message_before.size()), 0);

    EXPECT_EQ(read_file("one.log"), kHeader + "text\r\n");
    EXPECT_FALSE(fs::exists("two.log"));
}

TEST_F(DebugLibrary, CallerInCUsesTheHeaderHelper) {
    init("c.log");
    EXPECT_EQ(c_caller_log(todebug_, "from C", "GOOD"), 1);
    EXPECT_EQ(c_caller_log(todebug_, std::string(65, 'x').c_str(), ""), 0);
    EXPECT_EQ(read_file("c.log"), kHeader + "*from C\r\n");
}

TEST(DebugStringHelper, LaysOutCountAndLengthBeforeTheCharacters) {
    std::array<unsigned char, DEBUG_STRING_STORAGE(3)> storage{};
    const char* text = debug_string_make(storage.data(), storage.size(), "abc", 3);
    ASSERT_EQ(text, reinterpret_cast<const char*>(storage.data() + 8));
    std::int32_t count = 0;
    std::uint32_t length = 0;
    std::memcpy(&count, storage.data(), 4);
    std::memcpy(&length, storage.data() + 4, 4);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(length, 3u);
    // Four characters are read so that the zero byte written after "abc" is checked too.
    EXPECT_EQ(std::string(text, 4), "abc\0"s);

    // One byte short: 11 - 9 = 2 is below the length 3, so the helper refuses.
    EXPECT_EQ(debug_string_make(storage.data(), storage.size() - 1, "abc", 3), nullptr);
    EXPECT_EQ(debug_string_make(storage.data(), storage.size(), nullptr, 1), nullptr);
    // A null text with length 0 is accepted and lays out just the prefix and the zero byte.
    EXPECT_NE(debug_string_make(storage.data(), storage.size(), nullptr, 0), nullptr);
}

}  // namespace
