// The main window relabelled from the language files: at start-up, and after the options window
// applied a newly chosen language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "viewer/app/TMainForm.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/lang/ComponentText.h"
#include "viewer/lang/Multilang.h"
#include "viewer/windows/OptionsWindow.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Each test gets a temporary program folder holding the shipped language folder as lng/, and one
// ViewerState that every form the test opens shares.
class MainFormLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        // The language files live in lng/ as a whole folder, so a test can remove it to make them
        // all unreachable.
        fs::copy(KESTREL_LNG_SOURCE_DIR, folder_ / "lng");
    }
    // config.cfg is rewritten on every call, naming the chosen language file, and a new form is
    // built on the shared state with the recording port for dialogs and no fade-out time.
    std::unique_ptr<TMainForm> Open(const std::string& lngFile) {
        std::ofstream(folder_ / "config.cfg")
            << "[settings]\ntextures=/t/\nlng_file=" << lngFile << "\n";
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        return std::make_unique<TMainForm>(state_, options);
    }
    // A misspelled key and a key whose component is missing give different placeholders, so an
    // EXPECT_EQ on the result shows which one went wrong instead of failing on an empty optional.
    QString Text(TMainForm& form, std::string_view key) {
        for (const LanguageKey& k : SectionOf(LanguageWindow::MainForm).keys) {
            if (k.key == key) return ComponentText(form, k).value_or("<no component>");
        }
        return "<no key>";
    }

    // Every text a user reads on the window and its children (captions, hints, menu titles, list
    // headers) that holds a Cyrillic letter, named by its component.
    static std::vector<std::string> RussianTexts(QWidget& window) {
        std::vector<std::string> found;
        // A component is recorded once, at the first letter in U+0400..U+04FF, the Cyrillic block:
        // "Файл" is recorded at its first letter, "File" never.
        const auto check = [&found](const QObject* o, const QString& text) {
            for (const QChar c : text) {
                if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) {
                    found.push_back(o->objectName().toStdString() + ": " + text.toStdString());
                    return;
                }
            }
        };
        // Actions are not widgets, so their texts and tool tips are read here, apart from the
        // widget loop.
        for (const QAction* a : window.findChildren<QAction*>()) {
            check(a, a->text());
            check(a, a->toolTip());
        }
        for (const QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->toolTip().isEmpty()) check(w, w->toolTip());
            // Each cast picks out one kind of widget with a text of its own; a widget of none of
            // these kinds is checked only for its tool tip.
            if (const auto* b = qobject_cast<const QAbstractButton*>(w)) check(b, b->text());
            if (const auto* l = qobject_cast<const QLabel*>(w)) check(l, l->text());
            if (const auto* g = qobject_cast<const QGroupBox*>(w)) check(g, g->title());
            if (const auto* m = qobject_cast<const QMenu*>(w)) check(m, m->title());
            if (const auto* t = qobject_cast<const QTreeWidget*>(w)) {
                // A tree's header is checked one column at a time.
                for (int c = 0; c < t->columnCount(); ++c) check(t, t->headerItem()->text(c));
            }
        }
        return found;
    }

    QTemporaryDir dir_;
    fs::path folder_;
    ViewerState state_{dir_.path().toStdString()};
    testing::RecordingUiPort ui_;
};

TEST_F(MainFormLanguage, EveryKeyFindsItsComponentAndRussianKeepsTheDesignedTexts) {
    auto form = Open("Russian.lng");
    EXPECT_TRUE(ui_.messages.empty());
    const auto keys = SectionOf(LanguageWindow::MainForm).keys;
    std::vector<QString> shown;
    for (const LanguageKey& key : keys) {
        const auto text = ComponentText(*form, key);
        ASSERT_TRUE(text.has_value()) << "no component for " << key.key;
        shown.push_back(*text);
    }
    // A window left with its designed texts (no language file: a message) shows the same.
    fs::remove_all(folder_ / "lng");
    TMainFormOptions options;
    options.dialogs = &ui_;
    options.fadeOutMs = 0;
    // Built on the same state as the first form, so the only difference between the two is the
    // missing language folder.
    TMainForm designed(state_, options);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Compared as std::string so gtest prints both sides readably.
        EXPECT_EQ(shown[i].toStdString(), ComponentText(designed, keys[i])->toStdString())
            << keys[i].key;
    }
}

TEST_F(MainFormLanguage, StartUpRelabelsFromTheChosenFile) {
    auto form = Open("English.lng");
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(Text(*form, "File1"), "File");
    EXPECT_EQ(Text(*form, "btn_load_model_hint"), "Open a model");
    EXPECT_EQ(Text(*form, "mx3DSPanelitem1"), "Settings");
    EXPECT_EQ(Text(*form, "bDown"), "Down");
    EXPECT_EQ(Text(*form, "tbHotKeys_hint"), "Hot keys");
    // The window caption keeps its designed text under English.
    EXPECT_EQ(form->windowTitle(), "Kestrel");  // the caption is not relabelled
}

TEST_F(MainFormLanguage, MissingFileGivesTheMessageAndRussianTexts) {
    // A file name that is not in lng/ gives exactly one message and leaves the Russian texts.
    auto form = Open("Klingon.lng");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Ошибка при инициализации языкового файла!");
    EXPECT_EQ(Text(*form, "File1").toStdString(), "Файл");
}

TEST_F(MainFormLanguage, OptionsWindowRelabelsTheMainWindowWithANewLanguage) {
    auto form = Open("Russian.lng");
    // The options window gets the form itself in place of the recording port.
    OptionsWindow options(state_, *form, form.get());
    const auto found = options.LngListBox->findItems("English.lng", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    options.LngListBox->setCurrentItem(found[0]);
    // Setting the current item alone does not choose the language; LngListBoxClick does, as a
    // click on the list would, and applyClick must report success.
    options.LngListBoxClick();
    ASSERT_TRUE(options.applyClick());
    EXPECT_EQ(state_.ViewerSettings.lng_file, "English.lng");
    // Both the main form's item and the options window's own title change to English.
    EXPECT_EQ(Text(*form, "N13"), "More settings...");
    EXPECT_EQ(options.windowTitle(), "More settings");
}

// Under English nothing of the window stays Russian: at start-up, and after switching from
// Russian in the options (the animation section, its list headers, the motion menu, the options'
// meshes folder label included).
TEST_F(MainFormLanguage, UnderEnglishNoTextStaysRussian) {
    {
        // The inner block destroys the English form before Open rewrites config.cfg for the
        // Russian one.
        auto form = Open("English.lng");
        EXPECT_EQ(RussianTexts(*form), std::vector<std::string>{});
        // The list's column headers, as ComponentText gives them for this key, joined by '|'.
        EXPECT_EQ(Text(*form, "motionList"), "Name|Frames|File");
    }
    auto form = Open("Russian.lng");
    // A non-empty result under Russian shows the scan does find Cyrillic texts, so the empty
    // results after switching mean something.
    EXPECT_FALSE(RussianTexts(*form).empty());
    OptionsWindow options(state_, *form, form.get());
    const auto found = options.LngListBox->findItems("English.lng", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    options.LngListBox->setCurrentItem(found[0]);
    options.LngListBoxClick();
    ASSERT_TRUE(options.applyClick());
    EXPECT_EQ(RussianTexts(*form), std::vector<std::string>{});
    // The options window is scanned too, since switching relabels it along with the main form.
    EXPECT_EQ(RussianTexts(options), std::vector<std::string>{});
}

// Qt's own dialogs speak the interface's language: loaded at start-up, dropped on switching to
// English.
TEST_F(MainFormLanguage, QtsOwnTextsFollowTheInterfaceLanguage) {
    // translate returns its source text when no installed translator has the string, so "Look in:"
    // coming back means no Qt translation is active.
    const auto qtText = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    auto form = Open("Russian.lng");
    // Opening under Russian must already have installed a Qt translation.
    EXPECT_NE(qtText(), "Look in:");
    EXPECT_FALSE(RussianTexts(*form).empty());
    const QString russian = qtText();
    // The translated text must contain a Cyrillic letter, not merely differ from the source.
    EXPECT_TRUE(std::any_of(russian.begin(), russian.end(), [](QChar c) {
        return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
    })) << russian.toStdString();
    OptionsWindow options(state_, *form, form.get());
    const auto found = options.LngListBox->findItems("English.lng", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    options.LngListBox->setCurrentItem(found[0]);
    options.LngListBoxClick();
    ASSERT_TRUE(options.applyClick());
    // After switching to English the Qt translation is gone and the source text comes back.
    EXPECT_EQ(qtText(), "Look in:");
}

}  // namespace
}  // namespace kestrel
