#pragma once

#include <cstdint>
#include <string>

#include "viewer/model/ModelLoadContext.h"

namespace kestrel {

// Starts the image library and its utility part; call once before loading textures.
void InitImageLibrary();

// GL format for an image of unsigned bytes with this many bytes per pixel: 1 luminance,
// 2 luminance and alpha, 3 RGB, 4 RGBA; 0 for any other count.
std::uint32_t TextureFormatFor(int bytesPerPixel);

// Textures through DevIL and GL. Needs a current GL context for MakeTexture.
class DevilTextureBackend final : public TextureBackend {
  public:
    // Loads into the image library's current image; only this load's errors count.
    std::int32_t LoadImage(const std::string& path) override;
    // Flips the image upside down, makes a texture with linear filters and repeat wrapping in both
    // directions and builds its mipmaps.
    std::uint32_t MakeTexture() override;
};

}  // namespace kestrel
