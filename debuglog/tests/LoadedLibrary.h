// The fixture of the library's tests: each test runs in its own temporary folder with a freshly
// loaded library, looked up by name as an outside caller would.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "debuglog/debug.h"

namespace debuglog::testing {

// What a freshly started log holds before its first line; the tests compare the start of each log
// file against it.
inline const std::string kHeader = "----debug log file----\r\ndebug.dll ver.0.5\r\n*inited\r\n\r\n";

// Binary mode keeps the "\r\n" line ends as written; a file that cannot be opened reads as an
// empty string.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DebugLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_dir_ = std::filesystem::current_path();
        // mkdtemp fills in the XXXXXX in place, so afterwards pattern names the created folder;
        // making it the current directory puts relative log names there.
        std::string pattern = (std::filesystem::temp_directory_path() / "debuglog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);

        // Loaded again for each test and looked up by symbol name, so every test calls the same
        // exported functions an outside caller would.
        library_ = dlopen(DEBUG_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        init_ = reinterpret_cast<debug_init_fn>(dlsym(library_, "debug_init"));
        todebug_ = reinterpret_cast<todebug_fn>(dlsym(library_, "todebug"));
        last_error_ = reinterpret_cast<debug_last_error_fn>(dlsym(library_, "debug_last_error"));
        ASSERT_NE(init_, nullptr);
        ASSERT_NE(todebug_, nullptr);
        ASSERT_NE(last_error_, nullptr);
    }

    void TearDown() override {
        if (library_ != nullptr) {
            dlclose(library_);
            // Every test relies on starting with the library's state as at load.
            void* still_loaded = dlopen(DEBUG_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
            EXPECT_EQ(still_loaded, nullptr) << "the library stayed loaded after dlclose";
            if (still_loaded != nullptr) {
                dlclose(still_loaded);
            }
        }
        // The old directory is restored first, because the folder about to be removed is the
        // current one.
        std::filesystem::current_path(previous_dir_);
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }

    // The LogString temporaries live until the end of the full expression, so their pointers stay
    // valid for the whole library call.
    void init(std::string_view name) const { init_(LogString(name).get()); }

    void log(std::string_view message, std::string_view tag) const {
        todebug_(LogString(message).get(), LogString(tag).get());
    }

    std::string error() const { return last_error_(); }

    std::filesystem::path dir_;
    debug_init_fn init_ = nullptr;
    todebug_fn todebug_ = nullptr;
    debug_last_error_fn last_error_ = nullptr;

  private:
    std::filesystem::path previous_dir_;
    void* library_ = nullptr;
};

}  // namespace debuglog::testing
