#pragma once

#include <cstdint>
#include <optional>

#include "textures/DdsRefusal.h"

namespace kestrel {

// How loading one texture ended: loaded when the file could be read and the DDS gate did not refuse
// it.
struct TextureLoadResult {
    std::int32_t error = 0;  // 0x050A when the file could not be read; else 0
    std::optional<DdsRefusal> refusal;
    bool loaded() const { return error == 0 && !refusal; }
};

}  // namespace kestrel
