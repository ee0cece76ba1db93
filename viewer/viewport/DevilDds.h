#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "textures/DevilDecode.h"

namespace kestrel {

// The current image as GL takes it: rows bottom first, one unsigned byte per channel.
struct UploadImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t format = 0;  // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA
    const std::uint8_t* pixels = nullptr;
    std::size_t size = 0;  // width x height x channels bytes, all of them inside DevIL's image
};

// Flips the current image for GL and converts it to unsigned bytes of 1 to 4 channels. Empty when
// the converted image does not hold width x height pixels of its format.
std::optional<UploadImage> PrepareCurrentImageForUpload();

}  // namespace kestrel
