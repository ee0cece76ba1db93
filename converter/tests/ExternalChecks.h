#pragma once

// The independent checks of exported files: the Khronos glTF validator (installed by npm into
// KESTREL_GLTF_CHECK_DIR) and assimp's own reading of a file.

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "converter/tests/RunConverter.h"

namespace rigbridge::testing {

inline bool ValidatorInstalled() {
    return fs::exists(fs::path(KESTREL_GLTF_CHECK_DIR) / "node_modules" / "gltf-validator");
}

// "Meshes: 3" and the like from `assimp info -r` (no post-processing); empty when assimp fails.
inline std::map<std::string, std::size_t> AssimpCounts(const TempDir& dir, const fs::path& file) {
    const std::string cmd = "assimp info " + Quote(file.string()) + " -r >" +
                            Quote((dir.root() / "assimp").string()) + " 2>&1";
    std::map<std::string, std::size_t> counts;
    if (std::system(cmd.c_str()) != 0) return counts;
    std::istringstream in(ReadText(dir.root() / "assimp"));
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.starts_with(" ")) continue;
        const std::string key = line.substr(0, colon);
        std::istringstream value(line.substr(colon + 1));
        std::size_t n = 0;
        if (value >> n && !counts.count(key)) counts[key] = n;
    }
    return counts;
}

}  // namespace rigbridge::testing
