#pragma once

#include <cstdint>
#include <string>

#include "textures/DdsHeader.h"
#include "textures/RgbaImage.h"

namespace kestrel {

// The GL work of making one texture from a decoded image, behind an interface so that the upload
// rules run in tests without a GL context. GlTextureBackend is the program's one.
class TextureBackend {
  public:
    virtual ~TextureBackend() = default;
    // The largest texture side this backend can make: GL's limit once it is known.
    virtual std::uint32_t MaxTextureSide() { return kDdsMaxSide; }
    // Makes a texture of the image (rows top first) decoded from `file` and returns its name, left
    // bound; 0 when it cannot.
    virtual std::uint32_t MakeTexture(const std::string& file, const RgbaImage& image) = 0;
    // Deletes a texture MakeTexture made.
    virtual void FreeTexture(std::uint32_t texture) = 0;
};

}  // namespace kestrel
