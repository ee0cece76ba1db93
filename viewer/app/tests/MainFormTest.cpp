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

#include "viewer/app/QtDialogs.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/ProfileFile.h"
#include "viewer/core/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

class MainForm : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kestrel_mainform_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "bin");
        // The shipped language files: start-up relabels the window from lng/Russian.lng.
        std::filesystem::copy(KESTREL_LNG_SOURCE_DIR, folder_ / "lng");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void WriteConfig(const std::string& text) { std::ofstream(folder_ / "config.cfg") << text; }
    std::string Config() const { return ProfileFile::Load(folder_ / "config.cfg").Text(); }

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
    EXPECT_EQ(QtFilter("S.T.A.L.K.E.R Models(*.ogf)|*.ogf"), "S.T.A.L.K.E.R Models(*.ogf)");
    EXPECT_EQ(QtFilter("Text File(*.txt)|*.txt"), "Text File(*.txt)");
    EXPECT_EQ(QtFilter("Windows Bitmap(*.bmp)|*.bmp|Jpeg(*.jpg)|*.jpg"),
              "Windows Bitmap(*.bmp);;Jpeg(*.jpg)");
    // A description without its patterns gets them appended, as Qt needs them.
    EXPECT_EQ(QtFilter("Models|*.ogf;*.OGF"), "Models (*.ogf *.OGF)");
}

TEST_F(MainForm, EveryCommandUnderItsNameWithItsTextAndDesignedState) {
    WriteConfig("[settings]\ntextures=/t/\n");
    ViewerState state(folder_);
    auto form = Open(state);
    struct Item {
        const char* name;
        const char* text;  // caption of menu items and buttons, or nullptr
        const char* hint;  // tool tip, or nullptr
        bool enabled;
    };
    const Item actions[] = {
        {"File1", "Файл", nullptr, true},
        {"OpenModel", "Открыть", "Открыть модель", true},
        {"N1", "Экспортировать...", nullptr, false},
        {"SMD1", "в *.SMD", nullptr, true},
        {"OBJ1", "в *.OBJ", nullptr, true},
        {"GLTF1", "в *.glTF", nullptr, true},
        {"N17", "Презагрузить модель", nullptr, false},
        {"N16", "Скопировать в буфер обмена", nullptr, false},
        {"exit1", "Выход", "Выйти их программы", true},
        {"View1", "Вид", nullptr, true},
        {"N23", "Камера", nullptr, true},
        {"toCenter1", "to Center", nullptr, true},
        {"ResetCamera1", "def Camera", nullptr, true},
        {"defZoom1", "def Zoom", nullptr, true},
        {"N25", "Сохранить позицию камеры", nullptr, true},
        {"N26", "Загрузить позицию камеры", nullptr, true},
        {"nToolBar", "ToolBar", nullptr, true},
        {"nStatusBar", "StatusBar", nullptr, true},
        {"nFullScreen", "FullScreen", nullptr, false},
        {"N22", "Свернуть в трей", nullptr, true},
        {"N6", "Настройки", nullptr, true},
        {"textures1", "Указать путь к папке textures...", nullptr, true},
        {"N7", "Цвет фона...", nullptr, true},
        {"N8", "Выбрать...", nullptr, true},
        {"N13", "Доп. настройки...", nullptr, true},
        {"N27", "Рендер", nullptr, true},
        {"N28", "Сглаживание", nullptr, false},
        {"N11", "Инструменты", nullptr, true},
        {"N12", "Открыть текстуры", nullptr, false},
        {"N20", "Заменить текстуры", nullptr, false},
        {"N19", "Информация о моделе", nullptr, false},
        {"N3", "Справка", nullptr, true},
        {"N4", "О программе", nullptr, true},
        {"N5", "Горячие клавиши", nullptr, true},
        {"back", nullptr, "Предыдущая модель", false},
        {"forwardb", nullptr, "Следующая модель", false},
        {"ToolButtonLight", nullptr, "Включить освещение", true},
        {"ToolButtonFog", nullptr, "Включить туман", true},
        {"tbSettings", nullptr, "Дополнительные настройки", true},
        {"tbHotKeys", nullptr, "Горячие клавиши", true},
    };
    for (const Item& item : actions) {
        auto* a = Find<QAction>(*form, item.name);
        if (a == nullptr) continue;
        if (item.text) {
            EXPECT_EQ(a->text().toStdString(), item.text) << item.name;
        }
        if (item.hint) {
            EXPECT_EQ(a->toolTip().toStdString(), item.hint) << item.name;
        }
        EXPECT_EQ(a->isEnabled(), item.enabled) << item.name;
        EXPECT_EQ(form->IsCommandEnabled(item.name), item.enabled) << item.name;
    }
    for (const char* separator : {"N15", "N2", "N24", "N9", "N10", "N21", "N14", "N18"}) {
        if (auto* s = Find<QAction>(*form, separator)) {
            EXPECT_TRUE(s->isSeparator()) << separator;
        }
    }
    const struct {
        const char* name;
        const char* shortcut;
    } shortcuts[] = {{"OpenModel", "Ctrl+O"},
                     {"N17", "Ctrl+R"},
                     {"exit1", "Ctrl+X"},
                     {"ResetCamera1", "Ctrl+D"},
                     {"nFullScreen", "F12"},
                     {"N22", "Ctrl+T"},
                     {"textures1", "Ctrl+Alt+T"},
                     {"N13", "Ctrl+Alt+O"},
                     {"N12", "Ctrl+B"},
                     {"N20", "Ctrl+Alt+R"},
                     {"N19", "Ctrl+I"},
                     {"N4", "F1"},
                     {"N5", "F2"}};
    for (const auto& s : shortcuts) {
        if (auto* a = Find<QAction>(*form, s.name)) {
            EXPECT_EQ(a->shortcut(), QKeySequence(s.shortcut)) << s.name;
        }
    }

    const Item widgets[] = {
        {"mx3DSPanel1", "3D модель", nullptr, true},
        {"mx3DSPanelItem1", "Настройки", nullptr, true},
        {"mx3DSPanel2", "Камера", nullptr, true},
        {"btn_load_model", "Открыть .OGF модель", nullptr, true},
        {"close_all", "Закрыть все", "Закрыть текущую модель", true},
        {"make_screen", "Сделать скриншот", "Сделать скриншот текущей модели", true},
        {"refresh_model", "Перезагрузить модель", nullptr, false},
        {"blend", "glEnable(GL_BLEND)", nullptr, true},
        {"notequal", "glDepthFunc(GL_NOTEQUAL)", nullptr, true},
        {"show_only_line", "Режим отображения ребер", nullptr, true},
        {"Reset_Camera", "Reset CAMERA", nullptr, true},
        {"Label1", "FOV (1 - 178)", nullptr, true},
        {"Label2", "Шаг (1 - 70)", nullptr, true},
        {"bUp", nullptr, "Вверх", true},
        {"bDown", nullptr, "Вниз", true},
        {"bLeft", nullptr, "Влево", true},
        {"bRight", nullptr, "Вправо", true},
        {"bTop", nullptr, "Сбросить", true},
    };
    for (const Item& item : widgets) {
        auto* w = Find<QWidget>(*form, item.name);
        if (w == nullptr) continue;
        if (item.text) {
            EXPECT_EQ(w->property("text").toString().toStdString(), item.text) << item.name;
        }
        if (item.hint) {
            EXPECT_EQ(w->toolTip().toStdString(), item.hint) << item.name;
        }
        EXPECT_EQ(w->isEnabled(), item.enabled) << item.name;
    }
    EXPECT_TRUE(Find<CollapsibleSection>(*form, "mx3DSPanel1")->expanded());
    EXPECT_TRUE(Find<CollapsibleSection>(*form, "mx3DSPanelItem1")->expanded());
    EXPECT_FALSE(Find<CollapsibleSection>(*form, "mx3DSPanel2")->expanded());
    EXPECT_EQ(Find<QSpinBox>(*form, "FOV_Value")->maximum(), 178);
    EXPECT_EQ(Find<QSpinBox>(*form, "cam_inert")->maximum(), 70);
    EXPECT_EQ(Find<QWidget>(*form, "PanelBar")->width(), 200);
    for (const char* name : {"RenderPanel", "ControlBarTop", "ToolBarGeneral", "StatusBar"}) {
        Find<QWidget>(*form, name);
    }
    EXPECT_EQ(form->windowTitle(), "Kestrel");
    EXPECT_TRUE(ui_.messages.empty()) << "the textures folder is set";

    form->SetStatusText(1, "a.dds ");
    EXPECT_EQ(form->StatusText(1), "a.dds ");
    form->SetCommandEnabled("N19", true);
    EXPECT_TRUE(Find<QAction>(*form, "N19")->isEnabled());
    form->SetCommandEnabled("refresh_model", true);
    EXPECT_TRUE(Find<QPushButton>(*form, "refresh_model")->isEnabled());
}

TEST_F(MainForm, FirstRunOpensAtDefaultBoundsWarnsOnceAndWritesTheFile) {
    ViewerState state(folder_);
    auto form = Open(state);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, "Ошибка!");
    EXPECT_EQ(form->pos(), QPoint(300, 200));
    EXPECT_EQ(form->size(), QSize(800, 600));
    EXPECT_TRUE(form->findChild<QWidget*>("ControlBarTop")->isVisible());
    EXPECT_TRUE(form->statusBar()->isVisible());
    form->close();
    const std::string written = Config();
    EXPECT_NE(written.find("top=200\nleft=300\nwidth=800\nheight=600\n"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("[debug]"), std::string::npos);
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
    EXPECT_EQ(Find<QSpinBox>(*form, "FOV_Value")->value(), 178);
    EXPECT_TRUE(Find<QCheckBox>(*form, "blend")->isChecked());
    EXPECT_FALSE(form->findChild<QWidget*>("ControlBarTop")->isVisible());
    EXPECT_FALSE(Find<QAction>(*form, "N28")->isChecked());
    EXPECT_TRUE(state.ViewerSettings.get_debug_info);

    form->move(160, 130);
    form->resize(700, 500);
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
    std::filesystem::create_directories(folder_ / "config.cfg");  // cannot be replaced by a file
    std::ofstream(folder_ / "bin" / "model.ogf") << "copy";
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find((folder_ / "config.cfg").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "bin" / "model.ogf"));
}

TEST_F(MainForm, ReadOnlySettingsFileIsKeptAndReported) {
    using std::filesystem::perms;
    WriteConfig("[settings]\ntextures=/t/\n");
    std::filesystem::permissions(folder_ / "config.cfg",
                                 perms::owner_read | perms::group_read | perms::others_read);
    ViewerState state(folder_);
    auto form = Open(state);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(Config(), "[settings]\ntextures=/t/\n");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "Не удалось сохранить настройки в файл\r" + (folder_ / "config.cfg").string());
}

TEST_F(MainForm, TexturesFolderCommandWritesAtOnce) {
    ViewerState state(folder_);
    auto form = Open(state);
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
    const auto enabled = [panel](GLenum cap) {
        bool on = false;
        panel->WithContext([&] { on = glIsEnabled(cap) == GL_TRUE; });
        return on;
    };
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
    EXPECT_NEAR(projection[5], 1.0 / std::tan(30.0 * M_PI / 180.0), 1e-4) << "field of view 60";

    Find<QCheckBox>(*form, "blend")->setChecked(false);
    EXPECT_FALSE(enabled(GL_BLEND));
    Find<QAction>(*form, "ToolButtonLight")->trigger();
    EXPECT_TRUE(enabled(GL_LIGHTING));
    Find<QAction>(*form, "ToolButtonFog")->trigger();
    EXPECT_TRUE(enabled(GL_FOG));
    Find<QAction>(*form, "ToolButtonFog")->trigger();
    EXPECT_FALSE(enabled(GL_FOG));

    ui_.colorAnswers.push_back(std::nullopt);
    Find<QAction>(*form, "N8")->trigger();
    EXPECT_EQ(state.ViewerSettings.bk_color, 0x00646464u) << "a cancelled dialog changes nothing";
    EXPECT_EQ(ui_.colorsShown, std::vector<std::uint32_t>{0x00646464u}) << "opens at the colour";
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
    EXPECT_TRUE(blend) << "smoothing switches blending on whatever the box says";
    EXPECT_FALSE(Find<QCheckBox>(*form, "blend")->isChecked());
}

TEST_F(MainForm, FramesAreDrawnWhenSomethingChangedAndNotWhileMinimised) {
    WriteConfig("[settings]\ntextures=/t/\n[debug]\nget_debug_info=1\n");
    ViewerState state(folder_);
    auto form = Open(state);
    EXPECT_TRUE(form->RenderTimer().MayRender());
    EXPECT_EQ(form->RenderTimer().FPS(), 100);
    const auto idle = [&] {
        return QTest::qWaitFor([&] { return !form->IdlePassesRunning(); }, testing::kWaitLimitMs);
    };
    const auto drawnAfter = [&](std::int64_t frames) {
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
    QApplication::sendPostedEvents();
    frames = form->FramesDrawn();
    const float measured = form->FrameRate().MeasuredFPS;
    form->RequestFrame();
    for (int round = 0; round < 10; ++round) QApplication::processEvents();
    EXPECT_FALSE(form->IdlePassesRunning());
    EXPECT_EQ(form->FramesDrawn(), frames) << "no frames while minimised";
    EXPECT_EQ(form->FrameRate().MeasuredFPS, measured);
    form->showNormal();
    EXPECT_TRUE(drawnAfter(frames)) << "the window came back without a frame";
}

}  // namespace
}  // namespace kestrel
