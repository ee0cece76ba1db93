#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The lines of the language list lng/Files.cfg: a line ends at CR, LF or CR LF; every line, an
// empty one too, is an entry; a line break at the very end adds none.
std::vector<std::string> SplitListLines(std::string_view text);

// nullopt when the file does not exist or cannot be read.
std::optional<std::vector<std::string>> ReadLanguageList(const std::filesystem::path& path);

}  // namespace kestrel
