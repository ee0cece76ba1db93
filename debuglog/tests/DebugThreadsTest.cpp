// Several threads of one caller use the library at once. The log must hold every line whole,
// each thread's lines in the order it wrote them, and the last error handed to a thread must not
// change under it.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "debuglog/debug.h"
#include "debuglog/tests/LoadedLibrary.h"

namespace {

using debuglog::testing::kHeader;
using debuglog::testing::read_file;

class DebugLibraryThreads : public debuglog::testing::DebugLibrary {};

// Each thread writes with its own tag, so the marks are exercised too; messages differ in
// length, so a line that overwrote or split another shows as a text that was never written.
struct Writer {
    std::string_view tag;
    std::string_view mark;
};
constexpr Writer kWriters[] = {
    {"info", "*Inf: "}, {"GOOD", "*"}, {"dng", "!"},       {"Error", "!ERROR: "},
    {"", ""},           {"other", ""}, {"INFO", "*Inf: "}, {"good", "*"},
};
constexpr int kThreads = static_cast<int>(std::size(kWriters));

std::string message(int thread, int n) {
    return "thread " + std::to_string(thread) + " line " + std::to_string(n) + " " +
           std::string(static_cast<std::size_t>(n % 37), static_cast<char>('a' + thread));
}

// Every line a run may write, each with the thread and the number that wrote it.
std::map<std::string, std::pair<int, int>> expected_lines(int lines_per_thread) {
    std::map<std::string, std::pair<int, int>> lines;
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < lines_per_thread; ++n) {
            lines.emplace(std::string(kWriters[t].mark) + message(t, n), std::pair(t, n));
        }
    }
    return lines;
}

// What a log holds after the header, checked against the lines that were written.
struct LogCheck {
    bool header = false;
    bool ends_with_line_end = false;
    std::size_t intact = 0;
    std::vector<std::string> broken;  // texts that no call wrote
    std::size_t repeated = 0;         // a written line found twice
    std::size_t out_of_order = 0;     // a thread's line after one it wrote later
    std::vector<int> per_thread;      // intact lines of each thread
};

LogCheck check_log(const std::string& text,
                   const std::map<std::string, std::pair<int, int>>& expected) {
    LogCheck check;
    check.per_thread.assign(kThreads, 0);
    check.header = text.compare(0, kHeader.size(), kHeader) == 0;
    if (!check.header) return check;
    check.ends_with_line_end = text.size() == kHeader.size() || text.ends_with("\r\n");
    std::vector<int> last(kThreads, -1);
    std::map<std::string, int> seen;
    std::size_t at = kHeader.size();
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 2;
        const auto found = expected.find(line);
        if (found == expected.end()) {
            check.broken.push_back(std::move(line));
            continue;
        }
        ++check.intact;
        if (++seen[line] > 1) ++check.repeated;
        const auto [thread, n] = found->second;
        ++check.per_thread[thread];
        if (n <= last[thread]) ++check.out_of_order;
        last[thread] = n;
    }
    return check;
}

std::string first_broken(const LogCheck& check) {
    return check.broken.empty() ? std::string("none") : "\"" + check.broken.front() + "\"";
}

TEST_F(DebugLibraryThreads, EveryLineOfEightThreadsIsWrittenWholeAndInItsThreadsOrder) {
    constexpr int kLinesPerThread = 2000;
    init("threads.log");
    ASSERT_EQ(error(), "");

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int n = 0; n < kLinesPerThread; ++n) log(message(t, n), kWriters[t].tag);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(error(), "");

    const LogCheck check = check_log(read_file("threads.log"), expected_lines(kLinesPerThread));
    ASSERT_TRUE(check.header) << "the log does not start with its header";
    EXPECT_TRUE(check.ends_with_line_end);
    EXPECT_EQ(check.intact, std::size_t{kThreads} * kLinesPerThread)
        << check.broken.size() << " broken lines, the first " << first_broken(check);
    EXPECT_TRUE(check.broken.empty());
    EXPECT_EQ(check.repeated, 0u);
    EXPECT_EQ(check.out_of_order, 0u);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(check.per_thread[t], kLinesPerThread) << t;
}

TEST_F(DebugLibraryThreads, StartsAppendsAndErrorQueriesFromManyThreadsKeepTheLogWhole) {
    // Names too long to be kept inside a string object, so a change of name reallocates.
    const std::string log_name = "mixed-calls-from-threads.log";
    const std::string missing_name = "missing-folder/mixed-calls-from-threads.log";
    // The text a failed start leaves, taken from the library itself.
    init(missing_name);
    const std::string missing_error = error();
    ASSERT_NE(missing_error, "");

    constexpr int kWriterThreads = 4;
    constexpr int kLinesPerThread = 400;
    constexpr int kStarts = 200;
    constexpr int kQueries = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriterThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int n = 0; n < kLinesPerThread; ++n) log(message(t, n), kWriters[t].tag);
        });
    }
    // One starter restarts the log; the other fails now and then, which makes the next line
    // start the default log and sets the last error.
    threads.emplace_back([this, &log_name] {
        for (int n = 0; n < kStarts; ++n) init(log_name);
    });
    threads.emplace_back([this, &log_name, &missing_name] {
        for (int n = 0; n < kStarts; ++n) init(n % 10 == 0 ? missing_name : log_name);
    });
    // Error readers: the text handed out is either of the two a call can leave, and it stays
    // the same while other threads carry on.
    std::vector<std::vector<std::string>> unexpected(2);
    for (std::size_t r = 0; r < unexpected.size(); ++r) {
        threads.emplace_back([this, r, &missing_error, &unexpected] {
            for (int n = 0; n < kQueries; ++n) {
                const char* text = last_error_();
                const std::string first(text);
                std::this_thread::yield();
                const std::string again(text);
                if ((first != "" && first != missing_error) || again != first) {
                    unexpected[r].push_back(first + " / " + again);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (const auto& texts : unexpected) {
        EXPECT_TRUE(texts.empty())
            << texts.size() << " unexpected error texts, the first \"" << texts.front() << "\"";
    }
    // Each log that was started holds its header and then only whole lines.
    const auto expected = expected_lines(kLinesPerThread);
    std::size_t intact = 0;
    for (const std::string& name : {log_name, std::string("log.log")}) {
        if (!std::filesystem::exists(name)) continue;
        const LogCheck check = check_log(read_file(name), expected);
        EXPECT_TRUE(check.header) << name;
        EXPECT_TRUE(check.ends_with_line_end) << name;
        EXPECT_TRUE(check.broken.empty()) << name << ": " << check.broken.size()
                                          << " broken lines, the first " << first_broken(check);
        EXPECT_EQ(check.repeated, 0u) << name;
        EXPECT_EQ(check.out_of_order, 0u) << name;
        intact += check.intact;
    }
    EXPECT_LE(intact, std::size_t{kWriterThreads} * kLinesPerThread);

    // The library is still whole afterwards.
    init(log_name);
    log("end", "");
    EXPECT_EQ(error(), "");
    EXPECT_EQ(read_file(log_name), kHeader + "end\r\n");
}

}  // namespace
