// The export of the open model's folder with the real converter in a temporary program folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ogf_writer/Kinds.h"
#include "ogf_writer/Models.h"
#include "viewer/core/export/FolderExport.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/FakeExportProgress.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeProgress;
using testing::ReadFile;
using testing::TempFolder;
using Names = std::vector<std::string>;

// Files below `root` (relative, generic form, sorted) and whether any entry is hidden (a
// temporary left behind).
Names FilesBelow(const fs::path& root, bool* hidden = nullptr) {
    // Any entry whose name starts with a dot sets the flag, folders included, but only regular
    // files go into the list, as paths relative to `root` with forward slashes, so `Props/box.glb`
    // compares the same on every platform.
    Names names;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (hidden && e.path().filename().string().starts_with(".")) *hidden = true;
        if (e.is_regular_file())
            names.push_back(e.path().lexically_relative(root).generic_string());
    }
    // The directory iterator gives no fixed order, so the list is sorted to let tests compare it
    // with a literal, sorted list.
    std::sort(names.begin(), names.end());
    return names;
}

// Reports whether a file is a complete binary glTF: the magic `glTF` at the start, and the 32-bit
// total length at bytes 8 to 11 equal to the real size. A file cut short while being written
// fails, e.g. a header saying 4000 on a 2500-byte file.
bool WholeGlb(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    std::uint32_t length = 0;
    // Checked before the `memcpy`, because a file under the 12-byte header has no length field to
    // read.
    if (bytes.size() < 12 || bytes.compare(0, 4, "glTF") != 0) return false;
    std::memcpy(&length, bytes.data() + 8, 4);
    return length == bytes.size();
}

class FolderExportTest : public ::testing::Test {
  protected:
    // Puts the real converter where the exporter looks for it (the same `ConverterPath` the SMD
    // export uses), writes one sample model into the models folder and marks it as the open model,
    // whose folder is what gets exported.
    void SetUp() override {
        fs::create_directories(program_ / "bin");
        fs::copy_file(RIGBRIDGE_EXE, SmdExport::ConverterPath(program_));
        fs::create_directories(destination_);
        Save(models_ / "walker.ogf", ogf::test::WriteModel(ogf::test::MakeSampleModel()));
        state_.ModelLoaded = true;
        state_.CurrentModelPath = (models_ / "walker.ogf").string();
    }

    static void Save(const fs::path& path, const ogf::test::Buffer& bytes) {
        fs::create_directories(path.parent_path());
        ogf::test::SaveFile(path, bytes);
    }

    // The recording UI hands out queued folder answers in order, so each call queues its folder
    // before clicking; an answer a click never asks for stays queued for the next one.
    ExportResult ExportTo(FolderExport& exporter, const fs::path& folder) {
        ui_.folderAnswers.push_back(folder.string());
        return exporter.Click();
    }

    TempFolder root_{"kestrel_folder_export"};
    fs::path program_ = root_.path() / "Kestrel";
    fs::path models_ = root_.path() / "Models";
    fs::path destination_ = root_.path() / "out";
    // Built from `program_`, so `program_` must stay declared above `state_`: members are
    // initialised in declaration order.
    ViewerState state_{program_};
    testing::RecordingUiPort ui_;
    FakeProgress progress_;
    // Both exporters share one state, UI and progress, so messages and progress records build up
    // across every export in a test.
    FolderExport gltf_{state_, ui_, progress_, FolderExportFormat::Gltf};
    FolderExport smd_{state_, ui_, progress_, FolderExportFormat::Smd};
};

// Three models in the folder: `walker.ogf`, `box.OGF` in a subfolder with an upper-case extension,
// and `cut.ogf` cut to half its size. That gives 2 converted and 1 refused.
TEST_F(FolderExportTest, EveryModelOfTheFolderWithProgressAndTheReport) {
    Save(models_ / "Props" / "box.OGF", ogf::test::MakeKind(ogf::test::Kind::kStatic));
    ogf::test::Buffer cut = ogf::test::WriteModel(ogf::test::MakeSampleModel());
    cut.resize(cut.size() / 2);
    Save(models_ / "cut.ogf", cut);

    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::Exported);

    // The progress is shown once, named after the exported folder, and hidden once when the run
    // ends.
    EXPECT_EQ(progress_.shown, Names{"Models"});
    EXPECT_EQ(progress_.hidden, 1);
    // One step per model, numbered 1 of 3, 2 of 3, 3 of 3.
    ASSERT_EQ(progress_.steps.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(progress_.steps[i].done, i + 1);
        EXPECT_EQ(progress_.steps[i].total, 3u);
    }
    // The subfolder is mirrored in the output, the refused model leaves no file, and the report
    // lands beside the outputs.
    EXPECT_EQ(FilesBelow(destination_),
              (Names{"Props/box.glb", "rigbridge-report.txt", "walker.glb"}));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Warning) << "a model was refused";
    const std::string report = ReadFile(destination_ / "rigbridge-report.txt");
    EXPECT_TRUE(
        report.starts_with("rigbridge: 3 models: 2 converted, 0 skipped as up to date, 1 "
                           "refused, 0 with warnings\n-- refused --\n" +
                           (models_ / "cut.ogf").string() + ": "))
        << report;
    // The counts in the user's words; the converter's English lines stay in the report.
    const std::string reportFile = (destination_ / "rigbridge-report.txt").string();
    // The placeholders are filled in this order: models, converted, up to date, refused, with
    // warnings, report path. Here that is 3, 2, 0, 1, 0.
    EXPECT_EQ(ui_.messages[0].text,
              FillMessage(msg::kExportFolderCounts.russian, {"3", "2", "0", "1", "0", reportFile}));

    // Again into the same folder: everything is up to date.
    fs::remove(models_ / "cut.ogf");
    // Without `cut.ogf`, an SMD export adds the second message. A glTF export into the same folder
    // then finds both models up to date: 2 models, 0 converted, 2 up to date, so no refusal and an
    // information icon.
    EXPECT_EQ(ExportTo(smd_, destination_).outcome, ExportOutcome::Exported);
    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::Exported);
    ASSERT_EQ(ui_.messages.size(), 3u);
    EXPECT_EQ(ui_.messages[2].icon, MessageIcon::Information);
    EXPECT_EQ(ui_.messages[2].text,
              FillMessage(msg::kExportFolderCounts.russian, {"2", "0", "2", "0", "0", reportFile}));
    // The SMD run writes each model's files into a folder named after the model.
    EXPECT_TRUE(fs::exists(destination_ / "walker" / "reference.smd"));
}

TEST_F(FolderExportTest, CancelLeavesWholeFilesAndTheNextExportCarriesOn) {
    // With 101 models in all, a cancel at the first progress step comes well before the run ends.
    constexpr std::size_t kModels = 100;
    for (std::size_t i = 0; i < kModels; ++i) {
        fs::copy_file(models_ / "walker.ogf", models_ / ("copy" + std::to_string(i) + ".ogf"));
    }
    // The fake progress asks to cancel as soon as the first step is reported.
    progress_.cancelAtFirstStep = true;

    const ExportResult cancelled = ExportTo(gltf_, destination_);
    EXPECT_EQ(cancelled.outcome, ExportOutcome::Cancelled);

    // No message box after the user's own cancel, but a note that says so.
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(cancelled.note,
              FillMessage(msg::kExportFolderCancelled.russian, {destination_.string()}));
    EXPECT_EQ(progress_.hidden, 1);
    bool hidden = false;
    // The hidden flag catches any dot-named temporary that an interrupted write left behind.
    const Names files = FilesBelow(destination_, &hidden);
    EXPECT_FALSE(hidden) << "no temporary file stays";
    std::size_t written = 0;
    for (const std::string& name : files) {
        if (name == "rigbridge-report.txt") continue;
        EXPECT_TRUE(WholeGlb(destination_ / name)) << name;
        ++written;
    }
    // At least the model behind the first step is written, and fewer than all 101.
    EXPECT_GE(written, 1u);
    EXPECT_LT(written, kModels + 1);

    progress_.cancelAtFirstStep = false;
    // The next run skips the files already written as up to date. With e.g. 3 written: 101 models,
    // 98 converted, 3 up to date.
    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::Exported);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              FillMessage(msg::kExportFolderCounts.russian,
                          {std::to_string(kModels + 1), std::to_string(kModels + 1 - written),
                           std::to_string(written), "0", "0",
                           (destination_ / "rigbridge-report.txt").string()}));
}

TEST_F(FolderExportTest, NothingRunsWithoutAModelOrAFolder) {
    // A cancelled folder dialog answers with no folder.
    ui_.folderAnswers.push_back(std::nullopt);
    EXPECT_EQ(gltf_.Click().outcome, ExportOutcome::NotRun);
    // With no model loaded, nothing runs even though a folder answer is queued.
    state_.ModelLoaded = false;
    EXPECT_EQ(ExportTo(gltf_, destination_).outcome, ExportOutcome::NotRun);
    EXPECT_TRUE(progress_.shown.empty());
    EXPECT_EQ(FilesBelow(destination_), Names{});
}

// The output folder follows its format's flag, `--textures` is given only for glTF and OBJ,
// `--meshes` only for glTF and SMD, either one only when its path is not empty, and the models
// folder always comes last.
TEST(FolderExportArguments, TexturesAndMeshesAsTheFormatTakesThem) {
    const struct {
        FolderExportFormat format;
        std::string textures, meshes;
        Names args;
    } cases[] = {
        {FolderExportFormat::Gltf, "", "", {"--gltf-dir", "/o", "/m"}},
        {FolderExportFormat::Gltf,
         "/t",
         "/s",
         {"--gltf-dir", "/o", "--textures", "/t", "--meshes", "/s", "/m"}},
        {FolderExportFormat::Obj, "/t", "/s", {"--obj-dir", "/o", "--textures", "/t", "/m"}},
        {FolderExportFormat::Smd, "/t", "/s", {"--smd-dir", "/o", "--meshes", "/s", "/m"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderExport::ConverterArguments(c.format, "/o", "/m", c.textures, c.meshes),
                  c.args);
    }
}

// Only the first line is parsed, so the numbers in the refused-model lines below it (`chunk 9: 4
// bytes`) cannot change the counts.
TEST(FolderExportReport, CountsComeFromTheFirstLineOnly) {
    const auto counts = ReportCounts(
        "rigbridge: 12 models: 7 converted, 2 skipped as up to date, 3 refused, 1 with "
        "warnings\n-- refused --\n/m/a1.ogf: chunk 9: 4 bytes\n");
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->models, 12u);
    EXPECT_EQ(counts->converted, 7u);
    EXPECT_EQ(counts->upToDate, 2u);
    EXPECT_EQ(counts->refused, 3u);
    EXPECT_EQ(counts->withWarnings, 1u);
    // Rejected: an empty report, a line without the `rigbridge:` prefix, a line that ends early,
    // and a line whose words differ from the expected ones.
    for (const char* report : {"", "3 models: 1 converted", "rigbridge: 3 models: 1 converted\n",
                               "rigbridge: 1 model: 1 converted, 0 a, 0 b, 0 c, 0 d\n"}) {
        EXPECT_FALSE(ReportCounts(report).has_value()) << report;
    }
}

// A progress line is `rigbridge: done/total model: status`. The model name may itself hold spaces,
// slashes and `: `, as in `a b/c: d.ogf`.
TEST(FolderExportProgressLine, OnlyTheConvertersModelLinesCount) {
    std::size_t done = 0, total = 0;
    std::string model;
    EXPECT_TRUE(
        ParseProgressLine("rigbridge: 12/2000 a b/c: d.ogf: converted", done, total, model));
    EXPECT_EQ(done, 12u);
    EXPECT_EQ(total, 2000u);
    EXPECT_EQ(model, "a b/c: d.ogf");
    // Rejected: the summary line, done above total (3/2), a count that is not a number, a line
    // without the prefix, and a line without a status.
    for (const char* line :
         {"rigbridge: 3 models: 1 converted", "rigbridge: 3/2 a.ogf: converted",
          "rigbridge: x/2 a.ogf: converted", "12/20 a.ogf: converted", "rigbridge: 1/2 a.ogf"}) {
        EXPECT_FALSE(ParseProgressLine(line, done, total, model)) << line;
    }
}

}  // namespace
}  // namespace kestrel
