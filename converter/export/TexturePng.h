#pragma once

// A model's texture as a PNG image for the exported files: the DDS file read once, passed through
// the DDS gate and decoded by the shared texture library as the viewer decodes it, then encoded as
// PNG with its rows top first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rigbridge {

struct PngImage {
    std::vector<unsigned char> bytes;  // empty when there is no image; `why` says why not
    std::uint32_t width = 0, height = 0;
    std::string why;
};

// The texture `name` as the model names it, looked up below `folder` (ModelTexturePath and
// FindTextureFile: "\" as separator, letter case need not match).
PngImage TexturePng(const std::filesystem::path& folder, const std::string& name);

}  // namespace rigbridge
