#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "viewer/dds/DdsGate.h"
#include "viewer/dds/DecodedImageCheck.h"
#include "viewer/model/TextureBackend.h"

namespace kestrel {

// Decodes DDS bytes the gate accepted into DevIL's current image, as DDS whatever the file is
// called, then holds the result to what the gate read (CheckDecodedImage). A refused image is
// deleted from the current image so that nothing reads it. Only this call's errors count.
TextureLoadResult DecodeGatedDds(std::span<const std::byte> bytes, const DdsImageInfo& gated);

// DevIL's figures for its current image.
DecodedImage CurrentDecodedImage();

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
