#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrel {

// Slots of the texture tables; mesh entry k of the model uses slot k.
inline constexpr int kTextureSlots = 11;

// Slot k: full path of the texture file of mesh entry k. Written by the loader when it composes a
// path and by the texture replacement window; read by the loader while UseReplacedPaths is set.
using TTexturePathTable = std::array<std::string, kTextureSlots>;

// The path of every texture file passed to the loader since the model was opened, in load order.
struct TLoadedTextureFiles {
    std::array<std::string, kTextureSlots> Files;
    std::int32_t Count = 0;  // slots in use

    void Clear() {
        Files.fill({});
        Count = 0;
    }
    // Appends a path; a full table keeps its first entries.
    void Add(const std::string& path) {
        if (Count < kTextureSlots) Files[Count++] = path;
    }
};

}  // namespace kestrel
