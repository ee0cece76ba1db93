#pragma once

#include <cstdint>
#include <string>

#include "viewer/model/TextureBackend.h"

namespace kestrel {

// Starts the image library and its utility part; call once before loading textures.
void InitImageLibrary();

// GL format for an image of unsigned bytes with this many bytes per pixel: 1 luminance,
// 2 luminance and alpha, 3 RGB, 4 RGBA; 0 for any other count.
std::uint32_t TextureFormatFor(int bytesPerPixel);

// GL_MAX_TEXTURE_SIZE of the current context, or kDdsMaxSide when GL does not say.
std::uint32_t CurrentGlMaxTextureSide();

// Textures through DevIL and GL. Needs a current GL context for MakeTexture.
class DevilTextureBackend final : public TextureBackend {
  public:
    explicit DevilTextureBackend(std::uint32_t maxTextureSide = kDdsMaxSide)
        : maxTextureSide_(maxTextureSide) {}

    std::uint32_t MaxTextureSide() override { return maxTextureSide_; }
    void SetMaxTextureSide(std::uint32_t side) { maxTextureSide_ = side; }

    // Decodes into the image library's current image (DecodeGatedDds).
    TextureLoadResult LoadImage(const std::string& path, std::span<const std::byte> bytes,
                                const DdsImageInfo& gated) override;
    // Flips the image upside down, makes a texture with linear filters and repeat wrapping in both
    // directions and builds its mipmaps. 0 when the image is not fit to upload.
    std::uint32_t MakeTexture() override;

  private:
    std::uint32_t maxTextureSide_;
};

}  // namespace kestrel
