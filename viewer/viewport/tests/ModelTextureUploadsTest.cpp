// The viewport's share of a model's textures, with GL stood in for: each decoded texture is made
// once before a frame, its pixels let go, and the textures of a model no longer held are deleted.

#include <gtest/gtest.h>

#include <memory>

#include "viewer/model/TOGFModel.h"
#include "viewer/model/tests/ModelTestSupport.h"
#include "viewer/viewport/ModelTextureUploads.h"

namespace kestrel {
namespace {

ModelTexturePtr Decoded(const std::string& file) {
    return std::make_shared<ModelTexture>(
        ModelTexture{.File = file, .Image = RgbaImage{2, 2, std::vector<std::uint8_t>(16, 9)}});
}

// A model whose meshes take these textures (a level's meshes share theirs).
std::unique_ptr<TOGFModel> ModelWith(const std::vector<ModelTexturePtr>& textures) {
    auto model = std::make_unique<TOGFModel>();
    for (const ModelTexturePtr& t : textures) model->Materials.push_back(TMaterial{.Texture = t});
    return model;
}

TEST(ModelTextureUploads, EachTextureIsMadeOnceAndItsPixelsLetGo) {
    test::FakeTextureBackend gl;
    ModelTextureUploads uploads(gl);
    const ModelTexturePtr bark = Decoded("bark.dds"), ground = Decoded("ground.dds");
    auto model = ModelWith({bark, nullptr, ground, bark});

    uploads.Prepare(model.get());
    EXPECT_EQ(gl.loaded, (std::vector<std::string>{"bark.dds", "ground.dds"}));
    EXPECT_EQ(model->Materials[0].GlTexture(), 100u);
    EXPECT_EQ(model->Materials[1].GlTexture(), 0u) << "no texture loaded";
    EXPECT_EQ(model->Materials[2].GlTexture(), 101u);
    EXPECT_EQ(model->Materials[3].GlTexture(), 100u) << "shared";
    EXPECT_TRUE(bark->Image.empty()) << "GL holds the pixels now";

    uploads.Prepare(model.get());
    EXPECT_EQ(gl.loaded.size(), 2u) << "nothing is made twice";
    EXPECT_TRUE(gl.freed.empty());
}

TEST(ModelTextureUploads, TheTexturesOfAModelNoLongerHeldAreDeletedAtTheNextFrame) {
    test::FakeTextureBackend gl;
    ModelTextureUploads uploads(gl);
    auto first = ModelWith({Decoded("a.dds"), Decoded("b.dds")});
    uploads.Prepare(first.get());
    ASSERT_EQ(uploads.Held(), 2u);

    first.reset();  // the core opened another model, or closed this one
    auto second = ModelWith({Decoded("c.dds")});
    uploads.Prepare(second.get());
    EXPECT_EQ(gl.freed, (std::vector<std::uint32_t>{100, 101}));
    EXPECT_EQ(second->Materials[0].GlTexture(), 102u);
    EXPECT_EQ(uploads.Held(), 1u);

    // A model kept but not shown keeps its textures; the context's end deletes every one.
    uploads.Prepare(nullptr);
    EXPECT_EQ(gl.freed.size(), 2u);
    uploads.FreeAll();
    EXPECT_EQ(gl.freed, (std::vector<std::uint32_t>{100, 101, 102}));
    EXPECT_EQ(second->Materials[0].GlTexture(), 0u);
    EXPECT_EQ(uploads.Held(), 0u);
}

TEST(ModelTextureUploads, ATextureGlCannotMakeIsDrawnWithoutAndNotTriedAgain) {
    test::FakeTextureBackend gl;
    gl.failing.insert("bad.dds");
    ModelTextureUploads uploads(gl);
    auto model = ModelWith({Decoded("bad.dds")});
    uploads.Prepare(model.get());
    uploads.Prepare(model.get());
    EXPECT_EQ(gl.loaded.size(), 1u);
    EXPECT_EQ(model->Materials[0].GlTexture(), 0u);
    EXPECT_EQ(uploads.Held(), 0u);
}

}  // namespace
}  // namespace kestrel
