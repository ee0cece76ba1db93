#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "viewer/core/CommandLine.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/windows/AboutWindow.h"
#include "viewer/windows/HotKeysWindow.h"

namespace kestrel {
namespace {

// The text of a main-window component in a shipped language file.
QString MainFormText(const char* file, const char* key) {
    const auto text =
        ProfileFile::Load(std::string(KESTREL_LNG_SOURCE_DIR "/") + file).Read("MainForm", key);
    EXPECT_TRUE(text.has_value()) << file << ": " << key;
    return QString::fromStdString(text.value_or(""));
}

// Each window is titled as the Russian menu item that opens it.
TEST(SmallWindows, TitledAsTheCommandThatOpensThem) {
    EXPECT_EQ(HotKeysWindow().windowTitle(), MainFormText("Russian.lng", "N5"));
    EXPECT_EQ(AboutWindow().windowTitle(), MainFormText("Russian.lng", "N4"));
}

TEST(SmallWindows, HotKeyListIsTheViewportControls) {
    HotKeysWindow w;
    const QStringList lines = w.keyList->text().split('\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "<Up>/<Down>: Move camera.X");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[9], "<Ctrl>+<M_Wheel>: Zome camera (delta)");
    EXPECT_EQ(lines[11], "<M_Wheel>: Zoom camera");
    EXPECT_GE(w.width(), 243);
    EXPECT_GE(w.height(), 199);
}

// Shown over the main window, the list adds the key of every command the owner answers, with the
// command's caption, and grows to hold them.
TEST(SmallWindows, HotKeyListAddsEveryCommandKeyOfTheOwner) {
    QWidget owner;
    // The owner's commands as the English file names them; the mnemonic's '&' is not shown.
    const QString open = MainFormText("English.lng", "OpenModel");
    const QString fit = MainFormText("English.lng", "FitToView1");
    const QString play = MainFormText("English.lng", "MotionPlay");
    const QString back = MainFormText("English.lng", "MotionBack");
    QString motions = MainFormText("English.lng", "OpenMotion");
    const struct {
        QString caption;
        QKeySequence key;
    } commands[] = {{"&" + open, QKeySequence("Ctrl+O")}, {fit, QKeySequence(Qt::Key_F)},
                    {play, QKeySequence(Qt::Key_Space)},  {back, QKeySequence(Qt::Key_Comma)},
                    {motions, QKeySequence("Ctrl+M")},    {"No key", QKeySequence()}};
    for (const auto& c : commands) {
        auto* action = new QAction(c.caption, &owner);
        action->setShortcut(c.key);
        owner.addAction(action);
    }
    auto* hotKeysCommand = new QAction("Hot &keys", &owner);
    hotKeysCommand->setObjectName("N5");
    auto* aboutCommand = new QAction("About", &owner);
    aboutCommand->setObjectName("N4");
    HotKeysWindow w(&owner);
    // The title follows the owner's command, which the language file relabels.
    EXPECT_EQ(w.windowTitle(), "Hot keys");
    EXPECT_EQ(AboutWindow(&owner).windowTitle(), "About");
    EXPECT_EQ(w.keyList->text().split('\n').size(), 12);
    const QStringList keys = w.commandKeys->text().split('\n');
    // The trailing "..." of a command that opens a window is left out.
    ASSERT_TRUE(motions.endsWith("..."));
    motions.chop(3);
    EXPECT_EQ(keys, QStringList({"Ctrl+O: " + open, "F: " + fit, "Space: " + play, ",: " + back,
                                 "Ctrl+M: " + motions}));
    EXPECT_GT(w.height(), 199);
    w.layout()->activate();
    EXPECT_GE(w.commandKeys->width(), w.commandKeys->sizeHint().width());
}

TEST(SmallWindows, AboutShowsNameVersionAndLogo) {
    AboutWindow w;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("О программе"));
    EXPECT_EQ(w.programName->text(), "Kestrel");
    // The same version as kestrel --version says.
    const std::string version = ViewerVersion().substr(std::string_view("kestrel ").size());
    EXPECT_EQ(w.versionLabel->text(), QString::fromStdString("(version " + version + ")"));
    EXPECT_EQ(w.authorsHeading->text(), "Authors:");
    EXPECT_EQ(w.authorNames->text().count('\n'), 3);  // four lines
    EXPECT_EQ(w.Logo->pixmap().size(), QSize(49, 169));
}

TEST(SmallWindows, OkClosesTheWindow) {
    HotKeysWindow hot;
    AboutWindow about;
    for (FadingDialog* w : {static_cast<FadingDialog*>(&hot), static_cast<FadingDialog*>(&about)}) {
        w->show();
        ASSERT_TRUE(w->isVisible());
        QPushButton* ok = w->findChild<QPushButton*>("Button1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->isVisible(); }, testing::kWaitLimitMs))
            << "the window did not close";
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
}

TEST(SmallWindows, FadeHidesAfterItsDuration) {
    HotKeysWindow w;
    w.setFadeDuration(200);  // as a translucent window system would do it
    w.show();
    w.accept();
    EXPECT_TRUE(w.isFading());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.isVisible(); }, testing::kWaitLimitMs))
        << "the fading window was not hidden";
    EXPECT_FALSE(w.isFading());
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);  // ready to be shown again
}

TEST(SmallWindows, CentredOverTheOwner) {
    QWidget owner;
    owner.setGeometry(100, 50, 801, 600);
    HotKeysWindow w;
    w.CentreOver(owner);
    const QRect o = owner.frameGeometry(), r = w.frameGeometry();
    EXPECT_EQ(r.left(), o.left() + (o.width() - r.width()) / 2);
    EXPECT_EQ(r.top(), o.top() + (o.height() - r.height()) / 2);
}

}  // namespace
}  // namespace kestrel
