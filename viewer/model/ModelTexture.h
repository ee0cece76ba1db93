#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "textures/RgbaImage.h"

namespace kestrel {

// One decoded texture of a model: the loader decodes it without GL, the viewport that draws the
// model makes its GL texture on its next frame. Meshes that share a texture share this object.
struct ModelTexture {
    std::string File;  // the file it was decoded from
    // The top level, rows top first. The viewport empties it once the GL texture holds the
    // pixels, so a model keeps its pictures once, in GL.
    RgbaImage Image;
    // The GL texture's name in the viewport's context; 0 until it is made (or when GL cannot make
    // it). Written by the viewport only.
    std::uint32_t GlName = 0;
};

using ModelTexturePtr = std::shared_ptr<ModelTexture>;

}  // namespace kestrel
