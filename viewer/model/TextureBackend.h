#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "textures/TextureLoadResult.h"
#include "viewer/dds/DdsGate.h"

namespace kestrel {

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
