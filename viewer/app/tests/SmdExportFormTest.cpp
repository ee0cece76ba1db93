// The SMD export from the main window, and its progress dialog: names the model, blocks the other
// windows, cancels through its button and goes away when the converter has ended.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "viewer/app/QtExportProgress.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/export/SmdExport.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/TempFolder.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

// The model name is compared through QString::fromUtf8, so a non-ASCII name must reach the label
// intact. The dialog's push button must call the cancel callback exactly once per click. After
// Hide, Dialog() is null and the owner has no QProgressDialog child left.
TEST(ExportProgress, NamesTheModelAndItsCancelButtonStopsTheConverter) {
    QWidget owner;
    QtExportProgress progress(&owner);
    int cancels = 0;

    progress.Show("модель.ogf", [&cancels] { ++cancels; });

    QProgressDialog* dialog = progress.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->labelText().contains(QString::fromUtf8("модель.ogf")))
        << dialog->labelText().toStdString();
    auto* cancelButton = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancelButton, nullptr);
    EXPECT_EQ(cancels, 0);
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);

    progress.Hide();
    EXPECT_EQ(progress.Dialog(), nullptr);
    EXPECT_EQ(owner.findChild<QProgressDialog*>(), nullptr);
}

// A second Show while a dialog is up must leave exactly one dialog under the owner, labelled with
// the newer name. Destroying the owner first must turn Dialog() to null, and the later Hide must
// then cope with nothing to hide.
TEST(ExportProgress, ANewRunReplacesTheDialogAndTheOwnerMayGoFirst) {
    auto owner = std::make_unique<QWidget>();
    QtExportProgress progress(owner.get());
    progress.Show("a.ogf", [] {});
    progress.Show("b.ogf", [] {});
    EXPECT_EQ(owner->findChildren<QProgressDialog*>().size(), 1);
    EXPECT_TRUE(progress.Dialog()->labelText().contains("b.ogf"));
    owner.reset();
    EXPECT_EQ(progress.Dialog(), nullptr);
    progress.Hide();
}

namespace fs = std::filesystem;

// The sample model and its textures come from the samples folder below the directory named by
// KESTREL_DIST_DIR.
const fs::path kSamples = KESTREL_DIST_DIR "/samples";

// Each test builds a throwaway program folder inside a temporary folder. It holds the converter, a
// copy of the lng files and a config whose textures key points at the sample textures, with the
// model copied elsewhere. ui_ records dialogs and messages instead of showing them.
class SmdExportForm : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(program_ / "bin");
        fs::copy(KESTREL_LNG_SOURCE_DIR, program_ / "lng");  // start-up relabels from lng/
        fs::create_directories(destination_);
        // The executable named by RIGBRIDGE_EXE is placed where SmdExport::ConverterPath looks
        // below the program folder, so the export runs that converter.
        fs::copy_file(RIGBRIDGE_EXE, SmdExport::ConverterPath(program_));
        fs::create_directories(model_.parent_path());
        fs::copy_file(kSamples / "sample.ogf", model_);
        std::ofstream(program_ / "config.cfg")
            << "[settings]\ntextures=" << (kSamples / "textures").string() << "/\n";
    }
    // Dialogs go to ui_, and a zero fade-out keeps windows from lingering. A window not exposed
    // within kWaitLimitMs records a failure, but the form is still returned.
    std::unique_ptr<TMainForm> Open(ViewerState& state) {
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        auto form = std::make_unique<TMainForm>(state, options);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get(), testing::kWaitLimitMs))
            << "the main window was not shown";
        testing::KeepGlDriverLoaded();
        return form;
    }

    testing::TempFolder temp_{"kestrel_export_form"};
    fs::path root_ = temp_.path();
    fs::path program_ = root_ / "Kestrel";
    fs::path destination_ = root_ / "out";
    fs::path model_ = root_ / "models" / "walker.ogf";
    testing::RecordingUiPort ui_;
};

TEST_F(SmdExportForm, AModelOpenedByADropExports) {
    ViewerState state(program_);
    auto form = Open(state);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(model_.string()))});
    // The enter event goes first, as in a real drag; the drop then loads the model before
    // sendEvent returns, which the asserts below rely on.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    ASSERT_TRUE(state.ModelLoaded);
    ASSERT_TRUE(form->IsCommandEnabled(Command::ExportSmd));
    // Messages from the load are dropped so that only those raised by the export fail the test.
    // The queued answer is taken by the folder dialog the export opens.
    ui_.messages.clear();
    ui_.folderAnswers.push_back(destination_.string());

    // The checks below assume the export, converter included, has finished by the time trigger()
    // returns.
    form->findChild<QAction*>("SMD1")->trigger();

    // Any message shown counts as a failure, and exactly one dialog, the export-folder one, may
    // have been asked.
    for (const auto& m : ui_.messages) ADD_FAILURE() << m.caption << ": " << m.text;
    EXPECT_EQ(ui_.dialogTitles,
              std::vector<std::string>{std::string(msg::kExportFolderTitle.russian)});
    for (const char* name : {"reference.smd", "idle.smd", "wave.smd"}) {
        EXPECT_TRUE(testing::ReadFile(destination_ / name).starts_with("version 1\nnodes\n"))
            << name;
    }
    // bin/smd must exist after the export and be left empty.
    EXPECT_TRUE(fs::is_empty(program_ / "bin" / "smd"));
    EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr);
    // The other exports go with the model too.
    EXPECT_TRUE(form->findChild<QAction*>("OBJ1")->isEnabled());
    EXPECT_TRUE(form->findChild<QAction*>("GLTF1")->isEnabled());
}

}  // namespace
}  // namespace kestrel
