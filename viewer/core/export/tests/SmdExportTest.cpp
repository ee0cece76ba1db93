// The SMD export with the real converter in a temporary program folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTimer>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ogf_writer/Models.h"
#include "viewer/core/export/SmdExport.h"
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
using Files = std::map<std::string, std::string>;

// The files of a folder by name, with their content.
Files ReadFolder(const fs::path& folder) {
    // Maps each entry name to its content, so two folders compare equal only when the names and
    // every byte match.
    Files files;
    for (const std::string& name : EntryNames(folder)) files[name] = ReadFile(folder / name);
    return files;
}

// Every bone's bind position is raised by 5, so this model's reference SMD differs from the
// sample's.
ogf::ModelForm OtherModel() {
    ogf::ModelForm spec = ogf::test::MakeSampleModel();
    for (ogf::FormBone& bone : spec.bones) bone.bindPosition.y += 5;
    return spec;
}

class SmdExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeProgramFolder(program_);
        fs::create_directories(destination_);
    }

    // `RIGBRIDGE_EXE` is the built converter. It is copied to where the export expects it under
    // the program folder.
    static void MakeProgramFolder(const fs::path& program) {
        fs::create_directories(program / "bin");
        fs::copy_file(RIGBRIDGE_EXE, SmdExport::ConverterPath(program));
    }

    // What opening a model leaves for the export: the working copy and the state.
    static void OpenModel(ViewerState& state, const ogf::test::Buffer& bytes,
                          const std::string& path) {
        // The export converts the working copy `bin/model.ogf` in the program folder.
        // `CurrentModelPath` only supplies the name shown to the user.
        ogf::test::SaveFile(state.ProgramFolder() / "bin" / "model.ogf", bytes);
        state.ModelLoaded = true;
        state.CurrentModelPath = path;
    }
    void OpenModel(const ogf::test::Buffer& bytes) {
        OpenModel(state_, bytes, (root_.path() / "models" / "walker.ogf").string());
    }

    // Queues the folder for the fake folder dialog, then starts the SMD export as the menu would.
    ExportResult ExportTo(const fs::path& folder) {
        ui_.folderAnswers.push_back(folder.string());
        return export_.SMD1Click();
    }

    struct Direct {
        Files files;
        std::string standardError;
    };
    // The converter run by hand on the same model, for the content the export must deliver.
    Direct ConvertDirectly(const ogf::test::Buffer& bytes) {
        // Each direct run gets its own folder (`direct0`, `direct1`, …), so runs never share
        // output. The converter reads `model.ogf` from its working folder, writes into `smd`
        // there, and is waited for without a time limit.
        const fs::path work = root_.path() / ("direct" + std::to_string(directRuns_++));
        fs::create_directories(work);
        ogf::test::SaveFile(work / "model.ogf", bytes);
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(work.string()));
        process.start(RIGBRIDGE_EXE, {"model.ogf"});
        EXPECT_TRUE(process.waitForFinished(-1));
        return {ReadFolder(work / "smd"), process.readAllStandardError().toStdString()};
    }

    TempFolder root_{"kestrel_export"};
    fs::path program_ = root_.path() / "Kestrel";
    // The converter's output folder inside the program folder. After a good export it must be left
    // empty.
    fs::path smd_ = program_ / "bin" / "smd";
    fs::path destination_ = root_.path() / "out";
    ViewerState state_{program_};
    testing::RecordingUiPort ui_;
    FakeProgress progress_;
    SmdExport export_{state_, ui_, progress_};
    int directRuns_ = 0;
};

TEST_F(SmdExportTest, TwoMotionsIntoAnEmptyFolder) {
    const ogf::test::Buffer model = ogf::test::WriteModel(ogf::test::MakeSampleModel());
    OpenModel(model);

    const ExportResult result = ExportTo(destination_);

    EXPECT_EQ(result.outcome, ExportOutcome::Exported);
    // Exactly one folder dialog was shown, with the export-folder title.
    EXPECT_EQ(ui_.dialogTitles, Names{std::string(msg::kExportFolderTitle.russian)});
    EXPECT_TRUE(ui_.messages.empty());
    // The progress names the user's file, not the working copy.
    EXPECT_EQ(progress_.shown, Names{"walker.ogf"});
    EXPECT_EQ(progress_.hidden, 1);
    const Files exported = ReadFolder(destination_);
    // The delivered files match a direct run byte for byte.
    EXPECT_EQ(exported, ConvertDirectly(model).files);
    EXPECT_EQ(EntryNames(destination_), (Names{"idle.smd", "reference.smd", "wave.smd"}));
    EXPECT_EQ(result.written.size(), 3u);
    // The output folder stays but is emptied, so the next export starts clean.
    EXPECT_TRUE(fs::is_directory(smd_));
    EXPECT_EQ(EntryNames(smd_), Names{});
}

// Another model's export adds renamed copies and keeps the first's files; exporting a model again
// replaces what its own earlier export wrote, so no copies pile up.
TEST_F(SmdExportTest, LaterExportsAddRenamedCopiesAndKeepTheFirst) {
    const ogf::test::Buffer first = ogf::test::WriteModel(ogf::test::MakeSampleModel());
    const ogf::test::Buffer second = ogf::test::WriteModel(OtherModel());
    const Files firstFiles = ConvertDirectly(first).files;
    const Files secondFiles = ConvertDirectly(second).files;
    ASSERT_NE(firstFiles.at("reference.smd"), secondFiles.at("reference.smd"));

    OpenModel(first);
    ASSERT_EQ(ExportTo(destination_).outcome, ExportOutcome::Exported);
    OpenModel(state_, second, (root_.path() / "models" / "other.ogf").string());
    ASSERT_EQ(ExportTo(destination_).outcome, ExportOutcome::Exported);
    ASSERT_EQ(ExportTo(destination_).outcome, ExportOutcome::Exported);

    EXPECT_TRUE(ui_.messages.empty());
    const Files exported = ReadFolder(destination_);
    EXPECT_EQ(exported.size(), 6u);
    for (const auto& [name, text] : firstFiles) EXPECT_EQ(exported.at(name), text) << name;
    for (const auto& [name, text] : secondFiles) {
        const std::string stem = fs::path(name).stem().string();
        EXPECT_EQ(exported.at(stem + " (2).smd"), text) << name;
    }
    // The first model again: its own files are replaced, the other's stay.
    OpenModel(first);
    const ExportResult again = ExportTo(destination_);
    ASSERT_EQ(again.outcome, ExportOutcome::Exported);
    EXPECT_EQ(ReadFolder(destination_), exported);
    EXPECT_EQ(again.written.size(), firstFiles.size());
    EXPECT_EQ(EntryNames(smd_), Names{});
}

TEST_F(SmdExportTest, FailingConverterShowsItsMessageAndCopiesNothing) {
    ogf::test::Buffer model = ogf::test::WriteModel(ogf::test::MakeSampleModel());
    // Half a model makes the converter fail. A file left in the output folder by an earlier run
    // checks that the cleanup removes only this run's files.
    model.resize(model.size() / 2);
    fs::create_directories(smd_);
    WriteFile(smd_ / "left.smd", "left by an earlier export");
    OpenModel(model);

    const ExportResult result = ExportTo(destination_);

    EXPECT_EQ(result.outcome, ExportOutcome::ConverterFailed);
    std::string expected = ConvertDirectly(model).standardError;
    ASSERT_FALSE(expected.empty());
    // The line names the user's own file, not the working copy the converter read.
    const std::string copy = "rigbridge: model.ogf:";
    ASSERT_EQ(expected.rfind(copy, 0), 0u) << expected;
    expected.replace(0, copy.size(), "rigbridge: " + state_.CurrentModelPath + ":");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, kErrorCaption);
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    // The converter's own words under the viewer's lead line.
    EXPECT_EQ(ui_.messages[0].text + "\n", FillMessage(msg::kConverterFailed.russian, {expected}));
    EXPECT_EQ(EntryNames(destination_), Names{});
    EXPECT_EQ(EntryNames(smd_), Names{"left.smd"});
    EXPECT_EQ(progress_.hidden, 1);
}

TEST_F(SmdExportTest, MissingConverterIsNamedInOneMessage) {
    OpenModel(ogf::test::WriteModel(ogf::test::MakeSampleModel()));
    // Without the converter, the export fails before any progress is shown, and the message names
    // the missing path.
    fs::remove(SmdExport::ConverterPath(program_));

    EXPECT_EQ(ExportTo(destination_).outcome, ExportOutcome::ConverterFailed);

    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, kErrorCaption);
    EXPECT_NE(ui_.messages[0].text.find(SmdExport::ConverterPath(program_).string()),
              std::string::npos)
        << ui_.messages[0].text;
    EXPECT_TRUE(progress_.shown.empty());
    EXPECT_EQ(EntryNames(destination_), Names{});
}

TEST_F(SmdExportTest, CancellingStopsTheConverter) {
    // A working copy that is a pipe nobody writes to: the converter waits on it forever.
    const fs::path pipe = program_ / "bin" / "model.ogf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    state_.ModelLoaded = true;
    // This path is only shown as the name, `stuck.ogf`. No file is read from it.
    state_.CurrentModelPath = "/models/stuck.ogf";
    progress_.cancelAfterMs = 200;

    EXPECT_EQ(ExportTo(destination_).outcome, ExportOutcome::Cancelled);

    EXPECT_EQ(progress_.shown, Names{"stuck.ogf"});
    EXPECT_EQ(progress_.hidden, 1);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(EntryNames(destination_), Names{});
    // No process has the pipe open for reading any more: the converter is gone.
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    const int error = errno;
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(error, ENXIO);
}

TEST_F(SmdExportTest, NothingHappensWithoutAModelOrAFolder) {
    // With no model open, no folder is asked for, so the answer `ExportTo` queued is never taken.
    EXPECT_EQ(ExportTo(destination_).outcome, ExportOutcome::NotRun);
    EXPECT_TRUE(ui_.dialogTitles.empty()) << "no model open: no folder asked";

    OpenModel(ogf::test::WriteModel(ogf::test::MakeSampleModel()));
    // The unused answer from the first call is dropped, so the cancelled answer is the one the
    // second click takes.
    ui_.folderAnswers.clear();
    ui_.folderAnswers.push_back(std::nullopt);
    EXPECT_EQ(export_.SMD1Click().outcome, ExportOutcome::NotRun);
    EXPECT_EQ(ui_.dialogTitles.size(), 1u);
    EXPECT_TRUE(progress_.shown.empty());
    // A cancelled folder dialog stops the export before the converter runs: its output folder is
    // never made.
    EXPECT_FALSE(fs::exists(smd_));
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(SmdExportTest, AFailedCopyKeepsTheFilesForTheNextExport) {
    const ogf::test::Buffer model = ogf::test::WriteModel(ogf::test::MakeSampleModel());
    OpenModel(model);

    // A destination that does not exist makes the copy fail. The message names the converted file,
    // which stays in the output folder.
    EXPECT_EQ(ExportTo(root_.path() / "gone").outcome, ExportOutcome::CopyFailed);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find((smd_ / "reference.smd").string()), std::string::npos)
        << ui_.messages[0].text;
    EXPECT_EQ(EntryNames(smd_), (Names{"idle.smd", "reference.smd", "wave.smd"}));

    // A later export into a real folder delivers the same content and empties the output folder.
    EXPECT_EQ(ExportTo(destination_).outcome, ExportOutcome::Exported);
    EXPECT_EQ(ReadFolder(destination_), ConvertDirectly(model).files);
    EXPECT_EQ(EntryNames(smd_), Names{});
}

TEST_F(SmdExportTest, LongProgramAndDestinationPaths) {
    // Five 70-character components push both paths past 350 characters. Cyrillic names below check
    // non-ASCII paths.
    fs::path program = root_.path();
    fs::path destination = root_.path();
    for (int i = 0; i < 5; ++i) {
        program /= std::string(70, static_cast<char>('a' + i));
        destination /= std::string(70, static_cast<char>('k' + i));
    }
    program /= "Программа";
    MakeProgramFolder(program);
    fs::create_directories(destination);
    // A separate state and exporter for the long program folder, sharing this fixture's UI and
    // progress fakes.
    ViewerState state(program);
    SmdExport longExport(state, ui_, progress_);
    const ogf::test::Buffer model = ogf::test::WriteModel(ogf::test::MakeSampleModel());
    OpenModel(state, model, (destination / "модель.ogf").string());

    ui_.folderAnswers.push_back(destination.string());
    EXPECT_EQ(longExport.SMD1Click().outcome, ExportOutcome::Exported);

    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(progress_.shown, Names{"модель.ogf"});
    EXPECT_EQ(ReadFolder(destination), ConvertDirectly(model).files);
}

}  // namespace
}  // namespace kestrel
