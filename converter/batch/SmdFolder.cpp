/*
 * Replaces one model's SMD folder so that a present reference file always stands for one whole
 * run. WriteSmdFolder writes every file into a TemporaryFolder beside the target, then, inside a
 * CommitScope, makes the target, removes the old reference file, moves the other files in, and
 * deletes regular .smd files this run did not write. The reference file is moved in last. The
 * temporary folder's destructor removes whatever is left on every exit, including exceptions.
 */
#include "converter/batch/SmdFolder.h"

#include <set>
#include <string>
#include <system_error>

#include "converter/smd/SmdText.h"
#include "converter/smd/SmdWriters.h"
#include "ogf/AsciiCase.h"
#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace fs = std::filesystem;

namespace {

bool IsSmdName(const std::string& name) {
    // At least four characters are needed; the suffix test ignores case, so "Idle.SMD" and even
    // ".smd" match.
    if (name.size() < 4) return false;
    return ogf::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".smd");
}

class TemporaryFolder {
  public:
    explicit TemporaryFolder(const fs::path& target) : path_(ogf::TemporaryBeside(target)) {
        std::error_code ec;
        // create_directory answers false without an error when the name already exists, hence the
        // "name is taken" text for that case.
        if (!fs::create_directory(path_, ec)) {
            throw ogf::OutputError(target.string() + ": cannot create a folder beside it: " +
                                   (ec ? ec.message() : "the name is taken"));
        }
    }
    // Errors are swallowed so the destructor never throws while an exception is unwinding.
    ~TemporaryFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Copies are deleted so that only one owner removes the folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void Move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw ogf::OutputError(to.string() + ": cannot replace: " + ec.message());
}

}  // namespace

void WriteSmdFolder(const ConverterModel& model, const fs::path& folder) {
    // Every file is written before the target is touched, so a write failure leaves the earlier
    // folder as it was.
    const TemporaryFolder written(folder);
    WriteSmdFiles(model, written.path());

    // A process that ends at once lets the folder's making and the moves finish first
    // (StopCommits): no folder under its name without its reference file.
    const ogf::CommitScope together;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Success is judged by is_directory: an existing folder passes, and anything else in the way
    // fails with its own text when ec is clear.
    if (!fs::is_directory(folder)) {
        throw ogf::OutputError(folder.string() + ": cannot create the folder: " +
                               (ec ? ec.message() : "a file of that name is in the way"));
    }
    std::set<std::string> names;
    for (fs::directory_iterator it(written.path(), ec), end; !ec && it != end; it.increment(ec)) {
        names.insert(it->path().filename().string());
    }
    // Until the reference file is back the folder counts as not written.
    const fs::path mark = folder / kSmdFolderMark;
    // Removing a missing mark (a first run) is no error.
    fs::remove(mark, ec);
    if (ec) throw ogf::OutputError(mark.string() + ": cannot replace: " + ec.message());
    for (const std::string& name : names) {
        // A POSIX rename replaces a file of the same name, so this run's files overwrite the
        // earlier ones.
        if (name != kSmdFolderMark) Move(written.path() / name, folder / name);
    }
    std::vector<fs::path> stale;
    // Only regular .smd files outside this run's names are removed; subfolders and other files
    // stay.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (IsSmdName(name) && !names.count(name) && it->is_regular_file(typeError)) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& file : stale) fs::remove(file, ec);
    // Last, so the mark's write time is after every other file's, which is the time UpToDate
    // compares.
    Move(written.path() / kSmdFolderMark, mark);
}

}  // namespace rigbridge
