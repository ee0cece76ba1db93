#pragma once

// A folder of the fuzz process's own under the temporary folder (TMPDIR), removed at exit.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kestrel::fuzz {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() /
                ("kestrel-fuzz-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace kestrel::fuzz
