// The open model written back as OGF from the texture window and the model information window,
// without a display: the file names asked for, the names written, the refusals and the backup.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ogf/Model.h"
#include "ogf_writer/OgfWriter.h"
#include "textures/TextureFiles.h"
#include "viewer/core/export/ModelSave.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/FakeModelSaveDialogs.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using namespace ogf::test;

// Two one-triangle meshes whose textures are stored with backslashes, the second with an
// upper-case letter (`act\Body`).
Buffer TwoMeshes() {
    ModelSpec spec;
    spec.bones = {{"root"}};
    spec.meshes = {{.texture = "act\\head", .vertices = {{}, {}, {}}, .indices = {0, 1, 2}},
                   {.texture = "act\\Body", .vertices = {{}, {}, {}}, .indices = {0, 1, 2}}};
    return WriteModel(spec);
}

// The read model's views point into its bytes, so every buffer read is kept in this static list
// until the test program ends.
ogf::Model Read(const std::string& bytes) {
    static std::vector<std::string> keep;  // the model's views point into its bytes
    keep.push_back(bytes);
    return ogf::ReadModel(
        std::span(reinterpret_cast<const std::byte*>(keep.back().data()), keep.back().size()));
}

class ModelSaveTest : public ::testing::Test {
  protected:
    // The textures folder comes from the viewer settings; each test starts with the two-mesh model
    // open.
    void SetUp() override {
        fs::create_directories(textures_);
        fs::create_directories(model_.parent_path());
        state_.ViewerSettings.textures = textures_.string();
        Open(TwoMeshes());
    }
    // Keeps the file's bytes as first written, so a test can prove that a refused or declined save
    // left the file as it was.
    void Open(const Buffer& bytes) {
        SaveFile(model_, bytes);
        original_ = testing::ReadFile(model_);
        state_.ModelLoaded = true;
        state_.CurrentModelPath = model_.string();
    }
    // The full path under the textures folder of a name as the model stores it.
    std::string Texture(const std::string& name) const {
        return ModelTexturePath(textures_.string(), name);
    }

    testing::TempFolder root_{"kestrel-model-save"};
    fs::path textures_ = root_.path() / "textures";
    fs::path model_ = root_.path() / "models" / "stalker.ogf";
    std::string original_;
    ViewerState state_{root_.path() / "program"};
    testing::RecordingUiPort ui_;
    testing::FakeModelSaveDialogs dialogs_;
    // The fake dialogs answer from queues: `files` for the save dialog and `replace` for the
    // overwrite question. They record the paths offered in `proposed` and the questions asked in
    // `questions`.
    ModelSave save_{state_, ui_, dialogs_};
};

// A path with forward slashes and an upper-case `.DDS` is stored as `act\new\head`. The second
// mesh's own texture keeps its case. Saving to a different file leaves the original untouched and
// writes no backup.
TEST_F(ModelSaveTest, ReplacedTexturesAreWrittenAsTheModelStoresNames) {
    const fs::path copy = root_.path() / "models" / "copy.ogf";
    dialogs_.files.push_back(copy.string());
    // A path typed with the other separator, and the second mesh's own texture in another case.
    const auto written =
        save_.SaveTextures({textures_.string() + "/act/new/head.DDS", Texture("act\\Body")});
    ASSERT_EQ(written, copy.string());
    EXPECT_TRUE(ui_.messages.empty());
    // The save dialog is offered the open model's own path.
    EXPECT_EQ(dialogs_.proposed, std::vector<std::string>{model_.string()});
    const ogf::Model m = Read(testing::ReadFile(copy));
    const std::vector<const ogf::Visual*> meshes = ogf::DrawableMeshes(m);
    EXPECT_EQ(meshes[0]->texture, "act\\new\\head");
    EXPECT_EQ(meshes[1]->texture, "act\\Body");
    EXPECT_EQ(testing::ReadFile(model_), original_);
    EXPECT_FALSE(fs::exists(copy.string() + ".bak"));
}

TEST_F(ModelSaveTest, ReplacingAFileKeepsItAsBak) {
    // Both saves target the open model's own file. The first overwrite question is answered no,
    // the second yes.
    dialogs_.files = {model_.string(), model_.string()};
    dialogs_.replace = {false, true};
    const std::vector<std::string> paths = {Texture("act\\other"), ""};
    // Declined: nothing changes.
    EXPECT_FALSE(save_.SaveTextures(paths).has_value());
    EXPECT_EQ(testing::ReadFile(model_), original_);
    EXPECT_FALSE(fs::exists(model_.string() + ".bak"));
    // Accepted: the original is kept beside it.
    EXPECT_EQ(save_.SaveTextures(paths), model_.string());
    ASSERT_EQ(dialogs_.questions.size(), 2u);
    // The second question names the backup path, so the user is told where the original will go.
    EXPECT_NE(dialogs_.questions[1].find(model_.string() + ".bak"), std::string::npos);
    EXPECT_EQ(testing::ReadFile(model_.string() + ".bak"), original_);
    EXPECT_EQ(ogf::DrawableMeshes(Read(testing::ReadFile(model_)))[0]->texture, "act\\other");
}

TEST_F(ModelSaveTest, RefusalsAndCancelWriteNothing) {
    const fs::path target = root_.path() / "models" / "out.ogf";
    // A texture outside the textures folder: said before any dialog.
    const std::string outside = (root_.path() / "elsewhere" / "a.dds").string();
    EXPECT_FALSE(save_.SaveTextures({outside}).has_value());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find(outside), std::string::npos) << ui_.messages[0].text;
    EXPECT_TRUE(dialogs_.proposed.empty());
    // The file dialog cancelled.
    EXPECT_FALSE(save_.SaveTextures({Texture("act\\x")}).has_value());
    EXPECT_EQ(dialogs_.proposed.size(), 1u);
    // A model whose needed part is damaged is not written.
    Buffer broken = TwoMeshes();
    // Cutting 3 bytes off the end damages a needed part. The repaired copy is refused with a
    // second message, and the target is not created.
    broken.resize(broken.size() - 3);
    Open(broken);
    dialogs_.files.push_back(target.string());
    EXPECT_FALSE(save_.SaveRepairedCopy().has_value());
    EXPECT_EQ(ui_.messages.size(), 2u);
    EXPECT_FALSE(fs::exists(target));
    // Nothing open.
    state_.ModelLoaded = false;
    // With no model open, the call does nothing and shows no message.
    EXPECT_FALSE(save_.SaveRepairedCopy().has_value());
    EXPECT_EQ(ui_.messages.size(), 2u);
}

TEST_F(ModelSaveTest, RepairedCopyReadsWithoutWarnings) {
    // A model with its second chunk's id high bit set, an extra user-data chunk and 5 trailing
    // `0xAB` bytes reads with damage.
    std::vector<RawChunk> chunks = ModelChunks(ModelSpec{
        .meshes = {{.vertices = {{}, {}, {}}, .indices = {0, 1, 2}}}, .bones = {{"root"}}});
    chunks[1].id |= 0x80000000u;
    chunks.push_back({ogf::chunk::kUserData, ByteWriter().u8('x').take()});
    Buffer odd = JoinChunks(chunks);
    odd.insert(odd.end(), 5, std::byte{0xAB});
    Open(odd);
    ASSERT_FALSE(Read(original_).damage.empty());
    const fs::path copy = root_.path() / "models" / "repaired.ogf";
    dialogs_.files.push_back(copy.string());
    EXPECT_EQ(save_.SaveRepairedCopy(), copy.string());
    const std::string written = testing::ReadFile(copy);
    EXPECT_TRUE(Read(written).damage.empty());
    // The repaired copy reads clean and is exactly 5 bytes shorter than the original, so in size
    // only the trailing bytes were dropped.
    EXPECT_EQ(written.size(), original_.size() - 5);
}

// A stored name is the path relative to the textures folder, with backslashes and no extension. A
// trailing slash on the folder and `..` in the path are resolved, and a file without an extension
// stays as named. A path outside the folder, the folder itself, a relative path or an empty folder
// give no name.
TEST(StoredTextureName, RelativeWithoutExtension) {
    const struct {
        const char* folder;
        const char* path;
        std::optional<std::string> name;
    } cases[] = {
        {"/t/textures", "/t/textures/act/head.dds", "act\\head"},
        {"/t/textures/", "/t/textures/act/sub/../head.dds", "act\\head"},
        {"/t/textures", "/t/textures/wall", "wall"},
        {"/t/textures", "/t/other/head.dds", std::nullopt},
        {"/t/textures", "/t/textures", std::nullopt},
        {"/t/textures", "head.dds", std::nullopt},
        {"", "/t/textures/a.dds", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(StoredTextureName(c.folder, c.path), c.name);
    }
}

}  // namespace
}  // namespace kestrel
