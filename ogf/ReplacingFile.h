#pragma once

// An output file that replaces its target only once it is whole: the bytes go to a temporary file
// beside the target, which Commit renames over it. A run that fails before Commit leaves the
// target as it was and no temporary file behind. The one way the converter, the settings file and
// the texture viewer replace a file.

#include <filesystem>
#include <fstream>
#include <string>

#include "ogf/OutputError.h"

namespace ogf {

// A hidden name beside `target` for a temporary file or folder that is to take its place:
// ".<name>.part-<process id>-<count>-<random>", never the name of another temporary.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target);

// Whether `fileName` is that of a temporary made by TemporaryBeside in this process.
bool IsOwnTemporary(const std::string& fileName);

// Whether `fileName` is that of a temporary made by TemporaryBeside in a process that has ended:
// left behind by a run that was killed, and no longer anyone's.
bool IsStaleTemporary(const std::string& fileName);

// An output of several files goes into place as one: its writer holds a CommitScope while it
// renames them. StopCommits, for a process about to end at once, waits for the scopes under way
// and keeps new ones from starting for the rest of the process's life, so that every such output
// is left whole or as it was.
class CommitScope {
  public:
    CommitScope();
    ~CommitScope();
    CommitScope(const CommitScope&) = delete;
    CommitScope& operator=(const CommitScope&) = delete;
};
void StopCommits();

class ReplacingFile {
  public:
    // Creates the temporary file; throws OutputError naming the target when it cannot.
    explicit ReplacingFile(std::filesystem::path target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    std::ostream& stream() { return out_; }
    const std::filesystem::path& target() const { return target_; }

    // For a writer that makes its file by name rather than through stream() (an image library):
    // the temporary file's path. The stream is closed; what the writer leaves there is what
    // Commit puts in place.
    const std::filesystem::path& WriteByName();

    // Writes out what is buffered and puts the file in the target's place; throws OutputError
    // (and removes the temporary file) when a write or the rename failed.
    void Commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream out_;
    bool byName_ = false;
    bool committed_ = false;
};

}  // namespace ogf
