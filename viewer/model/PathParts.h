#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// The one rule for the parts of a path on this system: the file name is what follows the last
// folder separator - "/" here, and on systems with drive letters also "\" and the drive colon.
// (Texture names inside model files use "\"; NativeSeparators turns them into native paths first.)
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "\\/:";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// The file name of a path: everything after its last separator ("" when it ends in one).
inline std::string FileNamePart(std::string_view path) {
    const std::size_t cut = path.find_last_of(kPathSeparators);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The folder part of a path, with its trailing separator; empty for a bare file name.
inline std::string FolderPart(std::string_view path) {
    return std::string(path.substr(0, path.size() - FileNamePart(path).size()));
}

}  // namespace kestrel
