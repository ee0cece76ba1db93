/*
 * Tests KeyboardState, which samples arrow keys from key events sent anywhere in the application
 * into a key array that changes only at Poll. Each test makes a fresh QCoreApplication, sends keys
 * to an ordinary object and counts them there, which shows the keys are observed without being
 * consumed. The tests cover the mapped keys, auto-repeat, keys it ignores, losing focus, a deleted
 * event source and the application going away.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <memory>

#include "viewer/viewport/KeyboardState.h"

namespace kestrel {
namespace {

// Any object of the program: it counts the key events that reach it.
class Control : public QObject {
  public:
    int keys = 0;
    // The event is counted, then handed to QObject::event as usual.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) ++keys;
        return QObject::event(e);
    }
};

class Keys : public ::testing::Test {
  protected:
    // A fresh application per test lets a test destroy it without affecting the others.
    void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

    void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
        QKeyEvent e(type, key, mods, QString(), repeat);
        QCoreApplication::sendEvent(&control_, &e);
    }
    void Press(int key, Qt::KeyboardModifiers mods = {}) { Send(QEvent::KeyPress, key, mods); }
    void Release(int key) { Send(QEvent::KeyRelease, key); }
    // Counts the entries that read kKeyPressed.
    static int Held(const TKeyState& s) {
        return static_cast<int>(std::count(s.begin(), s.end(), kKeyPressed));
    }

    int argc_ = 1;
    // argv must outlive the application, so it is kept in members.
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
    Control control_;
};

TEST_F(Keys, ArrowsAreSampledAtEachPollWithoutTakingThemFromTheFocusedControl) {
    KeyboardState keyboard;
    ASSERT_TRUE(keyboard.Init());
    Press(Qt::Key_Up);
    EXPECT_EQ(control_.keys, 1) << "the key still reaches the control";
    // Before the poll the state is unchanged.
    EXPECT_EQ(keyboard.KeyState()[kKeyUp], 0) << "the state changes only at a poll";
    ASSERT_TRUE(keyboard.Poll());
    EXPECT_EQ(keyboard.KeyState()[kKeyUp], kKeyPressed);

    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        std::uint8_t code;
    } keys[] = {{Qt::Key_Down, {}, kKeyDown},
                {Qt::Key_Left, {}, kKeyLeft},
                {Qt::Key_Right, {}, kKeyRight},
                {Qt::Key_Left, Qt::KeypadModifier, 0x4B},
                {Qt::Key_Up, Qt::KeypadModifier | Qt::ShiftModifier, 0x48}};
    for (const auto& k : keys) {
        Press(k.key, k.mods);
        keyboard.Poll();
        EXPECT_EQ(keyboard.KeyState()[k.code], kKeyPressed) << k.key;
        // A release sent with the same modifiers clears the same code.
        Send(QEvent::KeyRelease, k.key, k.mods);
        keyboard.Poll();
        EXPECT_EQ(keyboard.KeyState()[k.code], 0) << k.key;
    }
    // Up was pressed first and never released.
    EXPECT_EQ(Held(keyboard.KeyState()), 1) << "Up is still held";

    // Keys the viewer does not read leave the state alone.
    Press(Qt::Key_A);
    Press(Qt::Key_Control);
    keyboard.Poll();
    EXPECT_EQ(Held(keyboard.KeyState()), 1);

    // A held key repeats as release and press pairs: it stays pressed until really released.
    Send(QEvent::KeyRelease, Qt::Key_Up, {}, true);
    // The auto-repeat release leaves Up pressed.
    keyboard.Poll();
    EXPECT_EQ(keyboard.KeyState()[kKeyUp], kKeyPressed);
    Release(Qt::Key_Up);
    keyboard.Poll();
    EXPECT_EQ(Held(keyboard.KeyState()), 0);
    // 15 = Up, 5 press and release pairs, A and Control, then the repeat release and the real
    // release.
    EXPECT_EQ(control_.keys, 15);
}

TEST_F(Keys, LosingTheApplicationFocusReleasesEveryKey) {
    for (QEvent::Type lost : {QEvent::ApplicationDeactivate, QEvent::ApplicationStateChange}) {
        KeyboardState keyboard;
        ASSERT_TRUE(keyboard.Init());
        Press(Qt::Key_Left);
        Press(Qt::Key_Down);
        keyboard.Poll();
        ASSERT_EQ(Held(keyboard.KeyState()), 2);
        // Focus events go to the application object, not to the control.
        if (lost == QEvent::ApplicationDeactivate) {
            QEvent e(lost);
            QCoreApplication::sendEvent(app_.get(), &e);
        } else {
            QApplicationStateChangeEvent active(Qt::ApplicationActive);
            QCoreApplication::sendEvent(app_.get(), &active);
            keyboard.Poll();
            ASSERT_EQ(Held(keyboard.KeyState()), 2) << "becoming active releases nothing";
            QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
            QCoreApplication::sendEvent(app_.get(), &inactive);
        }
        keyboard.Poll();
        EXPECT_EQ(Held(keyboard.KeyState()), 0) << lost;
    }
}

TEST_F(Keys, ALostSourceIsSetUpAgainAndWithoutAnApplicationTheKeyboardIsLost) {
    KeyboardState keyboard;
    // Poll before Init succeeds and reports nothing held.
    EXPECT_TRUE(keyboard.Poll()) << "not set up: nothing to lose";
    ASSERT_TRUE(keyboard.Init());
    // The event source is deleted behind the keyboard's back; the next Poll makes a new one.
    delete keyboard.Source();
    EXPECT_TRUE(keyboard.Poll());
    ASSERT_NE(keyboard.Source(), nullptr);
    Press(Qt::Key_Right);
    keyboard.Poll();
    EXPECT_EQ(keyboard.KeyState()[kKeyRight], kKeyPressed);

    app_.reset();  // the application goes, and its event filters with it
    // With the application gone, Poll and Init fail; Free returns to the unset state, where Poll
    // succeeds with nothing held.
    EXPECT_FALSE(keyboard.Poll());
    EXPECT_EQ(keyboard.KeyState()[kKeyRight], kKeyPressed) << "a failed read keeps the state";
    EXPECT_FALSE(keyboard.Init());
    keyboard.Free();
    EXPECT_TRUE(keyboard.Poll());
    EXPECT_EQ(Held(keyboard.KeyState()), 0);
}

// A plain test with no fixture, so no application exists.
TEST(KeyboardState, CannotBeSetUpWithoutAnApplication) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    KeyboardState keyboard;
    EXPECT_FALSE(keyboard.Init());
}

}  // namespace
}  // namespace kestrel
