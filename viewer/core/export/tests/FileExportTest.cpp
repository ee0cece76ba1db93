// The glTF and OBJ export with the real converter in a temporary program folder.

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ogf_writer/Models.h"
#include "textures/testing/DdsBuilder.h"
#include "viewer/core/export/FileExport.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/FakeExportProgress.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::EntryNames;
using testing::FakeProgress;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
using Names = std::vector<std::string>;

// Each test gets a portable program folder in a fresh temporary root. The real converter is copied
// to the path ConverterPath gives, the sample model is saved as the working copy bin/model.ogf,
// and a textures folder holds one texture. The state claims an open model at models/walker.ogf, a
// file that is never written; the exports take only its name.
class FileExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(program_ / "bin");
        // copy_file fails if the target exists, but the temporary root is new for each test.
        fs::copy_file(RIGBRIDGE_EXE, SmdExport::ConverterPath(program_));
        fs::create_directories(destination_);
        // The sample's body texture below the textures folder; its head texture is missing.
        namespace dds = kestrel::dds::testing;
        fs::create_directories(textures_ / "sample");
        // A 2×2 uncompressed texture is enough for the converter to embed an image; the glTF test
        // checks for "image/png" in the output.
        WriteFile(textures_ / "sample" / "body.dds",
                  dds::DdsFile(dds::WithData(dds::Uncompressed(32, 2, 2), 16)));
        state_.ViewerSettings.textures = textures_.string();
        model_ = ogf::test::WriteModel(ogf::test::MakeSampleModel());
        ogf::test::SaveFile(program_ / "bin" / "model.ogf", model_);
        state_.ModelLoaded = true;
        // The working copy and this path differ on purpose: output files must be named after
        // "walker", not after the working copy "model".
        state_.CurrentModelPath = (root_.path() / "models" / "walker.ogf").string();
    }

    ExportResult ExportTo(FileExport& exporter, const fs::path& folder) {
        // The recording UI answers each folder dialog from this queue, so the answer must be
        // queued before Click.
        ui_.folderAnswers.push_back(folder.string());
        return exporter.Click();
    }

    // The converter run by hand on the same model with the same arguments.
    std::map<std::string, std::string> ConvertDirectly(ExportFileFormat format,
                                                       const std::string& output) {
        // Cleared on every call so that files from an earlier direct run cannot be mistaken for
        // this run's output.
        const fs::path work = root_.path() / "direct";
        fs::remove_all(work);
        fs::create_directories(work);
        ogf::test::SaveFile(work / "model.ogf", model_);
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(work.string()));
        QStringList args;
        for (const std::string& a :
             FileExport::ConverterArguments(format, output, textures_.string(), {})) {
            args << QString::fromStdString(a);
        }
        process.start(RIGBRIDGE_EXE, args);
        // -1 waits with no time limit.
        EXPECT_TRUE(process.waitForFinished(-1));
        std::map<std::string, std::string> files;
        for (const std::string& name : EntryNames(work)) {
            // Every file in the folder except the input counts as output, keyed by name.
            if (name != "model.ogf") files[name] = ReadFile(work / name);
        }
        return files;
    }

    std::map<std::string, std::string> Exported() {
        std::map<std::string, std::string> files;
        for (const std::string& name : EntryNames(destination_)) {
            files[name] = ReadFile(destination_ / name);
        }
        return files;
    }

    TempFolder root_{"kestrel_file_export"};
    fs::path program_ = root_.path() / "Kestrel";
    fs::path destination_ = root_.path() / "out";
    fs::path textures_ = root_.path() / "textures";
    ogf::test::Buffer model_;
    // Declared after root_ and program_, whose values its initializer reads; members are built in
    // declaration order.
    ViewerState state_{program_};
    testing::RecordingUiPort ui_;
    FakeProgress progress_;
    FileExport gltf_{state_, ui_, progress_, ExportFileFormat::Gltf};
    FileExport obj_{state_, ui_, progress_, ExportFileFormat::Obj};
};

TEST_F(FileExportTest, GltfTakesTheModelsNameAndANumberWhenTaken) {
    // The file of another export under the second name: the first export takes walker.glb, the
    // second skips "(2)" and takes "(3)", and the foreign file keeps its bytes.
    WriteFile(destination_ / "walker (2).glb", "someone else's");

    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::Exported);
    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::Exported);

    EXPECT_EQ(ui_.dialogTitles, (Names(2, std::string(msg::kExportFolderTitle.russian))));
    EXPECT_TRUE(ui_.messages.empty());
    // Both runs show progress under the user's file name and hide it again.
    EXPECT_EQ(progress_.shown, (Names{"walker.ogf", "walker.ogf"}));
    EXPECT_EQ(progress_.hidden, 2);
    // Compared byte for byte, so the exports must pass the same arguments as ConverterArguments
    // gives; only the output name differs.
    const auto direct = ConvertDirectly(ExportFileFormat::Gltf, "out.glb");
    // The converter's warning about the missing head texture is no failure.
    const auto exported = Exported();
    EXPECT_EQ(EntryNames(destination_), (Names{"walker (2).glb", "walker (3).glb", "walker.glb"}));
    EXPECT_EQ(exported.at("walker.glb"), direct.at("out.glb"));
    EXPECT_EQ(exported.at("walker (3).glb"), direct.at("out.glb"));
    EXPECT_EQ(exported.at("walker (2).glb"), "someone else's");
    EXPECT_NE(exported.at("walker.glb").find("image/png"), std::string::npos)
        << "the textures folder of the settings was passed";
    // The converter's staging folder is left empty after a successful export.
    EXPECT_EQ(EntryNames(program_ / "bin" / "export"), Names{});
}

// The OBJ, its .mtl and its images refer to each other by name: a second export numbers all of
// them alike.
TEST_F(FileExportTest, ObjFilesShareOneFreeName) {
    ASSERT_EQ(ExportTo(obj_, destination_).outcome, ExportOutcome::Exported);
    ASSERT_EQ(ExportTo(obj_, destination_).outcome, ExportOutcome::Exported);

    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(EntryNames(destination_),
              (Names{"walker (2).mtl", "walker (2).obj", "walker.mtl", "walker.obj",
                     "walker_(2)_sample_body.png", "walker_sample_body.png"}));
    const auto direct = ConvertDirectly(ExportFileFormat::Obj, "walker.obj");
    const auto exported = Exported();
    for (const char* name : {"walker.obj", "walker.mtl", "walker_sample_body.png"}) {
        EXPECT_EQ(exported.at(name), direct.at(name)) << name;
    }
    EXPECT_TRUE(exported.at("walker (2).obj").starts_with("mtllib walker (2).mtl\n"));
    EXPECT_NE(exported.at("walker (2).mtl").find("map_Kd walker_(2)_sample_body.png"),
              std::string::npos);
}

TEST_F(FileExportTest, AFailingConverterShowsItsMessageAndLeavesNothing) {
    // Cutting the working copy in half makes the converter fail to read it.
    model_.resize(model_.size() / 2);
    ogf::test::SaveFile(program_ / "bin" / "model.ogf", model_);

    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::ConverterFailed);

    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, kErrorCaption);
    // The converter's own text, which starts with "rigbridge: ", is inserted into the viewer's
    // lead line.
    EXPECT_TRUE(ui_.messages[0].text.starts_with(
        FillMessage(msg::kConverterFailed.russian, {"rigbridge: "})))
        << ui_.messages[0].text;
    EXPECT_EQ(EntryNames(destination_), Names{});
    EXPECT_FALSE(fs::exists(program_ / "bin" / "export"));
}

TEST_F(FileExportTest, NothingRunsWithoutAModelOrAFolder) {
    // A cancelled folder dialog gives NotRun; the queued answer pushed afterwards by ExportTo is
    // never used, because an export with no model asks nothing.
    ui_.folderAnswers.push_back(std::nullopt);
    EXPECT_EQ(obj_.Click().outcome, ExportOutcome::NotRun);
    state_.ModelLoaded = false;
    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::NotRun);
    EXPECT_EQ(ui_.dialogTitles.size(), 1u) << "no model open: no folder asked";
    EXPECT_TRUE(progress_.shown.empty());
    EXPECT_EQ(EntryNames(destination_), Names{});
}

TEST(FileExportArguments, TexturesAndMotionFilesAsTheFormatTakesThem) {
    const struct {
        ExportFileFormat format;
        std::string textures;
        std::vector<std::string> motions;
        std::vector<std::string> args;
    } cases[] = {
        {ExportFileFormat::Gltf, "", {}, {"--gltf", "export/m.glb", "model.ogf"}},
        {ExportFileFormat::Gltf,
         "/t",
         {"/a.omf", "/b.omf"},
         {"--gltf", "export/m.glb", "--textures", "/t", "--omf", "/a.omf", "--omf", "/b.omf",
          "model.ogf"}},
        {ExportFileFormat::Obj,
         "/t",
         {"/a.omf"},
         {"--obj", "export/m.glb", "--textures", "/t", "model.ogf"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExport::ConverterArguments(c.format, "export/m.glb", c.textures, c.motions),
                  c.args);
    }
}

}  // namespace
}  // namespace kestrel
