#pragma once

#include <cstdint>
#include <optional>

#include "viewer/dds/DdsRefusal.h"

namespace kestrel {

// How loading one texture ended: loaded when neither the image library failed nor the texture was
// refused (by the DDS gate before decoding, or by the check of what was decoded).
struct TextureLoadResult {
    std::int32_t error = 0;  // the image library's error code; 0 when it did not fail
    std::optional<DdsRefusal> refusal;
    bool loaded() const { return error == 0 && !refusal; }
};

}  // namespace kestrel
