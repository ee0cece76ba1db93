/*
 * Tests the main window, each built from a settings file in a temporary folder of its own. They
 * cover its named actions and shortcuts, its fixed texts and layout, which commands are enabled
 * with no model, and exactly which controls each command switches. They also check the dialogs
 * each action opens, how bounds, bars and switches are read at start-up and written back on close
 * (including when writing fails), the GL state those settings set up, and when frames are drawn.
 * Each fixture test writes a config or leaves it out, builds a ViewerState on the folder and opens
 * the window with its dialogs routed to a recording port. It then checks results through the
 * controls, the GL context and the rewritten config file. Two plain tests cover how Qt file-dialog
 * filters are built from "description|pattern" texts.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "viewer/app/QtDialogs.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/tests/ControlState.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/state/Command.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

class MainForm : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the test's name and the process id, so tests and parallel runs
        // never share a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("kestrel_mainform_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(::getpid()));
        // Clears whatever an earlier run with the same name and id left behind.
        std::filesystem::remove_all(folder_);
        // The bin subfolder is where UnwritableSettingsFile… places a file it expects the window's
        // close to remove.
        std::filesystem::create_directories(folder_ / "bin");
        // The shipped language files: start-up relabels the window from lng/Russian.lng.
        std::filesystem::copy(KESTREL_LNG_SOURCE_DIR, folder_ / "lng");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before a ViewerState reads it.
    void WriteConfig(const std::string& text) { std::ofstream(folder_ / "config.cfg") << text; }
    std::string Config() const { return ProfileFile::Load(folder_ / "config.cfg").Text(); }

    // Unlike the CameraForm fixture, an unexposed window is recorded with EXPECT and the test goes
    // on. The caller owns the window, and the ViewerState passed in must outlive it.
    std::unique_ptr<TMainForm> Open(ViewerState& state) {
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        options.decimalSeparator = '.';
        auto form = std::make_unique<TMainForm>(state, options);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get(), testing::kWaitLimitMs))
            << "the main window was not shown";
        testing::KeepGlDriverLoaded();
        return form;
    }

    template <class T>
    T* Find(TMainForm& form, const char* name) {
        T* c = form.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    std::filesystem::path folder_;
    testing::RecordingUiPort ui_;
};

// A name typed without extension takes the chosen filter's.
TEST(QtFilter, SuffixOfTheChosenFilter) {
    // The suffix comes from the first pattern after "*.", with multi-part extensions such as
    // "tar.gz" kept whole. A bare "*" or no pattern at all gives an empty suffix.
    const struct {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"Windows Bitmap(*.bmp)", "bmp"},
        {"Models (*.ogf *.OGF)", "ogf"},
        {"Portable Network Graphics(*.png)", "png"},
        {"All files (*)", ""},
        {"Archives (*.tar.gz)", "tar.gz"},
        {"No patterns", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtFilterSuffix(c.filter).toStdString(), c.suffix) << c.filter;
    }
    // Every filter of the texture converter names its format.
    for (const QString& f : QtFilter("Windows Bitmap(*.bmp)|*.bmp|Jpeg(*.jpg)|*.jpg").split(";;")) {
        EXPECT_FALSE(QtFilterSuffix(f).isEmpty()) << f.toStdString();
    }
}

// The designed filter texts hold their patterns already: the dialogs show them once.
TEST(QtFilter, ShowsTheDesignedTextOnce) {
    // A description that already holds its patterns in parentheses is kept as it is, and the
    // pattern half is dropped.
    EXPECT_EQ(QtFilter("S.T.A.L.K.E.R Models(*.ogf)|*.ogf"), "S.T.A.L.K.E.R Models(*.ogf)");
    EXPECT_EQ(QtFilter("Text File(*.txt)|*.txt"), "Text File(*.txt)");
    EXPECT_EQ(QtFilter("Windows Bitmap(*.bmp)|*.bmp|Jpeg(*.jpg)|*.jpg"),
              "Windows Bitmap(*.bmp);;Jpeg(*.jpg)");
    // A description without its patterns gets them appended, as Qt needs them.
    EXPECT_EQ(QtFilter("Models|*.ogf;*.OGF"), "Models (*.ogf *.OGF)");
}

// The keys users press: each command under the component name that language files address, with
// its shortcut (an empty one where it has no key). Captions are compared with the language files by
// MainFormLanguageGlTest.
TEST_F(MainForm, EveryActionUnderItsNameWithItsShortcut) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    const struct {
        const char* name;
        const char* shortcut;
    } actions[] = {
        {"File1", ""},
        {"OpenModel", "Ctrl+O"},
        {"N1", ""},
        {"SMD1", ""},
        {"OBJ1", ""},
        {"GLTF1", ""},
        {"ExportFolder1", ""},
        {"FolderSMD1", ""},
        {"FolderOBJ1", ""},
        {"FolderGLTF1", ""},
        {"N17", "Ctrl+R"},
        {"N16", ""},
        {"exit1", "Ctrl+X"},
        {"View1", ""},
        {"FitToView1", "F"},
        {"N23", ""},
        {"toCenter1", ""},
        {"ResetCamera1", "Ctrl+D"},
        {"defZoom1", ""},
        {"N25", ""},
        {"N26", ""},
        {"nToolBar", ""},
        {"nStatusBar", ""},
        {"nFullScreen", "F12"},
        {"N22", "Ctrl+T"},
        {"N6", ""},
        {"textures1", "Ctrl+Alt+T"},
        {"meshes1", "Ctrl+Alt+M"},
        {"N7", ""},
        {"N8", ""},
        {"N13", "Ctrl+Alt+O"},
        {"N27", ""},
        {"N28", ""},
        {"N11", ""},
        {"N12", "Ctrl+B"},
        {"N20", "Ctrl+Alt+R"},
        {"N19", "Ctrl+I"},
        {"N30", ""},
        {"OpenMotion", "Ctrl+M"},
        {"MotionPlay", "Space"},
        {"MotionBack", ","},
        {"MotionForward", "."},
        {"N3", ""},
        {"N4", "F1"},
        {"N5", "F2"},
        {"back", "PgUp"},
        {"forwardb", "PgDown"},
        {"ToolButtonLight", ""},
        {"ToolButtonFog", ""},
        {"tbFitToView", ""},
        {"tbSettings", ""},
        {"tbHotKeys", ""},
    };
    // Each listed name must be a real action, not a separator, with exactly this shortcut.
    // QKeySequence("") is the empty sequence, so an action with any key fails.
    for (const auto& a : actions) {
        if (auto* action = Find<QAction>(*form, a.name)) {
            EXPECT_FALSE(action->isSeparator()) << a.name;
            EXPECT_EQ(action->shortcut(), QKeySequence(a.shortcut)) << a.name;
        }
    }
    for (const char* separator :
         {"N32", "N15", "N2", "N24", "N9", "N10", "N21", "N14", "N18", "N31"}) {
        if (auto* s = Find<QAction>(*form, separator)) {
            EXPECT_TRUE(s->isSeparator()) << separator;
        }
    }
    // These are only looked up: Find records a failure for any name the window lacks.
    for (const char* name : {"btn_load_model",
                             "close_all",
                             "make_screen",
                             "refresh_model",
                             "blend",
                             "notequal",
                             "show_only_line",
                             "Reset_Camera",
                             "FOV_Value",
                             "cam_inert",
                             "Label1",
                             "Label2",
                             "bUp",
                             "bDown",
                             "bLeft",
                             "bRight",
                             "bTop",
                             "RenderPanel",
                             "ControlBarTop",
                             "ToolBarGeneral",
                             "StatusBar",
                             "StatusBarPanel0",
                             "StatusBarPanel1"}) {
        Find<QWidget>(*form, name);
    }
}

// What no language file relabels: the texts, ranges and layout the window is built with.
TEST_F(MainForm, TextsNoLanguageFileCarriesAndThePanelLayout) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"nToolBar", "ToolBar"},
        {"nStatusBar", "StatusBar"},
        {"nFullScreen", "FullScreen"},
        {"Label1", "FOV (1 - 178)"},
        {"Reset_Camera", "Reset CAMERA"},
        {"blend", "glEnable(GL_BLEND)"},
        {"notequal", "glDepthFunc(GL_NOTEQUAL)"},
    };
    for (const auto& t : texts) {
        // Component finds the control by the name language files use. Its "text" property covers
        // actions, labels, buttons and boxes alike.
        if (QObject* c = form->Component(t.name)) {
            EXPECT_EQ(c->property("text").toString().toStdString(), t.text) << t.name;
        } else {
            ADD_FAILURE() << "no component " << t.name;
        }
    }
    EXPECT_TRUE(Find<CollapsibleSection>(*form, "mx3DSPanel1")->expanded());
    EXPECT_TRUE(Find<CollapsibleSection>(*form, "mx3DSPanelItem1")->expanded());
    EXPECT_FALSE(Find<CollapsibleSection>(*form, "mx3DSPanel2")->expanded());
    // The FOV box's maximum of 178 matches its label. The stored value 500 in OpensAtStoredBounds…
    // is clamped to it.
    EXPECT_EQ(Find<QSpinBox>(*form, "FOV_Value")->maximum(), 178);
    EXPECT_EQ(Find<QSpinBox>(*form, "cam_inert")->maximum(), 70);
    EXPECT_EQ(Find<QWidget>(*form, "PanelBar")->width(), 200);
    EXPECT_EQ(form->windowTitle(), "Kestrel");
    EXPECT_TRUE(ui_.messages.empty()) << "the textures folder is set";
    // The status text round-trips unchanged, trailing space included.
    form->SetStatusText(1, "a.dds ");
    EXPECT_EQ(form->StatusText(1), "a.dds ");
}

// With no model open nothing that acts on one is offered; what needs no model is.
TEST_F(MainForm, WithNoModelOnlyCommandsThatNeedNoneAreEnabled) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    // The export formats wait inside the export menu, which is what stays disabled.
    const std::set<Command> enabled = {Command::ExportSmd, Command::ExportObj, Command::ExportGltf};
    // Every command in kAllCommands is checked, so any command added later must be off with no
    // model unless it is added to the set above.
    for (const Command c : kAllCommands) {
        EXPECT_EQ(form->IsCommandEnabled(c), enabled.contains(c)) << CommandRoleName(c);
    }
    for (const char* name : {"OpenModel",
                             "btn_load_model",
                             "close_all",
                             "make_screen",
                             "exit1",
                             "ExportFolder1",
                             "FolderSMD1",
                             "toCenter1",
                             "ResetCamera1",
                             "defZoom1",
                             "N25",
                             "N26",
                             "N22",
                             "textures1",
                             "meshes1",
                             "N8",
                             "N13",
                             "N4",
                             "N5",
                             "ToolButtonLight",
                             "ToolButtonFog",
                             "tbSettings",
                             "tbHotKeys",
                             "bUp",
                             "Reset_Camera"}) {
        EXPECT_TRUE(testing::ControlEnabled(*form, name)) << name;
    }
    // Full screen and smoothing are shown but not offered.
    for (const char* name : {"nFullScreen", "N28"}) {
        EXPECT_FALSE(testing::ControlEnabled(*form, name)) << name;
    }
}

// A command switches every control that gives it - the menu item and its button together - and
// nothing else.
TEST_F(MainForm, ACommandSwitchesExactlyItsControls) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    // controls.at below throws for a command missing from this map, so the map must name every
    // command in kAllCommands.
    const std::map<Command, std::set<std::string>> controls = {
        {Command::ExportMenu, {"N1"}},
        {Command::ExportSmd, {"SMD1"}},
        {Command::ExportObj, {"OBJ1"}},
        {Command::ExportGltf, {"GLTF1"}},
        {Command::ReloadModel, {"N17", "refresh_model"}},
        {Command::CopyToClipboard, {"N16"}},
        {Command::ModelInfo, {"N19"}},
        {Command::ReplaceTextures, {"N20"}},
        {Command::TextureViewer, {"N12"}},
        {Command::PreviousModel, {"back"}},
        {Command::NextModel, {"forwardb"}},
        {Command::FitToView, {"FitToView1", "tbFitToView"}},
        {Command::OpenMotion, {"OpenMotion"}},
        {Command::PlayMotion, {"MotionPlay"}},
        {Command::MotionBack, {"MotionBack"}},
        {Command::MotionForward, {"MotionForward"}},
    };
    // Snapshot of the enabled flag of every named child. ControlEnabled gives false for objects
    // that are neither actions nor widgets, so those never show up as changed.
    const auto states = [&] {
        std::map<std::string, bool> on;
        for (QObject* o : form->findChildren<QObject*>()) {
            const std::string name = o->objectName().toStdString();
            if (!name.empty()) on[name] = testing::ControlEnabled(*form, name);
        }
        return on;
    };
    for (const Command c : kAllCommands) {
        SCOPED_TRACE(std::string(CommandRoleName(c)));
        // Each command is switched on and then off, comparing against the snapshot taken just
        // before. Take ReloadModel, starting disabled: switching it on changes N17 and
        // refresh_model and nothing else, and switching it off changes both back. A mapped control
        // already in the target state is left out of expected.
        for (const bool on : {true, false}) {
            const std::map<std::string, bool> before = states();
            form->SetCommandEnabled(c, on);
            EXPECT_EQ(form->IsCommandEnabled(c), on);
            std::set<std::string> changed;
            for (const auto& [name, now] : states()) {
                // before.at throws if a named child appears only after the switch.
                if (before.at(name) != now) changed.insert(name);
            }
            std::set<std::string> expected;
            for (const std::string& name : controls.at(c)) {
                if (before.at(name) != on) expected.insert(name);
            }
            EXPECT_EQ(changed, expected);
            for (const std::string& name : controls.at(c)) {
                EXPECT_EQ(testing::ControlEnabled(*form, name), on) << name;
            }
        }
    }
}

// What an action asks of the user, through the window's dialogs (all cancelled here, so nothing
// else follows).
TEST_F(MainForm, EachActionAsksForWhatItNeeds) {
    WriteConfig("[settings]\ntextures=/t/\nmeshes=/m/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    using Dialog = testing::RecordingUiPort::Dialog;
    const struct {
        const char* name;
        Dialog dialog;
    } cases[] = {
        {"OpenModel", Dialog::OpenFile},
        {"textures1", Dialog::Folder},
        {"meshes1", Dialog::Folder},
        {"N8", Dialog::Color},
    };
    for (const auto& c : cases) {
        ui_.asked.clear();
        // The recording port is given no answers, so each dialog comes back cancelled and the
        // action stops there; every action must have asked exactly once.
        if (auto* a = Find<QAction>(*form, c.name)) a->trigger();
        EXPECT_EQ(ui_.asked, std::vector<Dialog>{c.dialog}) << c.name;
    }
    // The side panel's button opens a model as the menu item does, with the same file types.
    ui_.asked.clear();
    ui_.dialogFilters.clear();
    Find<QPushButton>(*form, "btn_load_model")->click();
    Find<QAction>(*form, "OpenModel")->trigger();
    EXPECT_EQ(ui_.asked, (std::vector<Dialog>{Dialog::OpenFile, Dialog::OpenFile}));
    ASSERT_EQ(ui_.dialogFilters.size(), 2u);
    // Both routes offer identical filter text, and it includes *.ogf.
    EXPECT_EQ(ui_.dialogFilters[0], ui_.dialogFilters[1]);
    EXPECT_NE(ui_.dialogFilters[0].find("*.ogf"), std::string::npos) << ui_.dialogFilters[0];
    EXPECT_FALSE(state.ModelLoaded);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(state.ViewerSettings.textures, "/t/") << "a cancelled folder dialog changes nothing";
}

TEST_F(MainForm, FirstRunOpensAtDefaultBoundsWarnsOnceAndWritesTheFile) {
    // There is no config file at all. The one message is captioned from the Russian language file,
    // which start-up reads by default.
    ViewerState state(folder_);
    auto form = Open(state);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, "Ошибка!");
    EXPECT_EQ(form->pos(), QPoint(300, 200));
    EXPECT_EQ(form->size(), QSize(800, 600));
    EXPECT_TRUE(form->findChild<QWidget*>("ControlBarTop")->isVisible());
    EXPECT_TRUE(form->statusBar()->isVisible());
    // Closing writes the settings file. It has the default bounds in the order top, left, width,
    // height, and no [debug] section.
    form->close();
    const std::string written = Config();
    EXPECT_NE(written.find("top=200\nleft=300\nwidth=800\nheight=600\n"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("[debug]"), std::string::npos);
}

// The first message of a start-up comes before the other settings are read, yet in their language.
TEST_F(MainForm, TheNoTexturesFolderMessageIsInTheChosenLanguage) {
    // The English language file is chosen, and the message's two lines are joined by '\r'.
    WriteConfig("[settings]\nlng_file=English.lng\n");
    ViewerState state(folder_);
    auto form = Open(state);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "The textures folder is not set!\rSet it in the program settings.");
    form->close();
}

TEST_F(MainForm, OpensAtStoredBoundsAndWritesThemBackOnClose) {
    WriteConfig(
        "[settings]\ntextures=/t/\ntop=120\nleft=140\nwidth=640\nheight=480\n"
        "FOV_Value.Value=500\nblend.Checked=1\nshow_ToolBar=0\nSmoothing=0\n"
        "[debug]\nget_debug_info=1\n");
    ViewerState state(folder_);
    auto form = Open(state);
    EXPECT_EQ(form->pos(), QPoint(140, 120));
    EXPECT_EQ(form->size(), QSize(640, 480));
    // The stored FOV of 500 is clamped to the box's maximum of 178, and 178 is written back on
    // close.
    EXPECT_EQ(Find<QSpinBox>(*form, "FOV_Value")->value(), 178);
    EXPECT_TRUE(Find<QCheckBox>(*form, "blend")->isChecked());
    EXPECT_FALSE(form->findChild<QWidget*>("ControlBarTop")->isVisible());
    EXPECT_FALSE(Find<QAction>(*form, "N28")->isChecked());
    EXPECT_TRUE(state.ViewerSettings.get_debug_info);

    form->move(160, 130);
    form->resize(700, 500);
    // Lets the move and resize take effect before close reads the window's bounds.
    QApplication::processEvents();
    form->close();
    const ProfileFile written = ProfileFile::Load(folder_ / "config.cfg");
    EXPECT_EQ(written.Read("settings", "left"), "160");
    EXPECT_EQ(written.Read("settings", "top"), "130");
    EXPECT_EQ(written.Read("settings", "width"), "700");
    EXPECT_EQ(written.Read("settings", "height"), "500");
    EXPECT_EQ(written.Read("settings", "FOV_Value.Value"), "178");
    EXPECT_EQ(written.Read("settings", "show_ToolBar"), "0");
    EXPECT_EQ(written.Read("debug", "get_debug_info"), "1");
}

TEST_F(MainForm, BarsFollowTheirMenuChecks) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    auto* toolBar = Find<QAction>(*form, "nToolBar");
    auto* bar = form->findChild<QWidget*>("ControlBarTop");
    toolBar->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(toolBar->isChecked());
    toolBar->trigger();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(toolBar->isChecked());
    Find<QAction>(*form, "nStatusBar")->trigger();
    EXPECT_FALSE(form->statusBar()->isVisible());
    form->close();
    EXPECT_EQ(ProfileFile::Load(folder_ / "config.cfg").Read("settings", "show_StatusBar"), "0");
}

TEST_F(MainForm, UnwritableSettingsFileIsReportedAndTheWindowStillCloses) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    std::filesystem::remove(folder_ / "config.cfg");
    // A folder where config.cfg was makes the settings write fail.
    std::filesystem::create_directories(folder_ / "config.cfg");  // cannot be replaced by a file
    std::ofstream(folder_ / "bin" / "model.ogf") << "copy";
    // Close still succeeds and hides the window. It also removes bin/model.ogf even though the
    // settings could not be written.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find((folder_ / "config.cfg").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "bin" / "model.ogf"));
}

TEST_F(MainForm, ReadOnlySettingsFileIsKeptAndReported) {
    using std::filesystem::perms;
    WriteConfig("[settings]\ntextures=/t/\n");
    // The config file is read-only, so the window can read it at start but not rewrite it on
    // close.
    std::filesystem::permissions(folder_ / "config.cfg",
                                 perms::owner_read | perms::group_read | perms::others_read);
    ViewerState state(folder_);
    auto form = Open(state);
    EXPECT_TRUE(form->close());
    // The file keeps its original text, and one Russian-captioned message names its path.
    EXPECT_EQ(Config(), "[settings]\ntextures=/t/\n");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "Не удалось сохранить настройки в файл\r" + (folder_ / "config.cfg").string());
}

TEST_F(MainForm, TexturesFolderCommandWritesAtOnce) {
    ViewerState state(folder_);
    auto form = Open(state);
    // The folder answer has no trailing slash. The setting and the file both get one added, and
    // the file is written before any close.
    ui_.folderAnswers.push_back("/game/textures");
    Find<QAction>(*form, "textures1")->trigger();
    EXPECT_EQ(ProfileFile::Load(folder_ / "config.cfg").Read("settings", "textures"),
              "/game/textures/");
    EXPECT_EQ(state.ViewerSettings.textures, "/game/textures/");
}

TEST_F(MainForm, StartUpAppliesTheStoredSwitchesAndBackground) {
    WriteConfig(
        "[settings]\ntextures=/t/\nblend.Checked=1\nnotequal.Checked=1\nSmoothing=0\n"
        "FOV_Value.Value=60\n[Colors]\nbk_color=$00646464\n");
    ViewerState state(folder_);
    auto form = Open(state);
    RenderPanel* panel = form->Panel();
    // glIsEnabled reads the current context, so each query runs inside the panel's context.
    const auto enabled = [panel](GLenum cap) {
        bool on = false;
        panel->WithContext([&] { on = glIsEnabled(cap) == GL_TRUE; });
        return on;
    };
    // bk_color $00646464 gives a grey background pixel of 0x646464.
    EXPECT_EQ(panel->grabFramebuffer().pixel(10, 10) & 0xFFFFFF, 0x646464u);
    EXPECT_TRUE(enabled(GL_BLEND));
    EXPECT_FALSE(enabled(GL_POLYGON_SMOOTH));
    EXPECT_TRUE(enabled(GL_DEPTH_TEST));
    GLint depth = 0;
    GLfloat projection[16] = {};
    panel->WithContext([&] {
        glGetIntegerv(GL_DEPTH_FUNC, &depth);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
    });
    EXPECT_EQ(depth, GL_NOTEQUAL);
    // With FOV 60, element 5 of a perspective projection is cot(30°), about 1.732.
    EXPECT_NEAR(projection[5], 1.0 / std::tan(30.0 * M_PI / 180.0), 1e-4) << "field of view 60";

    Find<QCheckBox>(*form, "blend")->setChecked(false);
    EXPECT_FALSE(enabled(GL_BLEND));
    Find<QAction>(*form, "ToolButtonLight")->trigger();
    EXPECT_TRUE(enabled(GL_LIGHTING));
    Find<QAction>(*form, "ToolButtonFog")->trigger();
    EXPECT_TRUE(enabled(GL_FOG));
    Find<QAction>(*form, "ToolButtonFog")->trigger();
    EXPECT_FALSE(enabled(GL_FOG));

    // nullopt stands for a cancelled colour dialog.
    ui_.colorAnswers.push_back(std::nullopt);
    Find<QAction>(*form, "N8")->trigger();
    EXPECT_EQ(state.ViewerSettings.bk_color, 0x00646464u) << "a cancelled dialog changes nothing";
    EXPECT_EQ(ui_.colorsShown, std::vector<std::uint32_t>{0x00646464u}) << "opens at the colour";
    // The stored value 0x00FF0000 is blue: bk_rgb.b becomes 1, the drawn pixel reads 0x0000FF, and
    // the config gets the name clBlue.
    ui_.colorAnswers.push_back(0x00FF0000u);
    Find<QAction>(*form, "N8")->trigger();
    EXPECT_EQ(state.ViewerSettings.bk_color, 0x00FF0000u);
    EXPECT_FLOAT_EQ(state.ViewerSettings.bk_rgb.b, 1.0f);
    EXPECT_EQ(panel->grabFramebuffer().pixel(10, 10) & 0xFFFFFF, 0x0000FFu);
    form->close();
    EXPECT_EQ(ProfileFile::Load(folder_ / "config.cfg").Read("Colors", "bk_color"), "clBlue");
}

TEST_F(MainForm, SmoothingIsOnByDefault) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    bool smooth = false, blend = false;
    form->Panel()->WithContext([&] {
        smooth = glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE;
        blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    });
    EXPECT_TRUE(smooth);
    // Line smoothing is on, and blending with it, though the blend box stays unchecked.
    EXPECT_TRUE(blend) << "smoothing switches blending on whatever the box says";
    EXPECT_FALSE(Find<QCheckBox>(*form, "blend")->isChecked());
}

TEST_F(MainForm, FramesAreDrawnWhenSomethingChangedAndNotWhileMinimised) {
    // With get_debug_info set, the caption shows the measured frame rate.
    WriteConfig("[settings]\ntextures=/t/\n[debug]\nget_debug_info=1\n");
    ViewerState state(folder_);
    auto form = Open(state);
    EXPECT_TRUE(form->RenderTimer().MayRender());
    EXPECT_EQ(form->RenderTimer().FPS(), 100);
    const auto idle = [&] {
        // Waits until the window's idle passes have stopped running.
        return QTest::qWaitFor([&] { return !form->IdlePassesRunning(); }, testing::kWaitLimitMs);
    };
    const auto drawnAfter = [&](std::int64_t frames) {
        // Waits until the frame count passes the given one.
        return QTest::qWaitFor([&] { return form->FramesDrawn() > frames; }, testing::kWaitLimitMs);
    };

    // A change announced: a frame shows it, with the frame rate in the caption.
    std::int64_t frames = form->FramesDrawn();
    state.ModelLoaded = true;
    state.CameraState.Zoom = 1.0f;
    form->RequestFrame();
    EXPECT_TRUE(drawnAfter(frames)) << "the change was never drawn";
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->windowTitle().startsWith("Kestrel - [FPS="); },
                                testing::kWaitLimitMs))
        << "the title never showed the frame rate: " << form->windowTitle().toStdString();
    EXPECT_TRUE(idle()) << "the idle passes went on after the frame was drawn";

    // Nothing changes: a measuring second closes without a frame and the caption falls to 0.
    frames = form->FramesDrawn();
    // The start of the current measuring window, so the wait below can see a new window begin.
    const std::int64_t windowAtRest = form->FrameRate().FrameWindowStart;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return form->FrameRate().FrameWindowStart != windowAtRest &&
                   form->FrameRate().MeasuredFPS == 0 && form->windowTitle() == "Kestrel - [FPS=0]";
        },
        testing::kWaitLimitMs))
        << "frames went on while nothing changed: " << form->windowTitle().toStdString();
    EXPECT_EQ(form->FramesDrawn(), frames);
    EXPECT_FALSE(form->IdlePassesRunning());

    // Input in the viewport may change the camera: it asks for a frame of its own.
    QTest::mouseClick(form->Panel(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(drawnAfter(frames)) << "a click in the viewport drew no frame";
    EXPECT_TRUE(idle());

    // Minimised: a change waits, and is drawn when the window comes back.
    form->showMinimized();
    EXPECT_TRUE(idle()) << "the idle passes did not stop when the window was minimised";
    QApplication::processEvents();
    // Delivers posted work, such as the minimise's own repaint, before the frame count is taken.
    QApplication::sendPostedEvents();
    frames = form->FramesDrawn();
    const float measured = form->FrameRate().MeasuredFPS;
    form->RequestFrame();
    // Ten rounds give any queued frame every chance to draw. While the window is minimised none
    // may, and the measured rate must stay as it was.
    for (int round = 0; round < 10; ++round) QApplication::processEvents();
    EXPECT_FALSE(form->IdlePassesRunning());
    EXPECT_EQ(form->FramesDrawn(), frames) << "no frames while minimised";
    EXPECT_EQ(form->FrameRate().MeasuredFPS, measured);
    form->showNormal();
    EXPECT_TRUE(drawnAfter(frames)) << "the window came back without a frame";
}

}  // namespace
}  // namespace kestrel
