#include "ModelTestSupport.h"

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
        std::uint32_t texture = 0;
        mesh.Material.Texture =
            UploadTexture(mesh.Texture, textures, texture).loaded() ? texture : 0;
        model.Materials.push_back(std::move(mesh.Material));
    }
    return model;
}

std::string TinyDds() {
    return dds::testing::DdsFile(dds::testing::WithData(dds::testing::Uncompressed(24, 4, 4), 48));
}

}  // namespace kestrel::test
