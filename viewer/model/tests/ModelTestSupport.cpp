/*
 * Shared helpers for the model tests. LoadForDrawing loads a model file and then makes a texture
 * for each decoded image through the backend it is given, as the viewport does before drawing.
 * TinyDds builds the smallest DDS file the gate accepts.
 */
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
        // Only textures that do not yet have a GL name are made. A backend that returns 0 leaves
        // the name at 0, so that mesh is drawn untextured.
        if (ModelTexture* t = mesh.Material.Texture.get(); t != nullptr && t->GlName == 0) {
            t->GlName = textures.MakeTexture(t->File, t->Image);
        }
        model.Materials.push_back(std::move(mesh.Material));
    }
    return model;
}

std::string TinyDds() {
    // 4 x 4 pixels at 24 bits each is 4 * 4 * 3 = 48 bytes of pixel data.
    return dds::testing::DdsFile(dds::testing::WithData(dds::testing::Uncompressed(24, 4, 4), 48));
}

}  // namespace kestrel::test
