#include "textures/TextureFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "ogf/AsciiCase.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

constexpr char kNativeSeparator = static_cast<char>(fs::path::preferred_separator);

bool IsSeparator(char c) {
    return c == '\\' || c == kNativeSeparator;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsSeparator(folder.back())) return folder + name;
    return folder + kNativeSeparator + name;
}

std::string NativeSeparators(std::string path) {
    std::replace(path.begin(), path.end(), '\\', kNativeSeparator);
    return path;
}

std::string FindTextureFile(const std::string& path) {
    return TextureFolders().Find(path);
}

std::string TextureFolders::Find(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    const fs::path wanted(path);
    if (fs::is_regular_file(wanted, ec)) return path;

    // Climb to the deepest folder that exists as written, then come down again matching each
    // remaining name ignoring case.
    fs::path base = wanted;
    std::vector<std::string> rest;
    do {
        if (!base.has_filename()) return {};
        rest.push_back(base.filename().string());
        base = base.parent_path();
    } while (!base.empty() && !IsFolder(base));

    for (auto name = rest.rbegin(); name != rest.rend(); ++name) {
        const std::string found = FindEntry(base, *name);
        if (found.empty()) return {};
        base /= found;
    }
    return fs::is_regular_file(base, ec) ? base.string() : std::string();
}

bool TextureFolders::IsFolder(const fs::path& folder) {
    const auto [at, added] = isFolder_.try_emplace(folder.string(), false);
    if (added) {
        std::error_code ec;
        at->second = fs::is_directory(folder, ec);
    }
    return at->second;
}

// The entry of `folder` named `name`, exactly or else ignoring ASCII case (the first such name in
// byte order when several differ only in case). Empty when there is none.
std::string TextureFolders::FindEntry(const fs::path& folder, const std::string& name) {
    const fs::path listed = folder.empty() ? fs::path(".") : folder;
    // The folder's own links are no entries of it.
    if (name == "." || name == "..") return IsFolder(listed / name) ? name : std::string();
    const auto [at, added] = entries_.try_emplace(listed.string());
    std::vector<std::string>& entries = at->second;
    if (added) {
        std::error_code ec;
        for (fs::directory_iterator it(listed, ec), end; !ec && it != end; it.increment(ec)) {
            entries.push_back(it->path().filename().string());
        }
        std::sort(entries.begin(), entries.end());
    }
    if (std::binary_search(entries.begin(), entries.end(), name)) return name;
    const auto match = std::find_if(entries.begin(), entries.end(), [&name](const std::string& e) {
        return ogf::EqualsNoCase(e, name);
    });
    return match == entries.end() ? std::string() : *match;
}

std::string ModelTexturePath(const std::string& texturesFolder, const std::string& name) {
    return JoinPath(texturesFolder, NativeSeparators(name) + ".dds");
}

}  // namespace kestrel
