#include "viewer/core/export/SmdOutput.h"

#include <algorithm>

namespace kestrel {

namespace fs = std::filesystem;

namespace {

// More numbered names than any folder is expected to hold; past them a copy reports failure
// rather than searching on.
constexpr int kMaxNumberedNames = 100000;

bool Taken(const fs::path& candidate) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(candidate, ec);
    // An entry that cannot be examined is left to the copy, which then reports why.
    return !ec && status.type() != fs::file_type::not_found;
}

fs::path Numbered(const fs::path& fileName, int number) {
    if (number < 2) return fileName;
    return fs::path(fileName.stem().string() + " (" + std::to_string(number) + ")" +
                    fileName.extension().string());
}

}  // namespace

std::vector<fs::path> ListSmdFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->path().extension() == ".smd" && it->is_regular_file(typeError)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

SmdSnapshot SnapshotSmdFiles(const fs::path& folder) {
    SmdSnapshot snapshot;
    for (const fs::path& file : ListSmdFiles(folder)) {
        std::error_code ec;
        SmdFileStamp stamp;
        stamp.written = fs::last_write_time(file, ec);
        stamp.size = fs::file_size(file, ec);
        snapshot.emplace(file.filename().string(), stamp);
    }
    return snapshot;
}

void RemoveNewSmdFiles(const fs::path& folder, const SmdSnapshot& before) {
    for (const fs::path& file : ListSmdFiles(folder)) {
        std::error_code ec;
        SmdFileStamp now;
        now.written = fs::last_write_time(file, ec);
        now.size = fs::file_size(file, ec);
        const auto old = before.find(file.filename().string());
        if (old == before.end() || !(old->second == now)) fs::remove(file, ec);
    }
}

fs::path FreeName(const fs::path& folder, const fs::path& fileName) {
    for (int number = 1; number <= kMaxNumberedNames; ++number) {
        const fs::path candidate = folder / Numbered(fileName, number);
        if (!Taken(candidate)) return candidate;
    }
    return folder / Numbered(fileName, kMaxNumberedNames);
}

fs::path CopyToFreeName(const fs::path& source, const fs::path& folder, std::error_code& ec) {
    for (int attempt = 0; attempt < kMaxNumberedNames; ++attempt) {
        const fs::path target = FreeName(folder, source.filename());
        // copy_options::none creates the target exclusively: a file that appeared after the
        // name was chosen makes the copy fail with file_exists instead of being overwritten.
        if (fs::copy_file(source, target, fs::copy_options::none, ec)) return target;
        if (ec == std::errc::file_exists) continue;
        // Whatever part of the copy was written is incomplete.
        std::error_code ignored;
        fs::remove(target, ignored);
        return {};
    }
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

SmdCollection CollectSmdFiles(const fs::path& source, const fs::path& destination,
                              const MessageSource& texts) {
    SmdCollection result;
    for (const fs::path& file : ListSmdFiles(source)) {
        std::error_code ec;
        const fs::path written = CopyToFreeName(file, destination, ec);
        if (written.empty()) {
            result.problems.push_back(
                texts(msg::kSmdNotCopied, {file.string(), destination.string(), ec.message()}));
            continue;
        }
        result.written.push_back(written);
        fs::remove(file, ec);
        if (ec) {
            result.problems.push_back(texts(msg::kSmdNotRemoved, {file.string(), ec.message()}));
        }
    }
    return result;
}

}  // namespace kestrel
