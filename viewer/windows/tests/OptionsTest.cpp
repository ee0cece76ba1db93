/*
 * Tests OptionsWindow over the shared viewer settings and a fake ui that records messages and
 * answers colour, folder and file dialogs from queues. SetUp stores known values. Each test builds
 * a window, changes controls, then calls applyClick or clicks apply, ok or cancel, and checks what
 * reached ViewerSettings. Controls are copied into the settings only on apply or ok, and cancel
 * leaves them as they were. Language tests also relabel a fake main window's menu. Association
 * tests send the desktop entry into a temporary home folder.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "WindowTestSupport.h"
#include "viewer/windows/OptionsWindow.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Stands in for the main window: one menu that language files relabel.
class FakeMainForm : public QWidget {
  public:
    FakeMainForm() {
        auto* bar = new QMenuBar(this);
        file = bar->addMenu(QString::fromUtf8("Файл"));
        file->setObjectName("File1");
    }
    QMenu* file;
};

class OptionsTest : public testing::ProgramFolderTest {
  protected:
    // These values are the baseline the other tests compare against. For example, fog_type 3 and
    // jpeg_quality 100 are the "unchanged" values checked after a cancel (268) and after a failed
    // association (395).
    void SetUp() override {
        ProgramFolderTest::SetUp();
        TViewerSettings& s = state_->ViewerSettings;
        s.ident_format_screen = "jpeg";
        s.jpeg_quality = 100;
        s.show_place = true;
        s.Show_AXES = true;
        s.light_count = 1;
        s.fog_type = 3;
        s.plane_color = 0x00FFFFFF;
        s.axes_color = 0x00000000;
        s.open_framed = true;
        // The association tests write under home_, so a missing temporary folder stops every test
        // early.
        ASSERT_TRUE(home_.isValid());
    }
    // The association goes to a home folder of the test's own.
    void UseTestHome(OptionsWindow& w) {
        // Every folder points inside home_. The entry therefore lands where EntryFile looks:
        // home/data/applications/kestrel-ogf.desktop.
        AssociationTarget t;
        t.extension = "ogf";
        t.executable = (folder_ / "kestrel").string();
        t.dirs.home = home_.path().toStdString();
        t.dirs.dataHome = t.dirs.home + "/data";
        t.dirs.configHome = t.dirs.home + "/config";
        w.setAssociationTarget(t);
    }
    fs::path EntryFile() const {
        return fs::path(home_.path().toStdString()) / "data/applications/kestrel-ogf.desktop";
    }
    void SelectLanguage(OptionsWindow& w, const QString& name) {
        // The name must match exactly one list item, so a duplicate or absent entry fails here.
        const auto found = w.LngListBox->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w.LngListBox->setCurrentItem(found[0]);
        w.LngListBoxClick();
    }

    QTemporaryDir home_;
};

TEST_F(OptionsTest, ControlsShowTheSettings) {
    TViewerSettings& s = state_->ViewerSettings;
    s.jpeg_quality = 37;
    s.show_place = false;
    s.light_count = 3;
    s.fog_type = 2;
    OptionsWindow w(*state_, ui_);
    EXPECT_EQ(w.quality_track->value(), 37);
    EXPECT_EQ(w.qualityLabel->text(), "Quality - 37%");
    EXPECT_TRUE(w.jpegFormat->isChecked());
    EXPECT_TRUE(w.quality_track->isEnabled());
    EXPECT_FALSE(w.CBshow_place->isChecked());
    EXPECT_TRUE(w.CBshow_axes->isChecked());
    EXPECT_EQ(w.SPlight_count->value(), 3);
    // fog_type 2 is shown as GL_EXP2. FogTypeEntryAndFallback maps 1..3 to indices 0..2.
    EXPECT_EQ(w.fogType->currentText(), "GL_EXP2");
    EXPECT_EQ(w.CSplane->color(), 0x00FFFFFFu);
    EXPECT_EQ(w.PageControl->currentWidget(), w.all);
    // The two entries come from the program folder's language list. The author shows "-" until a
    // language is picked.
    EXPECT_EQ(w.LngListBox->count(), 2);
    EXPECT_EQ(w.lng_author->text(), "-");
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(OptionsTest, ScreenshotFormatAndSlider) {
    struct Case {
        const char* stored;
        bool bmp, jpeg;
        const char* applied;
    };
    // Only the exact strings "jpeg" and "bmp" check a radio button. Anything else, even "JPEG",
    // checks neither, and apply then stores "bmp". The quality slider is enabled only with jpeg.
    for (const Case& c : {Case{"jpeg", false, true, "jpeg"}, Case{"bmp", true, false, "bmp"},
                          Case{"png", false, false, "bmp"}, Case{"JPEG", false, false, "bmp"}}) {
        state_->ViewerSettings.ident_format_screen = c.stored;
        OptionsWindow w(*state_, ui_);
        EXPECT_EQ(w.bmpFormat->isChecked(), c.bmp) << c.stored;
        EXPECT_EQ(w.jpegFormat->isChecked(), c.jpeg) << c.stored;
        EXPECT_EQ(w.quality_track->isEnabled(), c.jpeg) << c.stored;
        EXPECT_TRUE(w.applyClick());
        EXPECT_EQ(state_->ViewerSettings.ident_format_screen, c.applied) << c.stored;
    }
    OptionsWindow w(*state_, ui_);
    w.jpegFormat->click();
    EXPECT_TRUE(w.quality_track->isEnabled());
    w.quality_track->setValue(37);
    EXPECT_EQ(w.qualityLabel->text(), "Quality - 37%");
    w.bmpFormat->click();
    EXPECT_FALSE(w.quality_track->isEnabled());
    w.applyClick();
    EXPECT_EQ(state_->ViewerSettings.jpeg_quality, 37);
    EXPECT_EQ(state_->ViewerSettings.ident_format_screen, "bmp");
}

TEST_F(OptionsTest, FogTypeEntryAndFallback) {
    struct Case {
        std::int32_t stored;
        int index;
        std::int32_t applied;
    };
    for (const Case& c :
         {Case{1, 0, 1}, Case{2, 1, 2}, Case{3, 2, 3}, Case{0, -1, 3}, Case{9, -1, 3}}) {
        state_->ViewerSettings.fog_type = c.stored;
        OptionsWindow w(*state_, ui_);
        EXPECT_EQ(w.fogType->currentIndex(), c.index) << c.stored;
        w.applyClick();
        EXPECT_EQ(state_->ViewerSettings.fog_type, c.applied) << c.stored;
    }
}

// The meshes folder: shown, chosen through the folder dialog (a cancelled choice keeps the field),
// stored with a trailing separator on apply; an emptied field clears it.
TEST_F(OptionsTest, MeshesFolder) {
    // Apply appends the platform's preferred separator, so the expected values are built with it.
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    state_->ViewerSettings.meshes = "/old/meshes/";
    OptionsWindow w(*state_, ui_);
    EXPECT_EQ(w.meshes_path->text(), "/old/meshes/");
    // A nullopt answer is a cancelled folder dialog, which keeps "/old/meshes/".
    ui_.folderAnswers.push_back(std::nullopt);
    w.meshes_browse->click();
    EXPECT_EQ(w.meshes_path->text(), "/old/meshes/");
    ui_.folderAnswers.push_back("/game/Meshes");
    w.meshes_browse->click();
    EXPECT_EQ(ui_.dialogTitles.back(), "Укажите путь к папке meshes:");
    EXPECT_EQ(state_->ViewerSettings.meshes, "/old/meshes/") << "nothing changes before apply";
    ASSERT_TRUE(w.applyClick());
    EXPECT_EQ(state_->ViewerSettings.meshes, "/game/Meshes" + sep);
    w.meshes_path->setText("/typed/in");
    ASSERT_TRUE(w.applyClick());
    EXPECT_EQ(state_->ViewerSettings.meshes, "/typed/in" + sep);
    // A field of only spaces counts as empty: it stores "" with no separator appended.
    w.meshes_path->setText("  ");
    ASSERT_TRUE(w.applyClick());
    EXPECT_EQ(state_->ViewerSettings.meshes, "");
}

TEST_F(OptionsTest, ApplyStoresCancelDoesNot) {
    {
        OptionsWindow w(*state_, ui_);
        EXPECT_TRUE(w.CBopen_framed->isChecked());
        w.CBopen_framed->setChecked(false);
        w.CBshow_place->setChecked(false);
        w.SPlight_count->setValue(4);
        w.fogType->setCurrentIndex(0);
        ui_.colorAnswers.push_back(0x000000FFu);  // red
        w.CSplane->click();
        w.show();
        w.cancel->click();
        EXPECT_FALSE(w.isVisible());
    }
    const TViewerSettings& s = state_->ViewerSettings;
    EXPECT_TRUE(s.show_place);
    EXPECT_TRUE(s.open_framed);
    EXPECT_EQ(s.light_count, 1);
    EXPECT_EQ(s.fog_type, 3);
    EXPECT_EQ(s.plane_color, 0x00FFFFFFu);

    OptionsWindow w(*state_, ui_);
    w.CBshow_place->setChecked(false);
    // The fixed start position instead of a model framed whole.
    w.CBopen_framed->setChecked(false);
    w.SPlight_count->setValue(4);
    w.fogType->setCurrentIndex(0);
    ui_.colorAnswers.push_back(0x000000FFu);
    w.CSplane->click();
    ui_.colorAnswers.push_back(std::nullopt);  // a cancelled colour dialog changes nothing
    w.CSaxes->click();
    // Each colour dialog opens at the button's colour: the stored plane colour, then the red just
    // picked when the same button is pressed again.
    ASSERT_GE(ui_.colorsShown.size(), 3u);
    EXPECT_EQ(ui_.colorsShown[0], 0x00FFFFFFu);
    ui_.colorAnswers.push_back(std::nullopt);
    w.CSplane->click();
    EXPECT_EQ(ui_.colorsShown.back(), 0x000000FFu);
    w.show();
    w.apply->click();
    EXPECT_TRUE(w.isVisible());  // Apply keeps the window open
    EXPECT_FALSE(s.show_place);
    EXPECT_FALSE(s.open_framed);
    EXPECT_EQ(s.light_count, 4);
    EXPECT_EQ(s.fog_type, 1);
    EXPECT_EQ(s.plane_color, 0x000000FFu);
    EXPECT_FLOAT_EQ(s.plane_rgb.r, 1.0f);
    EXPECT_FLOAT_EQ(s.plane_rgb.g, 0.0f);
    // The axes dialog was cancelled, so the stored black stays.
    EXPECT_EQ(s.axes_color, 0u);
    w.ok->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(OptionsTest, LightCountIsClampedToTheSpinRange) {
    // 0 lies below the spin box minimum. The box shows 1, and apply stores that 1 rather than the
    // original 0.
    state_->ViewerSettings.light_count = 0;
    OptionsWindow w(*state_, ui_);
    EXPECT_EQ(w.SPlight_count->value(), 1);
    w.applyClick();
    EXPECT_EQ(state_->ViewerSettings.light_count, 1);
}

TEST_F(OptionsTest, MissingLanguageListIsReported) {
    // Without the language list the window reports one error naming the missing path, joined with
    // "\r", and shows an empty list.
    fs::remove(folder_ / "lng" / "Files.cfg");
    OptionsWindow w(*state_, ui_);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, "Ошибка!");
    EXPECT_EQ(ui_.messages[0].text,
              "Не удалось найти файл:\r" + (folder_ / "lng" / "Files.cfg").string());
    EXPECT_EQ(w.LngListBox->count(), 0);
}

TEST_F(OptionsTest, ChoosingALanguageRelabelsThisWindowThenTheMainWindow) {
    FakeMainForm main;
    // The fake main window is passed in, so applying a language relabels its menu as well as this
    // window.
    OptionsWindow w(*state_, ui_, &main);
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Дополнительные настройки"));
    SelectLanguage(w, "English.lng");
    EXPECT_EQ(w.lng_author->text(), "Kestrel");
    EXPECT_EQ(w.lng_lng->text(), "English");
    // Selecting a language relabels nothing and stores nothing until apply.
    EXPECT_EQ(state_->ViewerSettings.lng_file, "Russian.lng");  // nothing stored before Apply
    w.applyClick();
    EXPECT_EQ(state_->ViewerSettings.lng_file, "English.lng");
    EXPECT_EQ(w.windowTitle(), "More settings");
    EXPECT_EQ(w.PageControl->tabText(1), "Language");
    EXPECT_EQ(w.ok->text(), "OK");
    EXPECT_EQ(main.file->title(), "File");
    EXPECT_TRUE(ui_.messages.empty());

    // A second window keeps lng_file unless a language is clicked in it.
    state_->ViewerSettings.lng_file = "Russian.lng";
    OptionsWindow second(*state_, ui_, &main);
    // The row is made current without LngListBoxClick, so apply keeps "Russian.lng".
    second.LngListBox->setCurrentRow(1);
    second.applyClick();
    EXPECT_EQ(state_->ViewerSettings.lng_file, "Russian.lng");
}

TEST_F(OptionsTest, ChoosingAMissingLanguageFile) {
    // The list names a file that does not exist.
    WriteFile(folder_ / "lng" / "Files.cfg", "Russian.lng\r\nGone.lng\r\n");
    OptionsWindow w(*state_, ui_);
    SelectLanguage(w, "Gone.lng");
    EXPECT_EQ(w.lng_author->text(), "-");
    EXPECT_EQ(w.lng_lng->text(), "-");
    EXPECT_TRUE(ui_.messages.empty());
    w.applyClick();
    EXPECT_EQ(state_->ViewerSettings.lng_file, "Gone.lng");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Ошибка при инициализации языкового файла!");
}

TEST_F(OptionsTest, AssociationIsWrittenOnlyByApply) {
    {
        OptionsWindow w(*state_, ui_);
        UseTestHome(w);
        // Requested in a window that is then cancelled, so no entry file is written.
        w.all_asso->click();
        w.show();
        w.cancel->click();
    }
    EXPECT_FALSE(fs::exists(EntryFile()));

    OptionsWindow w(*state_, ui_);
    UseTestHome(w);
    w.all_asso->click();
    EXPECT_FALSE(fs::exists(EntryFile()));  // the button only asks for it
    w.show();
    w.apply->click();
    ASSERT_TRUE(fs::exists(EntryFile())) << (ui_.messages.empty() ? "" : ui_.messages[0].text);
    const std::string entry = ReadFile(EntryFile());
    EXPECT_NE(entry.find((folder_ / "kestrel").string()), std::string::npos);
    fs::remove(EntryFile());
    // The entry was removed just before. OK writes an identical one, showing the request survives
    // the earlier apply.
    w.ok->click();  // the request stays set: OK writes it again
    EXPECT_EQ(ReadFile(EntryFile()), entry);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(OptionsTest, FailedAssociationStopsTheApplyAndKeepsTheWindowOpen) {
    OptionsWindow w(*state_, ui_);
    UseTestHome(w);
    // The data folder's place is taken by a plain file.
    WriteFile(fs::path(home_.path().toStdString()) / "data", "x");
    w.all_asso->click();
    w.quality_track->setValue(42);
    w.show();
    w.ok->click();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(state_->ViewerSettings.jpeg_quality, 100);  // the rest was not applied
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
}  // namespace kestrel
