#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/TextureBackend.h"

namespace kestrel::test {

// Stands in for GL: every decoded texture is "made" (unless the test says otherwise), and each
// texture made gets the next name from 100 on.
class FakeTextureBackend final : public TextureBackend {
  public:
    std::uint32_t MaxTextureSide() override { return maxSide; }
    std::uint32_t MakeTexture(const std::string& file, const RgbaImage& image) override {
        loaded.push_back(file);
        widths.push_back(image.width);
        return failing.contains(file) ? 0 : nextTexture++;
    }
    void FreeTexture(std::uint32_t texture) override { freed.push_back(texture); }

    std::vector<std::string> loaded;    // files whose decoded images reached the backend, in order
    std::vector<std::uint32_t> widths;  // the decoded width of each
    std::set<std::string> failing;      // files whose texture cannot be made
    std::vector<std::uint32_t> freed;   // textures deleted, in order
    std::uint32_t nextTexture = 100;
    std::uint32_t maxSide = kDdsMaxSide;
};

// A small DDS texture that the gate accepts: 4 x 4 pixels of 24-bit RGB, one mip level.
std::string TinyDds();

// The model file at `path` as the viewer shows it (owning the file's bytes), each mesh's decoded
// texture made through `textures` as the viewport makes it before it draws (no GL texture where
// that fails).
TOGFModel LoadForDrawing(const std::string& path, const std::string& texturesFolder,
                         TextureBackend& textures);

// A fresh, empty folder under the system's temporary folder, removed with the object.
using TempFolder = kestrel::testing::ScratchFolder;

}  // namespace kestrel::test
