#pragma once

// An output file that replaces its target only once it is whole: the bytes go to a temporary file
// beside the target, which Commit renames over it. A run that fails before Commit leaves the
// target as it was and no temporary file behind.

#include <filesystem>
#include <fstream>
#include <string>

namespace rigbridge {

// A hidden name beside `target` for a temporary file or folder that is to take its place:
// ".<name>.part-<process id>-<count>-<random>", never the name of another temporary.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target);

// Whether `fileName` is that of a temporary made by TemporaryBeside in this process.
bool IsOwnTemporary(const std::string& fileName);

class ReplacingFile {
  public:
    // Creates the temporary file; throws OutputError naming the target when it cannot.
    explicit ReplacingFile(std::filesystem::path target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    std::ostream& stream() { return out_; }
    const std::filesystem::path& target() const { return target_; }

    // Writes out what is buffered and puts the file in the target's place; throws OutputError
    // (and removes the temporary file) when a write or the rename failed.
    void Commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace rigbridge
