#include "ModelTestSupport.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "textures/testing/DdsBuilder.h"
#include "viewer/model/ModelLoader.h"
#include "viewer/model/TextureLoading.h"

namespace kestrel::test {

TOGFModel LoadForDrawing(const std::string& path, const std::string& texturesFolder,
                         TextureBackend& textures) {
    ModelLoadResult loaded = LoadModel({path, texturesFolder, nullptr, textures.MaxTextureSide()});
    TOGFModel model;
    model.FileBytes = std::move(loaded.FileBytes);
    for (LoadedMesh& mesh : loaded.Meshes) {
        if (ModelTexture* t = mesh.Material.Texture.get(); t != nullptr && t->GlName == 0) {
            t->GlName = textures.MakeTexture(t->File, t->Image);
        }
        model.Materials.push_back(std::move(mesh.Material));
    }
    return model;
}

TempFolder::TempFolder() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = base / ("kestrel-model-" + std::to_string(rd()));
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& relative, const std::string& content) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

std::string TinyDds() {
    return dds::testing::DdsFile(dds::testing::WithData(dds::testing::Uncompressed(24, 4, 4), 48));
}

}  // namespace kestrel::test
