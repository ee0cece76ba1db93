// The main window relabelled from the language files: at start-up, and after the options window
// applied a newly chosen language.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>

#include "viewer/app/TMainForm.h"
#include "viewer/core/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/lang/ComponentText.h"
#include "viewer/lang/Multilang.h"
#include "viewer/windows/OptionsWindow.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

class MainFormLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        fs::copy(KESTREL_LNG_SOURCE_DIR, folder_ / "lng");
    }
    std::unique_ptr<TMainForm> Open(const std::string& lngFile) {
        std::ofstream(folder_ / "config.cfg")
            << "[settings]\ntextures=/t/\nlng_file=" << lngFile << "\n";
        TMainFormOptions options;
        options.dialogs = &ui_;
        options.fadeOutMs = 0;
        return std::make_unique<TMainForm>(state_, options);
    }
    QString Text(TMainForm& form, std::string_view key) {
        for (const LanguageKey& k : SectionOf(LanguageWindow::MainForm).keys) {
            if (k.key == key) return ComponentText(form, k).value_or("<no component>");
        }
        return "<no key>";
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
    TMainForm designed(state_, options);
    for (std::size_t i = 0; i < keys.size(); ++i) {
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
    EXPECT_EQ(form->windowTitle(), "Kestrel");  // the caption is not relabelled
}

TEST_F(MainFormLanguage, MissingFileGivesTheMessageAndRussianTexts) {
    auto form = Open("Klingon.lng");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Ошибка при инициализации языкового файла!");
    EXPECT_EQ(Text(*form, "File1").toStdString(), "Файл");
}

TEST_F(MainFormLanguage, OptionsWindowRelabelsTheMainWindowWithANewLanguage) {
    auto form = Open("Russian.lng");
    OptionsWindow options(state_, *form, form.get());
    const auto found = options.LngListBox->findItems("English.lng", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    options.LngListBox->setCurrentItem(found[0]);
    options.LngListBoxClick();
    ASSERT_TRUE(options.applyClick());
    EXPECT_EQ(state_.ViewerSettings.lng_file, "English.lng");
    EXPECT_EQ(Text(*form, "N13"), "More settings...");
    EXPECT_EQ(options.windowTitle(), "More settings");
}

}  // namespace
}  // namespace kestrel
