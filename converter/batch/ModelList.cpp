#include "converter/batch/ModelList.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace rigbridge {

namespace fs = std::filesystem;

bool HasModelExtension(const fs::path& name) {
    const std::string ext = name.extension().string();
    if (ext.size() != 4) return false;
    std::string lower = ext;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower == ".ogf";
}

namespace {

// The same file whatever the path that reached it.
std::string Identity(const fs::path& file) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(file, ec);
    return (ec ? fs::absolute(file, ec) : canonical).string();
}

std::vector<ListedModel> ModelsBelow(const fs::path& folder, std::vector<std::string>& missing) {
    std::vector<ListedModel> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        missing.push_back(folder.string() + ": cannot read the folder: " + ec.message());
        return found;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        if (!HasModelExtension(it->path().filename()) || !it->is_regular_file(typeError)) continue;
        found.push_back({it->path(), it->path().lexically_relative(folder)});
    }
    if (ec) missing.push_back(folder.string() + ": cannot read the folder: " + ec.message());
    std::sort(found.begin(), found.end(), [](const ListedModel& a, const ListedModel& b) {
        return a.relative.native() < b.relative.native();
    });
    return found;
}

}  // namespace

ModelListing ListModels(std::span<const fs::path> inputs) {
    ModelListing listing;
    std::set<std::string> seen;
    for (const fs::path& input : inputs) {
        std::error_code ec;
        const fs::file_status status = fs::status(input, ec);
        std::vector<ListedModel> models;
        if (fs::is_directory(status)) {
            models = ModelsBelow(input, listing.missing);
        } else if (fs::exists(status)) {
            models.push_back({input, input.filename()});
        } else {
            listing.missing.push_back(input.string() + ": no such file or folder");
            continue;
        }
        for (ListedModel& m : models) {
            if (seen.insert(Identity(m.file)).second) listing.models.push_back(std::move(m));
        }
    }
    return listing;
}

}  // namespace rigbridge
