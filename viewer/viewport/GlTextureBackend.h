#pragma once

#include <cstdint>
#include <string>

#include "viewer/viewport/TextureBackend.h"

namespace kestrel {

// GL_MAX_TEXTURE_SIZE of the current context, or kDdsMaxSide when GL does not say.
std::uint32_t CurrentGlMaxTextureSide();

// Textures made in GL from decoded images. Needs a current GL context for MakeTexture.
class GlTextureBackend final : public TextureBackend {
  public:
    explicit GlTextureBackend(std::uint32_t maxTextureSide = kDdsMaxSide)
        : maxTextureSide_(maxTextureSide) {}

    std::uint32_t MaxTextureSide() override { return maxTextureSide_; }
    void SetMaxTextureSide(std::uint32_t side) { maxTextureSide_ = side; }

    // Makes a texture with linear filters and repeat wrapping in both directions, rows bottom
    // first as GL counts them, and builds its mipmaps. 0 when the image is empty, its byte count
    // is not its sides' or a side is past MaxTextureSide.
    std::uint32_t MakeTexture(const std::string& file, const RgbaImage& image) override;
    void FreeTexture(std::uint32_t texture) override;

  private:
    std::uint32_t maxTextureSide_;
};

}  // namespace kestrel
