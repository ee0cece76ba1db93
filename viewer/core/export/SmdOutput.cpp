#include "viewer/core/export/SmdOutput.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "ogf/ReplacingFile.h"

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

std::optional<SmdFileStamp> StampOf(const fs::path& file) {
    std::error_code ec;
    SmdFileStamp stamp;
    stamp.written = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    stamp.size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    return stamp;
}

// Copies `source` over `target` through a temporary file beside it: the target is whole, old or
// new, at every moment.
fs::path CopyOver(const fs::path& source, const fs::path& target, std::error_code& ec) {
    const fs::path temporary = ogf::TemporaryBeside(target);
    std::error_code ignored;
    if (!fs::copy_file(source, temporary, fs::copy_options::none, ec)) {
        fs::remove(temporary, ignored);
        return {};
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ignored);
        return {};
    }
    return target;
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

SmdExportRecord SmdExportRecord::Load(const fs::path& file) {
    SmdExportRecord record;
    record.file_ = file;
    std::ifstream in(file, std::ios::binary);
    // One line a file: target, model, the converter's name of it, write time (in the clock's
    // ticks), size; tab-separated.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string target, model, name, ticks, size;
        if (!std::getline(fields, target, '\t') || !std::getline(fields, model, '\t') ||
            !std::getline(fields, name, '\t') || !std::getline(fields, ticks, '\t') ||
            !std::getline(fields, size)) {
            continue;
        }
        try {
            const SmdFileStamp stamp{
                fs::file_time_type(fs::file_time_type::duration(std::stoll(ticks))),
                static_cast<std::uintmax_t>(std::stoull(size))};
            record.entries_[target] = {model, name, stamp};
        } catch (const std::exception&) {
            // A damaged line is one file fewer that the next export may replace.
        }
    }
    return record;
}

std::optional<fs::path> SmdExportRecord::OwnFile(const fs::path& folder, const std::string& name,
                                                 const std::string& model) const {
    // The folder as the targets were written into it ("out/" and "out" alike).
    const fs::path here = (folder / name).parent_path();
    for (const auto& [target, entry] : entries_) {
        const fs::path path(target);
        if (entry.model != model || entry.name != name || path.parent_path() != here) continue;
        if (StampOf(path) == entry.stamp) return path;
    }
    return std::nullopt;
}

void SmdExportRecord::Note(const fs::path& target, const std::string& name,
                           const std::string& model) {
    if (const std::optional<SmdFileStamp> stamp = StampOf(target)) {
        entries_[target.string()] = {model, name, *stamp};
    }
}

void SmdExportRecord::Save() const {
    if (file_.empty()) return;
    try {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);
        ogf::ReplacingFile out(file_);
        for (const auto& [target, entry] : entries_) {
            // Names with a tab or a line break would not read back; files that are gone are
            // forgotten.
            const auto unreadable = [](const std::string& text) {
                return text.find_first_of("\t\n") != std::string::npos;
            };
            if (unreadable(target) || unreadable(entry.model) || unreadable(entry.name) ||
                !StampOf(target)) {
                continue;
            }
            out.stream() << target << '\t' << entry.model << '\t' << entry.name << '\t'
                         << entry.stamp.written.time_since_epoch().count() << '\t'
                         << entry.stamp.size << '\n';
        }
        out.Commit();
    } catch (const std::exception&) {
        // Only a convenience is lost: the next export copies under free names.
    }
}

SmdCollection CollectSmdFiles(const fs::path& source, const fs::path& destination,
                              const MessageSource& texts, SmdExportRecord* record,
                              const std::string& model) {
    SmdCollection result;
    for (const fs::path& file : ListSmdFiles(source)) {
        std::error_code ec;
        const std::string name = file.filename().string();
        const std::optional<fs::path> own =
            record != nullptr ? record->OwnFile(destination, name, model) : std::nullopt;
        const fs::path written =
            own ? CopyOver(file, *own, ec) : CopyToFreeName(file, destination, ec);
        if (!written.empty() && record != nullptr) record->Note(written, name, model);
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
