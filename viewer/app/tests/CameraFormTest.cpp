// The main window's camera, input, camera file, screenshot, clipboard and tray commands, driven
// through the window as a user would (GL: runs under an X server).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "viewer/app/ClipboardCopy.h"
#include "viewer/app/ElidingLabel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/Tray.h"
#include "viewer/core/camera/CameraFile.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/model/tests/ModelTestSupport.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

// Each test gets a temporary folder holding a config file and the language files, a ViewerState
// rooted there, and a main window that is already shown. The window's dialogs and messages go to
// ui_ instead of the screen, fade-out is off, and the decimal separator is fixed to '.'.
class CameraForm : public ::testing::Test {
  protected:
    void SetUp() override {
        // With a textures folder named, start-up shows no "textures folder not set" message, so
        // ui_.messages starts empty; the message counts asserted below depend on that.
        tmp_.Write("config.cfg", "[settings]\ntextures=/t/\n");
        std::filesystem::copy(KESTREL_LNG_SOURCE_DIR, folder_ / "lng");  // start-up relabels
        // The window is built from *state_, so state_ must exist first and must outlive form_;
        // TearDown keeps that order.
        state_ = std::make_unique<ViewerState>(folder_);
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        options.decimalSeparator = '.';
        form_ = std::make_unique<TMainForm>(*state_, options);
        form_->show();
        // An ASSERT in SetUp stops the test here. The tests below click the window and grab its
        // frames, so they never run against a window that was not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get(), testing::kWaitLimitMs))
            << "the main window was not shown within " << testing::kWaitLimitMs << " ms";
        testing::KeepGlDriverLoaded();
    }
    // Makes the main window the active one (keyboard shortcuts and focus need it). The test runs on
    // an X server of its own, so no other process's window can take the activation back.
    void Activate() {
        QApplication::setActiveWindow(form_.get());
        form_->activateWindow();
        // A failed ASSERT inside this void helper returns only from Activate, not from the test.
        // The caller goes on, with the failure already recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get(), testing::kWaitLimitMs))
            << "the main window did not become the active window within " << testing::kWaitLimitMs
            << " ms";
    }
    void TearDown() override {
        // The window goes before the state it was built from.
        form_.reset();
        state_.reset();
    }

    // Looks up a child by object name. A missing child adds a non-fatal failure naming it and
    // returns null, so callers that dereference the result depend on the control existing.
    template <class T>
    T* Find(const char* name) {
        T* c = form_->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    TCameraState& Camera() { return state_->CameraState; }
    RenderPanel* Panel() { return form_->Panel(); }
    // One frame drawn now (a model frame while ModelLoaded is set).
    QImage Frame() { return Panel()->grabFramebuffer(); }

    test::TempFolder tmp_;
    // tmp_ is declared before folder_, so the folder already exists when this initializer reads
    // its path.
    std::filesystem::path folder_ = tmp_.path();
    // Records the dialogs asked for and the messages shown, in order; the tests assert against
    // these lists.
    testing::RecordingUiPort ui_;
    std::unique_ptr<ViewerState> state_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(CameraForm, CtrlDAndTheCameraCommandsSetTheirValues) {
    // The Ctrl+D shortcut reaches the window only while it is the active window.
    Activate();
    Camera().PanX = 3;
    Camera().CameraYaw = 40;
    Camera().CameraLift = 1;
    QTest::keyClick(form_.get(), Qt::Key_D, Qt::ControlModifier);
    // Ctrl+D sets zoom back to 5 and clears pan, yaw and lift, whatever they held before.
    EXPECT_EQ(Camera().Zoom, 5);
    EXPECT_EQ(Camera().PanX, 0);
    EXPECT_EQ(Camera().CameraYaw, 0);
    EXPECT_EQ(Camera().CameraLift, 0);

    Find<QAction>("defZoom1")->trigger();
    EXPECT_EQ(Camera().Zoom, 1.5f);
    Camera().PanX = Camera().PanZ = 2;
    Find<QAction>("toCenter1")->trigger();
    EXPECT_EQ(Camera().PanX, 0);
    EXPECT_EQ(Camera().PanZ, 0);

    // The inertia box sets the step of the arrow buttons: 15 degrees per click here.
    Find<QSpinBox>("cam_inert")->setValue(15);
    const struct {
        const char* button;
        float yaw, pitch;
    } steps[] = {{"bUp", 0, 15},   {"bUp", 0, 30},     {"bDown", 0, 15}, {"bRight", 15, 15},
                 {"bLeft", 0, 15}, {"bLeft", -15, 15}, {"bTop", 0, 0}};
    for (const auto& s : steps) {
        Find<QToolButton>(s.button)->click();
        EXPECT_EQ(Camera().CameraYaw, s.yaw) << s.button;
        EXPECT_EQ(Camera().CameraPitch, s.pitch) << s.button;
    }
}

TEST_F(CameraForm, DragsOverTheViewportTurnTheCameraAtTheNextModelFrame) {
    // With a model marked loaded, Frame() draws a model frame, which is when a pending drag is
    // applied to the camera.
    state_->ModelLoaded = true;
    Camera().Zoom = 1;
    QWidget* side = Find<QWidget>("PanelBar");
    // A left drag from (10,50) to (40,30) moves 30 px right and 20 px up. At Zoom 1 the next frame
    // turns this into yaw 30 and pitch 20.
    QTest::mousePress(Panel(), Qt::LeftButton, {}, QPoint(10, 50));
    QTest::mouseMove(Panel(), QPoint(40, 30));
    EXPECT_FALSE(side->isEnabled()) << "the side panel is off while the pointer moves here";
    EXPECT_EQ(Camera().CameraYaw, 0) << "the drag waits for the frame";
    // The image is discarded; the call only makes one frame happen.
    Frame();
    EXPECT_EQ(Camera().CameraYaw, 30);
    EXPECT_EQ(Camera().CameraPitch, 20);
    QTest::mouseRelease(Panel(), Qt::LeftButton, {}, QPoint(40, 30));

    // A right drag 50 px upward, from y 100 to y 50, takes zoom from 1 to 2 at the next frame.
    QTest::mousePress(Panel(), Qt::RightButton, {}, QPoint(20, 100));
    QTest::mouseMove(Panel(), QPoint(20, 50));
    Frame();
    EXPECT_FLOAT_EQ(Camera().Zoom, 2);
    // A Leave event ends the drag and turns the side panel back on. The later move to y 0
    // therefore leaves zoom at 2.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Panel(), &leave);
    EXPECT_TRUE(side->isEnabled());
    QTest::mouseMove(Panel(), QPoint(20, 0));
    Frame();
    EXPECT_FLOAT_EQ(Camera().Zoom, 2) << "leaving the panel ended the drag";

    // The viewport leaves the wheel to the window around it, which zooms.
    const auto wheel = [this](QWidget* target, Qt::KeyboardModifiers mods) {
        // One wheel notch (angle delta 120) at the panel's point (20,20). The lambda returns
        // whether the receiver accepted the event.
        QWheelEvent e(QPointF(20, 20), target->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(wheel(Panel(), Qt::NoModifier));
    EXPECT_FLOAT_EQ(Camera().Zoom, 2);
    // On the window, one notch adds 0.1 to zoom (2 → 2.1); with Ctrl held it adds 0.01 (2.1 →
    // 2.11).
    wheel(form_.get(), Qt::NoModifier);
    EXPECT_FLOAT_EQ(Camera().Zoom, 2.1f);
    wheel(form_.get(), Qt::ControlModifier);
    EXPECT_FLOAT_EQ(Camera().Zoom, 2.11f);
}

TEST_F(CameraForm, ArrowKeysMoveTheCameraWhicheverControlHasTheFocus) {
    Activate();
    ASSERT_TRUE(form_->RenderTimer().MayRender());
    auto* fov = Find<QSpinBox>("FOV_Value");
    fov->setFocus();
    // IdlePass is called by hand, so each held-key step happens exactly where the test asks for
    // it.
    form_->RenderTimer().IdlePass();
    EXPECT_EQ(Camera().CameraLift, 0);

    // The key goes to the spin box that has focus. The camera still reacts to it, but only on
    // passes where a model is loaded.
    QTest::keyPress(fov, Qt::Key_Up);
    form_->RenderTimer().IdlePass();
    EXPECT_EQ(Camera().CameraLift, 0) << "no model shown: the keys do nothing";
    state_->ModelLoaded = true;
    form_->RenderTimer().IdlePass();
    // After two passes with Up held and a model loaded, lift stands at -0.1.
    form_->RenderTimer().IdlePass();
    EXPECT_FLOAT_EQ(Camera().CameraLift, -0.1f);
    EXPECT_EQ(fov->value(), 86) << "the spin edit still got its key";
    QTest::keyRelease(fov, Qt::Key_Up);
    // Releasing Up stops the lift. Holding Left for one pass turns the object by 2 and leaves lift
    // at -0.1.
    QTest::keyPress(fov, Qt::Key_Left);
    form_->RenderTimer().IdlePass();
    QTest::keyRelease(fov, Qt::Key_Left);
    form_->RenderTimer().IdlePass();
    EXPECT_FLOAT_EQ(Camera().CameraLift, -0.1f);
    EXPECT_EQ(Camera().ObjectTurnY, 2);
}

TEST_F(CameraForm, CameraPositionIsSavedAndLoadedAndFailuresShowOneMessage) {
    const std::filesystem::path file = CameraFilePath(folder_);
    // The Data folder does not exist before the save, so saving must succeed without it.
    ASSERT_FALSE(std::filesystem::exists(folder_ / "Data"));
    Camera().Zoom = 2.5f;
    Camera().ObjectTurnY = -30;
    Camera().PanZ = 0.1f;
    // N25 saves the camera and N26 loads it. The saved file is 44 bytes.
    Find<QAction>("N25")->trigger();
    EXPECT_EQ(std::filesystem::file_size(file), 44u);
    const TCameraState saved = Camera();
    Camera() = TCameraState{};
    Find<QAction>("N26")->trigger();
    // The load must restore the camera byte for byte, compared across the whole struct.
    EXPECT_EQ(std::memcmp(&Camera(), &saved, sizeof saved), 0);
    EXPECT_TRUE(ui_.messages.empty());

    std::filesystem::remove(file);
    Find<QAction>("N26")->trigger();
    EXPECT_TRUE(ui_.messages.empty()) << "no file: nothing happens";
    // With a folder where the file should be, the load and the save each fail, giving exactly two
    // error messages. The camera is left as it was.
    std::filesystem::create_directories(file);  // a folder in the file's place
    Find<QAction>("N26")->trigger();
    Find<QAction>("N25")->trigger();
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[0].caption, "Kestrel");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_NE(ui_.messages[1].text.find("cam_pos.dat"), std::string::npos);
    EXPECT_EQ(std::memcmp(&Camera(), &saved, sizeof saved), 0);
}

TEST_F(CameraForm, CameraFileWithAnUnusableValueShowsOneMessageAndKeepsTheCamera) {
    // The file holds Zoom 3 and a NaN PanX. The load rejects the whole file: zoom stays 2.5
    // instead of taking the file's 3.
    TCameraState inFile;
    inFile.Zoom = 3;
    inFile.PanX = std::numeric_limits<float>::quiet_NaN();
    SaveCameraFile(CameraFilePath(folder_), inFile);
    Camera().Zoom = 2.5f;
    Camera().ObjectTurnY = -30;
    const TCameraState before = Camera();

    Find<QAction>("N26")->trigger();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, "Kestrel");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_NE(ui_.messages[0].text.find("cam_pos.dat"), std::string::npos) << ui_.messages[0].text;
    // The message names the offending field and its value as text.
    EXPECT_NE(ui_.messages[0].text.find("PanX = nan"), std::string::npos) << ui_.messages[0].text;
    EXPECT_EQ(std::memcmp(&Camera(), &before, sizeof before), 0);
}

// The pixels of the viewport's part of a screenshot that are not the background colour.
int NonBackground(const QImage& shot, QSize panel, QRgb background) {
    // Counts pixels whose summed per-channel distance from the background exceeds 30, over the
    // full panel width and all but the last 40 rows of the panel's height. For example, against
    // silver (C0,C0,C0), a pixel of (C8,C0,C0) is 8 away and not counted, while (FF,C0,C0) is 63
    // away and counted.
    int n = 0;
    for (int y = 0; y < panel.height() - 40; ++y) {
        for (int x = 0; x < panel.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                    std::abs(qBlue(p) - qBlue(background)) >
                30) {
                ++n;
            }
        }
    }
    return n;
}

TEST_F(CameraForm, ScreenshotIsAPictureOfTheViewportWithTheModel) {
    // Screenshots are written to the current folder, so the test moves into folder_ and moves back
    // at the end.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder_.string())));
    // Axes and place marker are off, so with no model the viewport is pure background.
    state_->ViewerSettings.Show_AXES = false;
    state_->ViewerSettings.show_place = false;
    const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
    // Lists the files in folder_ whose extension matches exactly. It is called again after each
    // click so new files are seen.
    const auto shots = [this](const char* extension) {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(folder_)) {
            if (e.path().extension() == extension) found.push_back(e.path());
        }
        return found;
    };

    // No model: the background only, as BMP.
    state_->ViewerSettings.ident_format_screen = "bmp";
    Find<QPushButton>("make_screen")->click();
    ASSERT_EQ(shots(".bmp").size(), 1u);
    const QImage empty(QString::fromStdString(shots(".bmp")[0].string()), "BMP");
    const QSize panel = Panel()->size();
    // A shot is the panel's width and 29 px taller than the panel.
    ASSERT_EQ(empty.size(), QSize(panel.width(), panel.height() + 29));
    EXPECT_EQ(NonBackground(empty, panel, silver), 0);

    // The sample model, as JPEG with the quality 0 that becomes 100.
    test::FakeTextureBackend textures;
    state_->CurrentModel = std::make_unique<TOGFModel>(
        test::LoadForDrawing(KESTREL_DIST_DIR "/samples/sample.ogf", "", textures));
    ASSERT_EQ(state_->CurrentModel->MaterialCount(), 2);
    state_->ModelLoaded = true;
    Camera().Zoom = 5;
    state_->ViewerSettings.ident_format_screen = "jpeg";
    // Quality 0 is replaced by 100 before saving, and the setting itself keeps the 100.
    state_->ViewerSettings.jpeg_quality = 0;
    Find<QPushButton>("make_screen")->click();
    EXPECT_EQ(state_->ViewerSettings.jpeg_quality, 100);
    ASSERT_EQ(shots(".jpeg").size(), 1u);
    const std::filesystem::path jpeg = shots(".jpeg")[0];
    const QImage shot(QString::fromStdString(jpeg.string()), "JPEG");
    ASSERT_EQ(shot.size(), QSize(panel.width(), panel.height() + 29));
    // More than 1% of the viewport area must differ from the background.
    EXPECT_GT(NonBackground(shot, panel, silver), panel.width() * panel.height() / 100)
        << "the model covers part of the viewport";
    // The note stands beside the model and texture panels, which stay in view.
    const auto* note = form_->findChild<QLabel*>("StatusBarNote");
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->text().indexOf(QString::fromStdString(jpeg.string())), -1);
    // The path goes to the note label, not to the status bar's temporary message, which would hide
    // the panels.
    EXPECT_TRUE(form_->statusBar()->currentMessage().isEmpty());
    for (const char* panelName : {"StatusBarPanel0", "StatusBarPanel1"}) {
        EXPECT_TRUE(form_->findChild<QLabel*>(panelName)->isVisible()) << panelName;
    }
    // A note longer than its room is shortened in the middle, both ends kept, and whole as its
    // tool tip; it never widens the window.
    auto* eliding = form_->findChild<ElidingLabel*>("StatusBarNote");
    ASSERT_NE(eliding, nullptr);
    EXPECT_EQ(eliding->toolTip(), eliding->text());
    const int width = form_->width();
    // 300 'x' characters make the note too long for its room. The ".jpeg" tail lets the test check
    // that the end survives the elision.
    eliding->SetNote(eliding->text() + QString(300, 'x') + ".jpeg");
    QApplication::processEvents();
    EXPECT_EQ(form_->width(), width);
    const QString shown = eliding->ShownText();
    EXPECT_LT(shown.size(), eliding->text().size());
    // U+2026 is the ellipsis put where the middle was cut.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".jpeg")) << shown.toStdString();
    QDir::setCurrent(previous);
}

TEST_F(CameraForm, ClipboardCarriesTheModelFileAsAFileList) {
    const std::string model = (folder_ / "m.ogf").string();
    state_->CurrentModelPath = model;
    // With no model the copy command starts disabled, so it is switched on by hand.
    form_->SetCommandEnabled(Command::CopyToClipboard, true);
    Find<QAction>("N16")->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls()[0], QUrl::fromLocalFile(QString::fromStdString(model)));
    // Besides the URL list, the data carries a GNOME file-manager entry: "copy", a newline, then
    // the encoded file URL.
    EXPECT_EQ(data->data("x-special/gnome-copied-files"),
              "copy\n" + QUrl::fromLocalFile(QString::fromStdString(model)).toEncoded());

    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder_.string()));
    EXPECT_EQ(ModelFileMimeData("m.ogf")->urls().value(0),
              QUrl::fromLocalFile(QString::fromStdString(model)))
        << "a relative path is taken from the current folder";
    QDir::setCurrent(previous);
    // An empty path gives no URLs, and the GNOME entry is just "copy".
    EXPECT_TRUE(ModelFileMimeData("")->urls().isEmpty());
    EXPECT_EQ(ModelFileMimeData("")->data("x-special/gnome-copied-files"), "copy");
}

TEST_F(CameraForm, TrayHidesTheWindowUntilADoubleClickOnTheIcon) {
    TTray& tray = form_->Tray();
    // trayAvailable is swapped for a lambda, so the test chooses whether a notification area
    // exists.
    tray.trayAvailable = [] { return false; };
    Find<QAction>("N22")->trigger();
    EXPECT_TRUE(form_->isVisible()) << "no notification area: the window stays";
    EXPECT_FALSE(tray.InTray());

    tray.trayAvailable = [] { return true; };
    Find<QAction>("N22")->trigger();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(tray.InTray());
    EXPECT_EQ(tray.Icon().toolTip(), "Kestrel");
    EXPECT_FALSE(tray.Icon().icon().isNull());
    // Context and Trigger activations leave the window hidden; only DoubleClick below restores it
    // and leaves the tray.
    tray.Activated(QSystemTrayIcon::Context);
    tray.Activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form_->isVisible()) << "a right or single click does nothing";
    tray.Activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(tray.InTray());
}

}  // namespace
}  // namespace kestrel
