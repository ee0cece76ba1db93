/*
 * Builds the list of models a folder run converts from the given paths, in the order given. A
 * folder is walked recursively by ModelsBelow, which keeps files with the model extension and
 * sorts them by relative path. A file given directly is taken as it is. Duplicates are removed by
 * stat device and node, so the same file reached through two paths is listed once, where it is
 * first reached. Paths that cannot be found or read are collected in `missing` as text.
 */
#include "converter/batch/ModelList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <system_error>
#include <utility>

#include "ogf/AsciiCase.h"

namespace rigbridge {

namespace fs = std::filesystem;

bool HasModelExtension(const fs::path& name) {
    const std::string ext = name.extension().string();
    // The comparison ignores case, so "A.OGF" counts. A file named just ".ogf" has an empty
    // extension for std::filesystem and does not count.
    return ogf::EqualsNoCase(ext, ".ogf");
}

namespace {

// The same file whatever the path that reached it: its device and node (one system call, where
// resolving the path would take one per folder in it).
std::pair<std::uint64_t, std::uint64_t> Identity(const fs::path& file) {
    struct stat status {};
    // stat follows links, so a link and its target share one identity. A failed stat gives {0, 0},
    // which ListModels lists without deduplicating.
    if (::stat(file.c_str(), &status) != 0) return {0, 0};
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::vector<ListedModel> ModelsBelow(const fs::path& folder, std::vector<std::string>& missing) {
    std::vector<ListedModel> found;
    std::error_code ec;
    // Unreadable subfolders are skipped silently, and links to folders are not followed, since
    // follow_directory_symlink is not set.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        missing.push_back(folder.string() + ": cannot read the folder: " + ec.message());
        return found;
    }
    // An error while advancing ends the walk: the models found so far are kept and the error is
    // added to `missing` below.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        // The extension test comes first, so only candidate names cost a status call. A status
        // error counts as not a regular file, and the entry is skipped.
        if (!HasModelExtension(it->path().filename()) || !it->is_regular_file(typeError)) continue;
        found.push_back({it->path(), it->path().lexically_relative(folder)});
    }
    if (ec) missing.push_back(folder.string() + ": cannot read the folder: " + ec.message());
    // Sorting by native bytes puts "B.ogf" (0x42) before "a.ogf" (0x61).
    std::sort(found.begin(), found.end(), [](const ListedModel& a, const ListedModel& b) {
        return a.relative.native() < b.relative.native();
    });
    return found;
}

}  // namespace

ModelListing ListModels(std::span<const fs::path> inputs) {
    ModelListing listing;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (const fs::path& input : inputs) {
        std::error_code ec;
        // Any status error, including a refused permission, ends in the "no such file or folder"
        // line below.
        const fs::file_status status = fs::status(input, ec);
        std::vector<ListedModel> models;
        if (fs::is_directory(status)) {
            models = ModelsBelow(input, listing.missing);
        } else if (fs::exists(status)) {
            // No extension check for a file given by name, and its relative path is just its file
            // name.
            models.push_back({input, input.filename()});
        } else {
            listing.missing.push_back(input.string() + ": no such file or folder");
            continue;
        }
        for (ListedModel& m : models) {
            const auto identity = Identity(m.file);
            // A file that vanished meanwhile is listed; its conversion says what became of it.
            if (identity == std::pair<std::uint64_t, std::uint64_t>{0, 0} ||
                seen.insert(identity).second) {
                listing.models.push_back(std::move(m));
            }
        }
    }
    return listing;
}

}  // namespace rigbridge
