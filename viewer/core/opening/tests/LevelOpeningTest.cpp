// A game level opened through the core as the window opens it, without a display: the level's
// drawn visuals become meshes of the model form, textures are decoded once per texture, the
// information window's facts are filled, and a missing level.geom is named.

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "ogf/Level.h"
#include "ogf_writer/Levels.h"
#include "viewer/core/camera/ModelFraming.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/model/tests/ModelTestSupport.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;

class LevelOpeningTest : public ::testing::Test {
  protected:
    LevelOpeningTest() {
        std::filesystem::create_directories(program.path() / "bin");
        state.ViewerSettings.textures = (files.path() / "textures").string() + "/";
        level = ot::SaveLevel(spec, files.path() / "levels" / "l01").string();
        bytes = ot::WriteLevel(spec);
        read = ogf::ReadLevel(bytes.level, bytes.geometry);
    }

    test::TempFolder program, files;
    ViewerState state{program.path()};
    testing::RecordingUiPort ui;
    ModelOpening opening{state, ui};
    ot::LevelSpec spec = ot::MakeSampleLevel();
    std::string level;
    ot::LevelFilesBytes bytes;  // what `read` points into
    ogf::Level read;
};

TEST_F(LevelOpeningTest, EveryDrawnVisualBecomesAMeshPlacedAndTexturedOnce) {
    const std::string ground = files.Write("textures/level/ground.dds", test::TinyDds());
    const std::string bark = files.Write("textures/trees/bark.dds", test::TinyDds());
    opening.OpenModelFile(level);

    ASSERT_TRUE(state.ModelLoaded) << (ui.messages.empty() ? "" : ui.messages[0].text);
    const TOGFModel& model = *state.CurrentModel;
    // Ground, two walls, the block and three trees; not the hierarchy nor the LOD.
    ASSERT_EQ(model.MaterialCount(), 7);
    std::size_t m = 0;
    for (const ogf::LevelVisual& v : read.visuals) {
        if (!v.Draws()) continue;
        SCOPED_TRACE("mesh " + std::to_string(m));
        const TMaterial& mesh = model.Materials[m++];
        ASSERT_EQ(mesh.VertexCount, static_cast<std::int32_t>(v.geometry->vertexCount));
        EXPECT_EQ(mesh.IndexCount, static_cast<std::int32_t>(v.geometry->indexCount));
        const auto& vb = read.geometry.vertexBuffers[v.geometry->vertexBuffer];
        for (std::int32_t k = 0; k < mesh.VertexCount; ++k) {
            ogf::Vec3 want = vb[v.geometry->firstVertex + static_cast<std::uint32_t>(k)].position;
            if (v.tree) want = ogf::Transform(*v.tree, want);
            const auto got = mesh.Position(k);
            EXPECT_FLOAT_EQ(got[0], want.x);
            EXPECT_FLOAT_EQ(got[2], want.z);
            const auto uv = mesh.Uv(k);
            EXPECT_FLOAT_EQ(uv[0], vb[v.geometry->firstVertex + static_cast<std::uint32_t>(k)].u);
        }
        // The indices are the level.geom's own, from the range's first index.
        const auto& ib = read.geometry.indexBuffers[v.geometry->indexBuffer];
        for (std::int32_t i = 0; i < mesh.IndexCount; ++i) {
            EXPECT_EQ(mesh.Index(i), ib[v.geometry->firstIndex + static_cast<std::size_t>(i)]);
        }
    }
    // Each texture file is decoded once; the three trees share the bark's texture.
    ASSERT_NE(model.Materials[0].Texture, nullptr);
    EXPECT_EQ(model.Materials[0].Texture->File, ground);
    EXPECT_EQ(model.Materials[1].Texture, nullptr) << "level\\wall has no file";
    ASSERT_NE(model.Materials[4].Texture, nullptr);
    EXPECT_EQ(model.Materials[4].Texture->File, bark);
    EXPECT_EQ(model.Materials[6].Texture, model.Materials[4].Texture) << "one decoded bark";
    std::set<const ModelTexture*> decoded;
    for (const TMaterial& m : model.Materials) {
        if (m.Texture) decoded.insert(m.Texture.get());
    }
    EXPECT_EQ(decoded.size(), 2u) << "each texture file is decoded once";

    const TMInf& info = state.CurrentModelInfo;
    EXPECT_EQ(info.MeshCount, 7);
    EXPECT_EQ(info.PolyCount, static_cast<std::int32_t>(read.TriangleCount()));
    // Worded in the interface's language (here the built-in Russian).
    const std::vector<std::string> facts{"Визуалов: 9",
                                         "Треугольников: " + std::to_string(read.TriangleCount()),
                                         "Буферов вершин: 3",
                                         "Текстур: 4",
                                         "Не найдено текстур: 2",
                                         "  не найдена: level\\wall",
                                         "  не найдена: level\\block"};
    EXPECT_EQ(info.LevelFacts, facts);
    EXPECT_TRUE(info.Warnings.empty());
    EXPECT_EQ(ui.StatusText(0), "Model: level");
    EXPECT_FALSE(ui.IsCommandEnabled(Command::ExportSmd))
        << "levels are exported by the command line";
    EXPECT_FALSE(std::filesystem::exists(program.path() / "bin" / "model.ogf"));

    // The framing takes the whole level: the three trees stand far apart.
    const ModelBounds box = BoundsOf(model);
    EXPECT_LT(box.min[0], -9.9f);
    EXPECT_GT(box.max[0], 9.9f);
}

// A level is hundreds of metres across: it opens framed whatever the camera settings say.
TEST_F(LevelOpeningTest, ALevelOpensFramedWhateverTheCameraSettings) {
    state.ViewerSettings.open_framed = false;
    state.CameraState.Zoom = 1;
    ModelOpeningHooks hooks;
    hooks.View = [] { return OpeningView{false, 85, 800, 600}; };
    ModelOpening window(state, ui, hooks);
    window.OpenModelFile(level);
    ASSERT_TRUE(state.ModelLoaded);
    const TCameraState framed = FrameWholeModel(BoundsOf(*state.CurrentModel), 85, 800, 600);
    EXPECT_FLOAT_EQ(state.CameraState.Zoom, framed.Zoom);
    EXPECT_FLOAT_EQ(state.CameraState.PanX, framed.PanX);
}

TEST_F(LevelOpeningTest, DamageThatDrawingDoesNotNeedWarnsAsAModelsDoes) {
    auto chunks = ot::LevelChunks(spec);
    for (auto& c : chunks) {
        if (c.id == ogf::level::kLights) c.content.resize(c.content.size() + 3);
    }
    ot::SaveFile(level, ot::JoinChunks(chunks));
    opening.OpenModelFile(level);
    ASSERT_TRUE(state.ModelLoaded);
    // As a model's damaged part: in the warnings, worded in the interface's language, and counted
    // in the status bar.
    EXPECT_EQ(
        state.CurrentModelInfo.Warnings,
        (std::vector<std::string>{"чанк 6: недопустимое значение (прочитан как отсутствующий)"}));
    EXPECT_EQ(ui.StatusText(0), "Model: level - предупреждений: 1");
}

TEST_F(LevelOpeningTest, AMissingGeometryIsNamedAndADamagedRangeRefused) {
    std::filesystem::remove(ogf::GeometryPathOf(level));
    opening.OpenModelFile(level);
    EXPECT_FALSE(state.ModelLoaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              FillMessage(msg::kModelUnreadable.russian, {ogf::GeometryPathOf(level).string()}));

    spec.visuals[0].geometry->indexCount += 3;
    ot::SaveLevel(spec, std::filesystem::path(level).parent_path());
    opening.OpenModelFile(level);
    EXPECT_FALSE(state.ModelLoaded);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.messages[1].text.starts_with(FillMessage(msg::kModelRefused.russian, {level})))
        << ui.messages[1].text;
}

TEST_F(LevelOpeningTest, TheDialogOffersLevelsAndADroppedLevelOpens) {
    ui.openFileAnswers = {std::nullopt};
    opening.OpenModelClick();
    ASSERT_EQ(ui.dialogFilters.size(), 1u);
    EXPECT_EQ(ui.dialogFilters[0], std::string(kModelFileFilter) + "|Уровни (level)|level");
    opening.DropFiles({level});
    EXPECT_TRUE(state.ModelLoaded);
    EXPECT_EQ(state.CurrentModelPath, level);
    // Next and previous step through model files only: a level's folder has none.
    opening.Next();
    EXPECT_EQ(state.CurrentModelPath, level);
}

}  // namespace
}  // namespace kestrel
