// The ways a model comes into the main window: the command line, a drop, the open dialog, next,
// previous, reload and close-all, with the window's commands enabled as a model comes and goes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ogf/Format.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/tests/ControlState.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/model/tests/gl/ImageCompare.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// The sample folder of the built distribution; `SetUp` copies its `sample.ogf` under three names
// and points `config.cfg` at its textures.
const fs::path kSamples = KESTREL_DIST_DIR "/samples";

// Reads in binary so that the bytes compare exactly, with no line-ending translation.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a program folder of its own under the temp directory. The viewer state is rooted
// there, and the window is built on that state.
class ModelOpeningForm : public ::testing::Test {
  protected:
    // The folder is cleared first because `fs::copy_file` with default options fails when the
    // target already exists, for example when a pid is reused from an earlier run.
    void SetUp() override {
        fs::remove_all(program_);
        fs::create_directories(program_ / "bin");
        fs::create_directories(program_ / "My Models");
        fs::copy(KESTREL_LNG_SOURCE_DIR, program_ / "lng");  // start-up relabels from lng/
        // The picture holds the model alone: no axes, no grid.
        std::ofstream(program_ / "config.cfg")
            << "[settings]\ntextures=" << (kSamples / "textures").string()
            << "/\nShow_AXES=0\nshow_place=0\n";
        // Stops `SetUp` before the copies below, which would otherwise throw on a missing sample.
        ASSERT_TRUE(fs::exists(kSamples / "sample.ogf"));
        // The three names sort naturally as a, b, MODEL. The drop test walks next and previous in
        // that order, and MODEL.OGF checks that an upper-case extension is accepted.
        for (const char* name : {"a.ogf", "b.ogf", "MODEL.OGF"}) {
            fs::copy_file(kSamples / "sample.ogf", program_ / "My Models" / name);
        }
    }
    // The window is destroyed while its program folder still exists; only then is the folder
    // removed.
    void TearDown() override {
        form_.reset();
        fs::remove_all(program_);
    }

    // Dialogs go to the recording port, so messages and open-file answers are recorded rather than
    // shown. When `form_` already holds a window, the new one is built before the old one is
    // destroyed, so tests call `form_.reset()` before opening again.
    TMainForm& Open(std::vector<std::string> parameters = {}, QSize panel = {}) {
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        options.decimalSeparator = '.';
        options.parameters = std::move(parameters);
        form_ = std::make_unique<TMainForm>(state_, options);
        // A default `QSize` is invalid (-1 by -1), so the panel keeps its layout size unless a
        // size is given; picture tests pass 240 by 240.
        if (panel.isValid()) form_->Panel()->setFixedSize(panel);
        form_->show();
        // `EXPECT` rather than `ASSERT`, because this helper returns a reference and a fatal
        // assertion needs a void function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get(), testing::kWaitLimitMs))
            << "the main window was not shown";
        testing::KeepGlDriverLoaded();
        return *form_;
    }
    std::string Model(const char* name) const { return (program_ / "My Models" / name).string(); }

    // The test name and the pid keep the folders of different tests and of parallel runs apart.
    // `program_` is declared before `state_` so that it is initialised first and `state_` can be
    // built on it.
    fs::path program_ =
        fs::temp_directory_path() /
        ("kestrel_opening_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    ViewerState state_{program_};
    testing::RecordingUiPort ui_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(ModelOpeningForm, AModelNamedOnTheCommandLineOpensAtStartAndIsTexturedByTheFirstFrame) {
    // A path with a space given without quotes arrives as two parameters.
    const std::string path = Model("a.ogf");
    // The only space in this path is the one in "My Models". For example, ".../My Models/a.ogf"
    // splits into ".../My" and "Models/a.ogf", the two parameters the window must join again.
    const std::size_t space = path.find(' ');
    {
        // The opening needs no GL: the model is there before the window is shown.
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        options.decimalSeparator = '.';
        options.parameters = {path.substr(0, space), path.substr(space + 1)};
        // Built without `show()`, so no GL context exists; the assertions below show the model is
        // loaded and decoded in the constructor alone.
        TMainForm hidden(state_, options);
        EXPECT_FALSE(hidden.Panel()->isValid()) << "no GL context yet";
        EXPECT_TRUE(state_.ModelLoaded);
        ASSERT_EQ(state_.CurrentModel->MaterialCount(), 2);
        EXPECT_NE(state_.CurrentModel->Materials[0].Texture, nullptr) << "decoded";
        EXPECT_EQ(state_.CurrentModel->Materials[0].GlTexture(), 0u) << "not made in GL yet";
    }
    // Cleared so that the wait below can only succeed on the second window's own load.
    state_.ModelLoaded = false;
    TMainForm& form = Open({path.substr(0, space), path.substr(space + 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs))
        << "the model named on the command line was not loaded";

    EXPECT_EQ(state_.CurrentModelPath, path);
    EXPECT_EQ(form.StatusText(0), "Model: a.ogf");
    EXPECT_EQ(form.StatusText(1), "body.dds head.dds ");
    ASSERT_EQ(state_.CurrentModel->MaterialCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return state_.CurrentModel->Materials[0].GlTexture() != 0 &&
                   state_.CurrentModel->Materials[1].GlTexture() != 0;
        },
        testing::kWaitLimitMs))
        << "the first frame makes the textures in the viewport's context";
    // Opening leaves a byte-for-byte copy of the model at `bin/model.ogf`.
    EXPECT_EQ(ReadAll(program_ / "bin" / "model.ogf"), ReadAll(path));
    // With a model loaded, every listed command is enabled, the export ones included.
    for (const char* c : {"N1", "refresh_model", "N16", "N17", "N19", "N20", "back", "forwardb",
                          "N12", "SMD1", "OBJ1", "GLTF1"}) {
        EXPECT_TRUE(testing::ControlEnabled(form, c)) << c;
    }
    // Any message the window raised counts as a failure, with its caption and text in the output.
    for (const auto& m : ui_.messages) ADD_FAILURE() << m.caption << ": " << m.text;
}

// A path with ".." steps opens under its normal form; a folder is reported as a folder.
TEST_F(ModelOpeningForm, CommandLinePathsAreNormalisedAndAFolderIsNamedAsOne) {
    Open({(program_ / "bin" / ".." / "My Models" / "." / "b.ogf").string()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs));
    EXPECT_EQ(state_.CurrentModelPath, Model("b.ogf"));
    // The model folder is kept with a trailing slash.
    EXPECT_EQ(state_.ModelFolder, (program_ / "My Models").string() + "/");
    EXPECT_TRUE(ui_.messages.empty());

    // The first window goes before the second is built; the flag is cleared so a stale true cannot
    // hide a failed load.
    form_.reset();
    state_.ModelLoaded = false;
    // A directory with a model's extension, so the extension alone cannot tell it from a file.
    fs::create_directories(program_ / "My Models" / "dir.ogf");
    Open({(program_ / "My Models" / "dir.ogf").string()});
    // Waits for the message rather than a load, since no load follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui_.messages.empty(); }, testing::kWaitLimitMs));
    EXPECT_EQ(ui_.messages[0].text, "Это папка, а не файл модели:\r" + Model("dir.ogf"));
    EXPECT_FALSE(state_.ModelLoaded);
}

TEST_F(ModelOpeningForm, TheSampleThroughTheProgramsFrameMatchesItsBaseline) {
    TMainForm& form = Open({Model("a.ogf")}, QSize(240, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs))
        << "the model named on the command line was not loaded";
    // Opening frames the model (see the next test), so the camera is set back to the fixed start
    // before the picture is taken, to match the baseline.
    state_.CameraState = TCameraState{};  // the fixed start position, as "def Camera" leaves it
    state_.CameraState.Zoom = 5.0f;
    const QImage picture = form.Panel()->grabFramebuffer();
    ASSERT_EQ(picture.size(), QSize(240, 240));
    test::ExpectMatchesBaseline(picture, KESTREL_APP_TEST_DATA "/sample_frame.png");
}

// The box around the pixels of a picture that are not the background colour.
struct Coverage {
    int pixels = 0;
    QRect box;
};
// A pixel counts when the sum of its red, green and blue differences from the background exceeds
// 30. Differences of 10, 10 and 11 make 31 and count; 10, 10 and 10 make 30 and do not. The box is
// the union of 1-by-1 rectangles, so it stays null when nothing counts.
Coverage ModelCoverage(const QImage& picture, QRgb background) {
    Coverage c;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                    std::abs(qBlue(p) - qBlue(background)) >
                30) {
                ++c.pixels;
                c.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return c;
}

// A model opens framed whole, from the command line as from next and previous; the Options
// window's choice brings back the fixed start position.
TEST_F(ModelOpeningForm, AModelOpensFramedWholeUnlessTheFixedStartIsChosen) {
    TMainForm& form = Open({Model("a.ogf")}, QSize(240, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs));
    const ColorTriple& bk = state_.ViewerSettings.bk_rgb;
    // The settings hold the background as 0–1 floats; rounding each times 255 gives the
    // framebuffer's 8-bit colour.
    const QRgb background = qRgb(qRound(bk.r * 255), qRound(bk.g * 255), qRound(bk.b * 255));
    const auto expectFramed = [&](const char* how) {
        SCOPED_TRACE(how);
        const Coverage c = ModelCoverage(form.Panel()->grabFramebuffer(), background);
        // 240 × 240 / 20 = 2880 pixels, a twentieth of the picture.
        EXPECT_GT(c.pixels, 240 * 240 / 20) << "the model fills a fair part of the picture";
        // A one-pixel margin, so a model touching any edge fails.
        EXPECT_TRUE(QRect(1, 1, 238, 238).contains(c.box)) << "the whole model inside the edges";
        // The box centre must lie within 24 pixels, a tenth of the width, of the middle at 120.
        EXPECT_NEAR(c.box.center().x(), 120, 24);
        EXPECT_NEAR(c.box.center().y(), 120, 24);
    };
    expectFramed("command line");
    // The model is panned out of view first, so the picture after next can only be framed if
    // opening reframed it.
    state_.CameraState.PanX = 60;  // the model out of view
    form.findChild<QAction*>("forwardb")->trigger();
    ASSERT_EQ(state_.CurrentModelPath, Model("b.ogf"));
    expectFramed("next");
    state_.CameraState.PanX = 60;
    form.findChild<QAction*>("back")->trigger();
    ASSERT_EQ(state_.CurrentModelPath, Model("a.ogf"));
    expectFramed("previous");

    form_.reset();
    // The same settings plus `open_framed=0`.
    std::ofstream(program_ / "config.cfg")
        << "[settings]\ntextures=" << (kSamples / "textures").string()
        << "/\nShow_AXES=0\nshow_place=0\nopen_framed=0\n";
    Open({Model("a.ogf")}, QSize(240, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs));
    TCameraState fixedStart;
    fixedStart.Zoom = 5;
    // Every byte of the camera state must equal a default state with `Zoom` 5.
    EXPECT_EQ(std::memcmp(&state_.CameraState, &fixedStart, sizeof fixedStart), 0);
}

// A model read with a damaged part left out says so in the status bar, its warning count whole
// beside its name at the first start's size, and the warnings in the panel's tool tip.
TEST_F(ModelOpeningForm, TheWarningCountShowsWholeWithTheWarningsAsToolTip) {
    // The sample's chunks, with the last byte of the bone-data chunk cut off, so reading the model
    // raises one warning.
    std::vector<ogf::test::RawChunk> chunks = ogf::test::ModelChunks(ogf::test::MakeSampleModel());
    for (ogf::test::RawChunk& c : chunks) {
        if (c.id == ogf::chunk::kBoneData) c.content.resize(c.content.size() - 1);
    }
    const fs::path damaged = program_ / "My Models" / "skeleton-stray3.ogf";
    ogf::test::SaveFile(damaged, ogf::test::JoinChunks(chunks));
    TMainForm& form = Open({damaged.string()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs));
    ASSERT_EQ(state_.CurrentModelInfo.Warnings.size(), 1u);
    const auto* panel = form.findChild<QLabel*>("StatusBarPanel0");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->text().startsWith("Model: skeleton-stray3.ogf - "))
        << panel->text().toStdString();
    // Waits until the label is wide enough for its whole text, warning count included.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()); },
        testing::kWaitLimitMs))
        << panel->width() << " pixels for " << panel->text().toStdString();
    EXPECT_TRUE(
        panel->toolTip().contains(QString::fromStdString(state_.CurrentModelInfo.Warnings[0])))
        << panel->toolTip().toStdString();
}

// "Fit to view" (menu View, key F, tool button): after the camera lost the model, the whole
// model is back in the middle of the picture, inside its edges.
TEST_F(ModelOpeningForm, FitToViewBringsTheWholeModelBackIntoTheMiddle) {
    TMainForm& form = Open({Model("a.ogf")}, QSize(240, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs))
        << "the model named on the command line was not loaded";
    for (const char* c : {"FitToView1", "tbFitToView"})
        EXPECT_TRUE(testing::ControlEnabled(form, c)) << c;
    state_.ViewerSettings.Show_AXES = false;
    state_.ViewerSettings.show_place = false;
    const ColorTriple& bk = state_.ViewerSettings.bk_rgb;
    const QRgb background = qRgb(qRound(bk.r * 255), qRound(bk.g * 255), qRound(bk.b * 255));

    state_.CameraState.Zoom = 5;
    state_.CameraState.PanX = 60;  // far to the side
    // With `PanX` at 60 no pixel differs from the background, so the fit has the whole model to
    // bring back.
    EXPECT_EQ(ModelCoverage(form.Panel()->grabFramebuffer(), background).pixels, 0);

    form.findChild<QAction*>("FitToView1")->trigger();
    // Kept so that the key F result can be compared exactly, not just roughly.
    const TCameraState fitted = state_.CameraState;
    const Coverage c = ModelCoverage(form.Panel()->grabFramebuffer(), background);
    EXPECT_GT(c.pixels, 240 * 240 / 20) << "the model fills a fair part of the picture";
    EXPECT_TRUE(QRect(1, 1, 238, 238).contains(c.box)) << "the whole model inside the edges";
    EXPECT_NEAR(c.box.center().x(), 120, 24);
    EXPECT_NEAR(c.box.center().y(), 120, 24);

    // The key F does the same whichever control has the focus.
    state_.CameraState.PanX = 60;
    // The window must be active before the key click reaches it.
    QApplication::setActiveWindow(form_.get());
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get(), testing::kWaitLimitMs));
    QTest::keyClick(form_.get(), Qt::Key_F);
    EXPECT_EQ(state_.CameraState.PanX, fitted.PanX);
    EXPECT_EQ(state_.CameraState.Zoom, fitted.Zoom);

    // With no model loaded, both fit controls are disabled.
    form.findChild<QPushButton*>("close_all")->click();
    for (const char* c : {"FitToView1", "tbFitToView"})
        EXPECT_FALSE(testing::ControlEnabled(form, c)) << c;
}

TEST_F(ModelOpeningForm, DropNextPreviousReloadAndCloseAll) {
    TMainForm& form = Open();

    // Sends the events directly to the form, so the result is settled when `sendEvent` returns.
    auto drop = [&](const std::string& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        // As a file manager drops: the drag enters the window, then drops on it.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
    };
    // A file without a model extension leaves nothing loaded.
    drop((program_ / "My Models" / "notes.txt").string());
    EXPECT_FALSE(state_.ModelLoaded);
    drop(Model("MODEL.OGF"));
    EXPECT_TRUE(state_.ModelLoaded);
    EXPECT_EQ(form.StatusText(0), "Model: MODEL.OGF");

    auto click = [&](const char* name) {
        auto* action = form.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    };
    // From MODEL.OGF the previous model is b. Two more steps back go b to a, then a to a: previous
    // stops at the first model rather than wrapping to MODEL.
    click("back");
    EXPECT_EQ(state_.CurrentModelPath, Model("b.ogf")) << "natural order: a, b, MODEL";
    click("back");
    click("back");
    EXPECT_EQ(state_.CurrentModelPath, Model("a.ogf"));
    click("forwardb");
    EXPECT_EQ(state_.CurrentModelPath, Model("b.ogf"));
    click("N17");
    EXPECT_EQ(state_.CurrentModelPath, Model("b.ogf"));
    EXPECT_TRUE(state_.ModelLoaded);

    auto* closeAll = form.findChild<QWidget*>("close_all");
    ASSERT_NE(closeAll, nullptr);
    // A real mouse click on the widget, unlike the action triggers above.
    QTest::mouseClick(closeAll, Qt::LeftButton);
    EXPECT_FALSE(state_.ModelLoaded);
    for (const char* c :
         {"N1", "refresh_model", "N16", "N17", "N19", "N20", "back", "forwardb", "N12"}) {
        EXPECT_FALSE(testing::ControlEnabled(form, c)) << c;
    }
    EXPECT_EQ(form.StatusText(0), "");

    // The recording port answers the next open-file dialog with this path.
    ui_.openFileAnswers = {Model("a.ogf")};
    click("OpenModel");
    EXPECT_EQ(state_.CurrentModelPath, Model("a.ogf"));
    EXPECT_TRUE(state_.ModelLoaded);
    EXPECT_EQ(state_.LoadModelFileName, Model("a.ogf"));
}

}  // namespace
}  // namespace kestrel
