#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// Entry k: full path of the texture file of mesh k, for every mesh of the model. Written by the
// opening when it composes the paths and by the texture replacement window; read by the loader
// while UseReplacedPaths is set (a mesh past its end gets no texture).
using TTexturePathTable = std::vector<std::string>;

// The path of every texture file passed to the loader since the model was opened, in load order.
struct TLoadedTextureFiles {
    std::vector<std::string> Files;
    std::int32_t Count = 0;  // entries in use: Files.size()

    void Clear() {
        Files.clear();
        Count = 0;
    }
    void Add(const std::string& path) {
        Files.push_back(path);
        Count = static_cast<std::int32_t>(Files.size());
    }
};

}  // namespace kestrel
