// The Animation section of the side panel and the Animation menu, driven through their widgets
// and actions; the motion clock is the test's own, moved by hand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "ogf_writer/OgfWriter.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/anim/testing/MotionFixtures.h"
#include "viewer/app/AnimationPanel.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/tests/ControlState.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
namespace ot = ogf::test;

// Whether a button shows the style's standard icon (compared as pictures: each request of a
// standard icon makes a new one).
bool ShowsIcon(const QAbstractButton& button, QStyle::StandardPixmap which) {
    const QSize size(16, 16);
    return button.icon().pixmap(size).toImage() ==
           button.style()->standardIcon(which).pixmap(size).toImage();
}

class AnimationForm : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(program_);
        fs::create_directories(program_ / "bin");
        fs::create_directories(program_ / "models");
        fs::copy(KESTREL_LNG_SOURCE_DIR, program_ / "lng");  // start-up relabels from lng/
        std::ofstream(program_ / "config.cfg") << "[settings]\ntextures=/none/\n";
        ot::SaveFile(program_ / "models" / "arm.ogf", ot::WriteModel(testing::ArmModel()));
        ot::SaveFile(program_ / "models" / "extra.omf",
                     testing::MotionFile({"root", "arm"}, {testing::ArmMotion("bow", 45, 4)}));
        ot::SaveFile(program_ / "models" / "unfit.omf",
                     testing::MotionFile({"root", "leg"}, {testing::ArmMotion("kick", 45, 4)}));
    }
    void TearDown() override {
        form_.reset();
        fs::remove_all(program_);
    }

    TMainForm& Open(const std::string& model) {
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        options.decimalSeparator = '.';
        options.parameters = {model};
        options.motionClock = [this] { return clock_; };
        form_ = std::make_unique<TMainForm>(state_, options);
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get(), testing::kWaitLimitMs));
        testing::KeepGlDriverLoaded();
        EXPECT_TRUE(QTest::qWaitFor([&] { return state_.ModelLoaded; }, testing::kWaitLimitMs))
            << "the model was not opened";
        return *form_;
    }
    std::string Path(const char* name) const { return (program_ / "models" / name).string(); }
    QAction* Action(const char* name) const {
        return qobject_cast<QAction*>(form_->Component(name));
    }
    std::uint32_t Frame() const { return state_.Animation->Play().Frame(); }

    fs::path program_ =
        fs::temp_directory_path() /
        ("kestrel_animation_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    ViewerState state_{program_};
    testing::RecordingUiPort ui_;
    std::unique_ptr<TMainForm> form_;
    double clock_ = 100.0;
};

TEST_F(AnimationForm, PanelListsPlaysAndStepsTheMotions) {
    TMainForm& form = Open(Path("arm.ogf"));
    AnimationPanel& panel = *form.Animation();
    ASSERT_NE(state_.Animation, nullptr);
    EXPECT_TRUE(form.findChild<CollapsibleSection*>("mx3DSPanelAnim")->expanded());
    ASSERT_EQ(panel.motionList->topLevelItemCount(), 2);
    EXPECT_EQ(panel.motionList->topLevelItem(0)->text(0), "raise");
    EXPECT_EQ(panel.motionList->topLevelItem(0)->text(1), "3");
    EXPECT_EQ(panel.motionList->topLevelItem(1)->text(0), "still");
    EXPECT_EQ(state_.Animation->Current(), -1) << "the bind pose until a motion is chosen";
    EXPECT_FALSE(panel.motionPlay->isEnabled());
    for (const char* c : {"OpenMotion", "MotionPlay", "MotionBack", "MotionForward"}) {
        EXPECT_TRUE(testing::ControlEnabled(form, c)) << c;
    }
    EXPECT_EQ(Action("MotionPlay")->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(Action("MotionBack")->shortcut(), QKeySequence(Qt::Key_Comma));
    EXPECT_EQ(Action("MotionForward")->shortcut(), QKeySequence(Qt::Key_Period));

    panel.motionList->setCurrentItem(panel.motionList->topLevelItem(0));
    EXPECT_EQ(state_.Animation->Current(), 0);
    EXPECT_EQ(panel.motionFrame->maximum(), 2);
    EXPECT_EQ(panel.motionFrameNumber->text(), "1 / 3");

    // Playing: the clock moves 2.5 frames of real time and the frame follows at the next frame
    // drawn; the panel shows it.
    panel.motionPlay->click();
    ASSERT_TRUE(state_.Animation->Play().Playing());
    const std::int64_t drawn = form.FramesDrawn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FramesDrawn() > drawn; }, testing::kWaitLimitMs));
    clock_ += 2.5 / 30;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame() == 2; }, testing::kWaitLimitMs))
        << "frame " << Frame();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel.motionFrame->value() == 2; }, testing::kWaitLimitMs));
    EXPECT_EQ(panel.motionFrameNumber->text(), "3 / 3");
    // Twice the speed: one more frame of real time is two frames, round to frame 1.
    panel.motionSpeed->setValue(2.0);
    EXPECT_EQ(state_.Animation->Play().Speed(), 2.0f);
    clock_ += 1.0 / 30;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame() == 1; }, testing::kWaitLimitMs))
        << "frame " << Frame();

    // Space pauses; "," and "." step one frame and wrap while looping.
    Action("MotionPlay")->trigger();
    EXPECT_FALSE(state_.Animation->Play().Playing());
    EXPECT_FALSE(panel.motionPlay->isChecked());
    Action("MotionForward")->trigger();
    EXPECT_EQ(Frame(), 2u);
    Action("MotionForward")->trigger();
    EXPECT_EQ(Frame(), 0u);
    Action("MotionBack")->trigger();
    EXPECT_EQ(Frame(), 2u);
    EXPECT_EQ(panel.motionFrame->value(), 2);
    panel.motionLoop->setChecked(false);
    Action("MotionForward")->trigger();
    EXPECT_EQ(Frame(), 2u) << "without loop the last frame stays";
    panel.motionFrame->setValue(1);
    EXPECT_EQ(Frame(), 1u);

    // At rest nothing is drawn: the idle passes stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IdlePassesRunning(); }, testing::kWaitLimitMs));

    panel.motionShowBones->setChecked(true);
    EXPECT_TRUE(state_.ShowBones);
    for (const auto& m : ui_.messages) ADD_FAILURE() << m.caption << ": " << m.text;
}

TEST_F(AnimationForm, MotionFilesOpenThroughTheMenuAndUnfitOnesChangeNothing) {
    TMainForm& form = Open(Path("arm.ogf"));
    AnimationPanel& panel = *form.Animation();
    ui_.openFileAnswers.push_back(Path("unfit.omf"));
    Action("OpenMotion")->trigger();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find("unfit.omf"), std::string::npos);
    EXPECT_EQ(panel.motionList->topLevelItemCount(), 2);

    ui_.openFileAnswers.push_back(Path("extra.omf"));
    Action("OpenMotion")->trigger();
    EXPECT_EQ(ui_.messages.size(), 1u);
    ASSERT_EQ(panel.motionList->topLevelItemCount(), 3);
    EXPECT_EQ(panel.motionList->topLevelItem(2)->text(0), "bow");
    EXPECT_EQ(panel.motionList->topLevelItem(2)->text(2), "extra.omf");
    EXPECT_EQ(panel.motionList->currentItem(), panel.motionList->topLevelItem(2));
    EXPECT_EQ(panel.motionFrameNumber->text(), "1 / 4");

    // Closing the model empties the panel and disables the motion commands.
    form.close_allClick();
    EXPECT_EQ(panel.motionList->topLevelItemCount(), 0);
    for (const char* c : {"OpenMotion", "MotionPlay", "MotionBack", "MotionForward"}) {
        EXPECT_FALSE(testing::ControlEnabled(form, c)) << c;
    }
}

// As a media player: at the end without loop, Play starts again from the first frame (the menu's
// and the button's alike); the button shows whether it plays; a typed speed past the range takes
// its end; opening motions gives the keys back to the view.
TEST_F(AnimationForm, PlaybackBehavesAsAMediaPlayer) {
    TMainForm& form = Open(Path("arm.ogf"));
    AnimationPanel& panel = *form.Animation();
    panel.motionList->setCurrentItem(panel.motionList->topLevelItem(0));
    panel.motionLoop->setChecked(false);
    const auto playToTheEnd = [&] {
        ASSERT_TRUE(state_.Animation->Play().Playing());
        EXPECT_TRUE(ShowsIcon(*panel.motionPlay, QStyle::SP_MediaPause));
        const std::int64_t drawn = form.FramesDrawn();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return form.FramesDrawn() > drawn; }, testing::kWaitLimitMs));
        clock_ += 10.0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state_.Animation->Play().Playing(); },
                                    testing::kWaitLimitMs));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !panel.motionPlay->isChecked(); }, testing::kWaitLimitMs));
        EXPECT_EQ(Frame(), 2u);
        EXPECT_EQ(panel.motionFrameNumber->text(), "3 / 3");
        EXPECT_TRUE(ShowsIcon(*panel.motionPlay, QStyle::SP_MediaPlay));
    };
    Action("MotionPlay")->trigger();
    playToTheEnd();
    Action("MotionPlay")->trigger();
    EXPECT_TRUE(state_.Animation->Play().Playing());
    EXPECT_EQ(Frame(), 0u);
    playToTheEnd();
    panel.motionPlay->click();
    EXPECT_TRUE(state_.Animation->Play().Playing());
    EXPECT_EQ(Frame(), 0u);
    EXPECT_EQ(panel.motionFrameNumber->text(), "1 / 3");

    for (const auto& [typed, speed] : {std::pair("10", 4.0), std::pair("0", 0.1)}) {
        panel.motionSpeed->setFocus();
        panel.motionSpeed->selectAll();
        QTest::keyClicks(panel.motionSpeed, typed);
        QTest::keyClick(panel.motionSpeed, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(panel.motionSpeed->value(), speed) << typed;
        EXPECT_FLOAT_EQ(state_.Animation->Play().Speed(), float(speed)) << typed;
    }

    ui_.openFileAnswers.push_back(Path("extra.omf"));
    Action("OpenMotion")->trigger();
    EXPECT_EQ(form.focusWidget(), static_cast<QWidget*>(form.Panel()));
    for (const auto& m : ui_.messages) ADD_FAILURE() << m.caption << ": " << m.text;
}

// At the first start's 800 x 600 a model with motions shows the player's controls at once: no
// scroll bar stands between the user and them.
TEST_F(AnimationForm, ThePlayersControlsShowWithoutScrollingAtTheFirstStartsSize) {
    TMainForm& form = Open(Path("arm.ogf"));
    ASSERT_EQ(form.size(), QSize(800, 600));
    const auto* scroll = form.findChild<QScrollArea*>("PanelBar");
    ASSERT_NE(scroll, nullptr);
    const QWidget* play = form.Animation();  // the whole player, its last row included
    const auto bottomInView = [&] {
        return play->mapTo(scroll->viewport(), QPoint(0, play->height())).y();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return play->isVisible() && bottomInView() > 0; },
                                testing::kWaitLimitMs));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_LE(bottomInView(), scroll->viewport()->height());
    EXPECT_TRUE(form.findChild<CollapsibleSection*>("mx3DSPanel1")->expanded())
        << "the model's own section stays open";
}

// The window keeps the size the settings give (800 x 600 on a first start) when a model with
// motions opens its section and when every section is expanded: the side panel scrolls instead.
// A size larger than the screen's room is cut to it.
TEST_F(AnimationForm, TheWindowKeepsItsSizeAndTheSidePanelScrolls) {
    TMainForm& form = Open(Path("arm.ogf"));
    EXPECT_TRUE(form.findChild<CollapsibleSection*>("mx3DSPanelAnim")->expanded());
    EXPECT_EQ(form.size(), QSize(800, 600));
    for (CollapsibleSection* section : form.findChildren<CollapsibleSection*>()) {
        section->setExpanded(true);
    }
    const auto* scroll = form.findChild<QScrollArea*>("PanelBar");
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; },
                                testing::kWaitLimitMs));
    EXPECT_EQ(form.size(), QSize(800, 600));
    // The sections keep their width; the scroll bar comes beside them.
    EXPECT_EQ(scroll->widget()->width(), 200);
    // The list's columns share its width: names and files are not cut to a few letters.
    const QTreeWidget& list = *form.Animation()->motionList;
    EXPECT_GT(list.columnWidth(0), 40);
    EXPECT_GT(list.columnWidth(2), 40);

    form_.reset();
    std::ofstream(program_ / "config.cfg")
        << "[settings]\ntextures=/none/\nwidth=20000\nheight=15000\n";
    TMainForm& large = Open(Path("arm.ogf"));
    const QSize room = large.screen()->availableGeometry().size();
    EXPECT_LE(large.width(), room.width());
    EXPECT_LE(large.height(), room.height());
    // And wholly on the screen, wherever the settings put it.
    EXPECT_TRUE(large.screen()->availableGeometry().contains(large.frameGeometry()))
        << large.frameGeometry().x() << "," << large.frameGeometry().y();
}

}  // namespace
}  // namespace kestrel
