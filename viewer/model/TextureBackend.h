#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "viewer/dds/DdsGate.h"

namespace kestrel {

// How loading one texture ended: loaded when neither the image library failed nor the texture was
// refused (by the DDS gate before decoding, or by the check of what was decoded).
struct TextureLoadResult {
    std::int32_t error = 0;  // the image library's error code; 0 when it did not fail
    std::optional<DdsRefusal> refusal;
    bool loaded() const { return error == 0 && !refusal; }
};

// The image library and GL work of making one texture, behind an interface so that the loading
// rules run in tests without a GL context. DevilTextureBackend is the program's one.
class TextureBackend {
  public:
    virtual ~TextureBackend() = default;
    // The largest texture side this backend can make: GL's limit once it is known.
    virtual std::uint32_t MaxTextureSide() { return kDdsMaxSide; }
    // Decodes a DDS texture that the gate accepted, from exactly the bytes it checked
    // (`gated` is its reading of them), into the image library's current image. `path` names
    // the file the bytes came from.
    virtual TextureLoadResult LoadImage(const std::string& path, std::span<const std::byte> bytes,
                                        const DdsImageInfo& gated) = 0;
    // Makes a GL texture of the current image and returns its name, left bound.
    virtual std::uint32_t MakeTexture() = 0;
};

}  // namespace kestrel
