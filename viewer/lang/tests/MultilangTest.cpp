/*
 * Tests Multilang against a SampleWindow that holds one control of each kind a language key
 * addresses, starting with designed Russian texts. Each test writes its language files into a
 * fresh temporary lng folder. A RecordingUiPort collects the messages the user would see. The
 * tests cover a missing file, a file without the window's section, every control kind, empty
 * values, switching files, key case, encodings, the TranslateText fallback and ReadInfo.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/lang/Multilang.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// A window with one control of each kind that language keys address.
class SampleWindow : public QWidget {
  public:
    // The designed texts are what the assertions expect back wherever no key applies.
    SampleWindow() {
        setWindowTitle("Designed caption");
        auto* bar = new QMenuBar(this);
        auto* file = bar->addMenu(QString::fromUtf8("Файл"));
        file->setObjectName("File1");
        auto* open = file->addAction(QString::fromUtf8("Открыть"));
        open->setObjectName("OpenModel");
        load = new QPushButton(QString::fromUtf8("Открыть .OGF модель"), this);
        load->setObjectName("btn_load_model");
        load->setToolTip(QString::fromUtf8("Открыть модель"));
        down = new QToolButton(this);
        down->setObjectName("bDown");
        down->setToolTip(QString::fromUtf8("Вниз"));
        tex = new QGroupBox(QString::fromUtf8("Текстуры:"), this);
        tex->setObjectName("GBtex");
        tabs = new QTabWidget(this);
        auto* all = new QWidget;
        all->setObjectName("all");
        tabs->addTab(all, QString::fromUtf8("Общие"));
        box = new QToolBox(this);
        auto* section = new QWidget;
        section->setObjectName("mx3DSPanelItem1");
        // An unnamed first page puts the named one at index 1, so the test shows the item is found
        // by its page's objectName, not by position.
        box->addItem(new QWidget, "first");
        box->addItem(section, QString::fromUtf8("Настройки"));
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w :
             {static_cast<QWidget*>(load), static_cast<QWidget*>(down), static_cast<QWidget*>(tex),
              static_cast<QWidget*>(tabs), static_cast<QWidget*>(box)})
            layout->addWidget(w);
    }
    // Both lookups go by objectName, the same name the language keys use for menus and actions.
    QString MenuFile() const { return findChild<QMenu*>("File1")->title(); }
    QString OpenItem() const { return findChild<QAction*>("OpenModel")->text(); }

    QPushButton* load;
    QToolButton* down;
    QGroupBox* tex;
    QTabWidget* tabs;
    QToolBox* box;
};

class MultilangTest : public ::testing::Test {
  protected:
    // A failed ASSERT here ends the test before its body runs; every test gets its own temporary
    // folder.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        fs::create_directories(folder_ / "lng");
    }
    // Written in binary so byte order marks and single-byte encodings reach Load exactly as given.
    void WriteLng(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / "lng" / name, std::ios::binary) << bytes;
    }

    QTemporaryDir dir_;
    fs::path folder_;
    testing::RecordingUiPort ui_;
};

// A missing file gives one error message and a false return, and the apply that follows leaves
// every text as designed.
TEST_F(MultilangTest, MissingFileShowsTheMessageAndKeepsTexts) {
    Multilang lang(folder_ / "lng", ui_);
    SampleWindow w;
    EXPECT_FALSE(lang.OpenLanguageFile("Klingon.lng"));
    lang.ApplyMainFormLanguage(w);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, "Ошибка!");
    EXPECT_EQ(ui_.messages[0].text, "Ошибка при инициализации языкового файла!");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(w.MenuFile(), QString::fromUtf8("Файл"));
    EXPECT_EQ(w.load->toolTip(), QString::fromUtf8("Открыть модель"));
}

// A file without a [MainForm] section opens without a message, and every key falls back to the
// component's current text.
TEST_F(MultilangTest, OnlyInfoSectionLeavesTextsAsTheyAre) {
    WriteLng("Info.lng", "[info]\nauthor=Someone\nlang=Nothing\n");
    Multilang lang(folder_ / "lng", ui_);
    SampleWindow w;
    Relabel(lang, "Info.lng", LanguageWindow::MainForm, w);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(w.MenuFile(), QString::fromUtf8("Файл"));
    EXPECT_EQ(w.OpenItem(), QString::fromUtf8("Открыть"));
    EXPECT_EQ(w.down->toolTip(), QString::fromUtf8("Вниз"));
    EXPECT_FALSE(lang.IsOpen());  // released after the apply
}

// The key "mx3DSPanelitem1" differs in case from the page's objectName "mx3DSPanelItem1" yet
// relabels toolbox item 1. The file has no Caption key.
TEST_F(MultilangTest, EveryKindOfControlIsRelabelled) {
    WriteLng("English.lng",
             "[MainForm]\nFile1=File\nOpenModel=Open\nbtn_load_model=Open model\n"
             "btn_load_model_hint=Opens a model\nbDown=Down\nmx3DSPanelitem1=Settings\n");
    Multilang lang(folder_ / "lng", ui_);
    SampleWindow w;
    Relabel(lang, "English.lng", LanguageWindow::MainForm, w);
    EXPECT_EQ(w.MenuFile(), "File");
    EXPECT_EQ(w.OpenItem(), "Open");
    EXPECT_EQ(w.load->text(), "Open model");
    EXPECT_EQ(w.load->toolTip(), "Opens a model");
    EXPECT_EQ(w.down->toolTip(), "Down");  // camera buttons: the key sets the hint
    EXPECT_EQ(w.down->text(), "");
    EXPECT_EQ(w.box->itemText(1), "Settings");
    EXPECT_EQ(w.windowTitle(), "Designed caption");  // the main window's caption stays
}

// An empty value still counts as present, so the tooltip is emptied while the button's caption,
// which has no key here, stays.
TEST_F(MultilangTest, KeyPresentButEmptyEmptiesTheText) {
    WriteLng("Empty.lng", "[MainForm]\nbtn_load_model_hint=\n");
    Multilang lang(folder_ / "lng", ui_);
    SampleWindow w;
    Relabel(lang, "Empty.lng", LanguageWindow::MainForm, w);
    EXPECT_EQ(w.load->toolTip(), "");
    EXPECT_EQ(w.load->text(), QString::fromUtf8("Открыть .OGF модель"));
}

// B.lng has no File1 key, so the menu keeps the text A.lng wrote: each apply falls back to the
// window's current text, not its designed one.
TEST_F(MultilangTest, SwitchingFilesKeepsTheEarlierFilesTexts) {
    WriteLng("A.lng", "[MainForm]\nFile1=File A\nOpenModel=Open A\n");
    WriteLng("B.lng", "[MainForm]\nOpenModel=Open B\n");
    Multilang lang(folder_ / "lng", ui_);
    SampleWindow w;
    Relabel(lang, "A.lng", LanguageWindow::MainForm, w);
    Relabel(lang, "B.lng", LanguageWindow::MainForm, w);
    EXPECT_EQ(w.MenuFile(), "File A");
    EXPECT_EQ(w.OpenItem(), "Open B");
}

// Each pass rewrites T.lng and builds a new Multilang and window, so each of the four spellings
// has to set the group box title on its own.
TEST_F(MultilangTest, GbtexKeyMatchesInAnyCase) {
    for (const char* key : {"Gbtex", "GBtex", "gbtex", "GBTEX"}) {
        WriteLng("T.lng", std::string("[FMODELINF]\n") + key + "=Textures:\n");
        Multilang lang(folder_ / "lng", ui_);
        SampleWindow w;
        Relabel(lang, "T.lng", LanguageWindow::ModelInf, w);
        EXPECT_EQ(w.tex->title(), "Textures:") << key;
    }
}

// The Caption key sets the window title, and "all", the objectName of the first tab's page, sets
// that tab's text.
TEST_F(MultilangTest, WindowCaptionAndTabPages) {
    WriteLng("O.lng", "[fOptions]\nCaption=Options\nall=General\n");
    Multilang lang(folder_ / "lng", ui_);
    SampleWindow w;
    Relabel(lang, "O.lng", LanguageWindow::Options, w);
    EXPECT_EQ(w.windowTitle(), "Options");
    EXPECT_EQ(w.tabs->tabText(0), "General");
}

// Both files load without a message. The second shows that a leading byte order mark is dropped,
// so the section header on the first line is still recognised.
TEST_F(MultilangTest, Windows1251AndUtf8FilesAreBothRead) {
    // "Файл" in Windows-1251, as files made on Windows hold it.
    WriteLng("Cp.lng", "[MainForm]\nFile1=\xD4\xE0\xE9\xEB\n");
    WriteLng("Bom.lng", "\xEF\xBB\xBF[MainForm]\nOpenModel=Öffnen\n");
    Multilang lang(folder_ / "lng", ui_);
    SampleWindow w;
    // Setting the title to "x" first means only the value read from Cp.lng can give the expected
    // text.
    w.findChild<QMenu*>("File1")->setTitle("x");
    Relabel(lang, "Cp.lng", LanguageWindow::MainForm, w);
    EXPECT_EQ(w.MenuFile(), QString::fromUtf8("Файл"));
    Relabel(lang, "Bom.lng", LanguageWindow::MainForm, w);
    EXPECT_EQ(w.OpenItem(), QString::fromUtf8("Öffnen"));
    EXPECT_TRUE(ui_.messages.empty());
}

// Section and key match without case; a missing key or section, or no open file, gives the
// default.
TEST_F(MultilangTest, TranslateTextFallsBackToTheDefault) {
    WriteLng("X.lng", "[fTexView]\nN1=File\n");
    Multilang lang(folder_ / "lng", ui_);
    EXPECT_EQ(lang.TranslateText("fTexView", "N1", "d"), "d");  // no file open yet
    ASSERT_TRUE(lang.OpenLanguageFile("X.lng"));
    EXPECT_EQ(lang.TranslateText("ftexview", "n1", "d"), "File");
    EXPECT_EQ(lang.TranslateText("fTexView", "N2", "d"), "d");
    EXPECT_EQ(lang.TranslateText("MainForm", "N1", "d"), "d");
}

// "[Info]" and "Author" are read through "info" and "author", so ReadInfo matches without case. A
// missing file gives every field as nullopt and no message.
TEST_F(MultilangTest, InfoFieldsOfAFile) {
    WriteLng("I.lng", "[Info]\nAuthor=Someone\n");
    Multilang lang(folder_ / "lng", ui_);
    const auto info = lang.ReadInfo("I.lng");
    EXPECT_EQ(info.author, QString("Someone"));
    EXPECT_FALSE(info.lang.has_value());
    EXPECT_FALSE(lang.ReadInfo("Missing.lng").author.has_value());
    EXPECT_TRUE(ui_.messages.empty());  // reading the information fields reports nothing
}

}  // namespace
}  // namespace kestrel
