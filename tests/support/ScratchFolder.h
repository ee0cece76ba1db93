#pragma once

// The one scratch folder of the tests and the fuzz targets: a fresh folder under the temporary
// folder (TMPDIR), removed with the object. Its name holds the process id and a count, so tests
// running side by side (several builds, or ctest -j) and several folders of one test never meet.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace kestrel::testing {

class ScratchFolder {
  public:
    // "<temporary folder>/<name>-<process id>-<count>", empty.
    explicit ScratchFolder(const std::string& name = "kestrel-test") {
        static std::atomic<unsigned> count{0};
        path_ = std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file below the folder (making its folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace kestrel::testing
