// The two windows that write the open model back: the texture replacement window's Save and the
// model information window's "Save repaired copy", with the save's questions answered by a fake.

#include <QGroupBox>
#include <QPushButton>

#include "WindowTestSupport.h"
#include "ogf/Model.h"
#include "ogf_writer/OgfWriter.h"
#include "textures/TextureFiles.h"
#include "viewer/core/testing/FakeModelSaveDialogs.h"
#include "viewer/windows/ModelInf.h"
#include "viewer/windows/fReplTextures.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using namespace ogf::test;

// The fixture pretends a model is open from model_. Read keeps the file's bytes in bytes_, so the
// span handed to ogf::ReadModel points at storage that outlives the call.
class ModelSaveWindowsTest : public testing::ProgramFolderTest {
  protected:
    // Writes the bytes to model_ and then fills the state as a loaded model would. It marks
    // ModelLoaded, points both path fields at model_, and places the textures folder under
    // folder_.
    void Open(const Buffer& bytes) {
        SaveFile(model_, bytes);
        state_->ModelLoaded = true;
        state_->CurrentModelPath = model_.string();
        state_->CurrentModelInfo.FileName = model_.string();
        state_->ViewerSettings.textures = (folder_ / "textures").string();
    }
    ogf::Model Read(const fs::path& file) {
        bytes_ = ReadFile(file);
        return ogf::ReadModel(
            std::span(reinterpret_cast<const std::byte*>(bytes_.data()), bytes_.size()));
    }

    fs::path model_ = folder_ / "model.ogf";
    std::string bytes_;
    testing::FakeModelSaveDialogs dialogs_;
    ModelFileFacts facts_;
};

TEST_F(ModelSaveWindowsTest, TextureWindowSavesTheEditedNames) {
    // Set before Open, because Open writes to whatever model_ names.
    model_ = folder_ / "model.ogf";
    Open(WriteModel(ModelSpec{
        .meshes = {{.texture = "act\\head", .vertices = {{}, {}, {}}, .indices = {0, 1, 2}}},
        .bones = {{"root"}}}));
    // One table row for the single mesh's texture. Row 0 is the row edited below.
    state_->TexturePathTable = {ModelTexturePath(state_->ViewerSettings.textures, "act\\head")};
    TfReplTex w(*state_, ui_, nullptr);
    w.SetSaveDialogs(&dialogs_);
    EXPECT_TRUE(w.save->isEnabled());
    w.SetRowValue(0, QString::fromStdString(state_->ViewerSettings.textures + "/act/hood.dds"));
    dialogs_.files.push_back((folder_ / "saved.ogf").string());
    w.save->click();
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(dialogs_.proposed, std::vector<std::string>{model_.string()});
    EXPECT_EQ(ogf::DrawableMeshes(Read(folder_ / "saved.ogf"))[0]->texture, "act\\hood");
}

TEST_F(ModelSaveWindowsTest, InformationWindowOffersARepairedCopyOfAModelWithWarnings) {
    model_ = folder_ / "odd.ogf";
    Buffer odd = WriteModel(ModelSpec{.meshes = {{.vertices = {{}, {}, {}}, .indices = {0, 1, 2}}},
                                      .bones = {{"root"}}});
    odd.insert(odd.end(), 3, std::byte{0xAB});
    Open(odd);
    state_->ViewerSettings.lng_file = "English.lng";
    {
        TfModelInf clean(*state_, ui_, facts_);
        clean.show();
        EXPECT_FALSE(clean.save_repaired->isVisible());
    }
    // Warnings are set only now, so the second window is the one that offers the repaired copy.
    state_->CurrentModelInfo.Warnings = {"odd.ogf: 3 bytes after the last whole chunk"};
    TfModelInf w(*state_, ui_, facts_);
    w.SetSaveDialogs(&dialogs_);
    w.show();
    EXPECT_TRUE(w.save_repaired->isVisible());
    EXPECT_EQ(w.save_repaired->text(), QString::fromUtf8("Save repaired copy…"));
    dialogs_.files.push_back((folder_ / "repaired.ogf").string());
    w.save_repaired->click();
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(ReadFile(folder_ / "repaired.ogf").size(), odd.size() - 3);
    EXPECT_TRUE(Read(folder_ / "repaired.ogf").damage.empty());
}

}  // namespace
}  // namespace kestrel
