// The ways a model comes into the main window: the command line, a drop, the open dialog, next,
// previous, reload and close-all, with the window's commands enabled as a model comes and goes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "viewer/app/TMainForm.h"
#include "viewer/core/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/model/tests/gl/ImageCompare.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = KESTREL_DIST_DIR "/samples";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ModelOpeningForm : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(program_);
        fs::create_directories(program_ / "bin");
        fs::create_directories(program_ / "My Models");
        fs::copy(KESTREL_LNG_SOURCE_DIR, program_ / "lng");  // start-up relabels from lng/
        // The picture holds the model alone: no axes, no grid.
        std::ofstream(program_ / "config.cfg")
            << "[settings]\ntextures=" << (kSamples / "textures").string()
            << "/\nShow_AXES=0\nshow_place=0\n";
        ASSERT_TRUE(fs::exists(kSamples / "sample.ogf"));
        for (const char* name : {"a.ogf", "b.ogf", "MODEL.OGF"}) {
            fs::copy_file(kSamples / "sample.ogf", program_ / "My Models" / name);
        }
    }
    void TearDown() override {
        form_.reset();
        fs::remove_all(program_);
    }

    TMainForm& Open(std::vector<std::string> parameters = {}, QSize panel = {}) {
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        options.decimalSeparator = '.';
        options.parameters = std::move(parameters);
        form_ = std::make_unique<TMainForm>(state_, options);
        if (panel.isValid()) form_->Panel()->setFixedSize(panel);
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get(), testing::kWaitLimitMs))
            << "the main window was not shown";
        testing::KeepGlDriverLoaded();
        return *form_;
    }
    std::string Model(const char* name) const { return (program_ / "My Models" / name).string(); }

    fs::path program_ =
        fs::temp_directory_path() /
        ("kestrel_opening_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    ViewerState state_{program_};
    testing::RecordingUiPort ui_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(ModelOpeningForm, AModelNamedOnTheCommandLineOpensTexturedOnceTheViewportExists) {
    // A path with a space given without quotes arrives as two parameters.
    const std::string path = Model("a.ogf");
    const std::size_t space = path.find(' ');
    TMainForm& form = Open({path.substr(0, space), path.substr(space + 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs))
        << "the model named on the command line was not loaded";

    EXPECT_EQ(state_.CurrentModelPath, path);
    EXPECT_EQ(form.StatusText(0), "Model: a.ogf");
    EXPECT_EQ(form.StatusText(1), "body.dds head.dds ");
    ASSERT_EQ(state_.CurrentModel->MaterialCount(), 2);
    EXPECT_NE(state_.CurrentModel->Materials[0].Texture, 0u);
    EXPECT_NE(state_.CurrentModel->Materials[1].Texture, 0u);
    EXPECT_EQ(ReadAll(program_ / "bin" / "model.ogf"), ReadAll(path));
    for (const char* c :
         {"N1", "refresh_model", "N16", "N17", "N19", "N20", "back", "forwardb", "N12", "SMD1"}) {
        EXPECT_TRUE(form.IsCommandEnabled(c)) << c;
    }
    for (const auto& m : ui_.messages) ADD_FAILURE() << m.caption << ": " << m.text;
}

TEST_F(ModelOpeningForm, TheSampleThroughTheProgramsFrameMatchesItsBaseline) {
    TMainForm& form = Open({Model("a.ogf")}, QSize(240, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs))
        << "the model named on the command line was not loaded";
    state_.CameraState.Zoom = 5.0f;  // as "def Camera" leaves it
    const QImage picture = form.Panel()->grabFramebuffer();
    ASSERT_EQ(picture.size(), QSize(240, 240));
    test::ExpectMatchesBaseline(picture, KESTREL_APP_TEST_DATA "/sample_frame.png");
}

TEST_F(ModelOpeningForm, DropNextPreviousReloadAndCloseAll) {
    TMainForm& form = Open();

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
    QTest::mouseClick(closeAll, Qt::LeftButton);
    EXPECT_FALSE(state_.ModelLoaded);
    for (const char* c :
         {"N1", "refresh_model", "N16", "N17", "N19", "N20", "back", "forwardb", "N12"}) {
        EXPECT_FALSE(form.IsCommandEnabled(c)) << c;
    }
    EXPECT_EQ(form.StatusText(0), "");

    ui_.openFileAnswers = {Model("a.ogf")};
    click("OpenModel");
    EXPECT_EQ(state_.CurrentModelPath, Model("a.ogf"));
    EXPECT_TRUE(state_.ModelLoaded);
    EXPECT_EQ(state_.LoadModelFileName, Model("a.ogf"));
}

}  // namespace
}  // namespace kestrel
