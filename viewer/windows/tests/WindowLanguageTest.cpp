// Every tool window against the shipped language files: each key of its section finds its
// component, the Russian file gives the designed texts back, and the English file changes them.
#include <IL/il.h>

#include <functional>
#include <memory>

#include "WindowTestSupport.h"
#include "viewer/lang/ComponentText.h"
#include "viewer/lang/Multilang.h"
#include "viewer/windows/ModelInf.h"
#include "viewer/windows/OptionsWindow.h"
#include "viewer/windows/fReplTextures.h"
#include "viewer/windows/fTexViewer.h"

namespace kestrel {
namespace {

// A window whose language section is checked: language picks the section whose keys name the
// window's components, and make builds a fresh widget from the fixture's state.
struct WindowCase {
    const char* name;
    LanguageWindow language;
    std::function<std::unique_ptr<QWidget>(ViewerState&, UiPort&, ModelFileFacts&)> make;
};

const WindowCase kWindows[] = {
    {"options", LanguageWindow::Options,
     [](ViewerState& s, UiPort& ui, ModelFileFacts&) {
         return std::make_unique<OptionsWindow>(s, ui);
     }},
    {"texture viewer", LanguageWindow::TexView,
     [](ViewerState& s, UiPort& ui, ModelFileFacts&) {
         return std::make_unique<TfTexView>(s, ui);
     }},
    {"model information", LanguageWindow::ModelInf,
     [](ViewerState& s, UiPort& ui, ModelFileFacts& f) {
         return std::make_unique<TfModelInf>(s, ui, f);
     }},
    {"texture replacement", LanguageWindow::ReplTex,
     [](ViewerState& s, UiPort& ui, ModelFileFacts&) {
         return std::make_unique<TfReplTex>(s, ui, nullptr);
     }},
};

class WindowLanguageTest : public testing::ProgramFolderTest {
  protected:
    static void SetUpTestSuite() { ilInit(); }
    ModelFileFacts facts_;
};

TEST_F(WindowLanguageTest, RussianFileGivesTheDesignedTexts) {
    for (const WindowCase& c : kWindows) {
        const auto window = c.make(*state_, ui_, facts_);
        // auto drops the reference, so keys is this test's own copy of the section's key list.
        const auto keys = SectionOf(c.language).keys;
        std::vector<QString> designed;
        for (const LanguageKey& key : keys) {
            // Texts are read before any language file is applied, so designed holds what the
            // constructor set; a key with no matching component ends the test.
            const auto text = ComponentText(*window, key);
            ASSERT_TRUE(text.has_value()) << c.name << ": no component for " << key.key;
            designed.push_back(*text);
        }
        // Multilang reads the lng folder the fixture filled with the shipped files and reports
        // through the recording port.
        Multilang lang(folder_ / "lng", ui_);
        Relabel(lang, "Russian.lng", c.language, *window);
        // keys and designed were filled in the same order, so index i pairs each key with its own
        // designed text.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(ComponentText(*window, keys[i]), designed[i])
                << c.name << ": " << keys[i].key;
        }
    }
    // Checked once after every window, so a message raised by relabelling any of them fails this
    // test.
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(WindowLanguageTest, EnglishFileChangesEveryText) {
    for (const WindowCase& c : kWindows) {
        const auto window = c.make(*state_, ui_, facts_);
        const auto keys = SectionOf(c.language).keys;
        std::vector<QString> designed;
        // The designed texts are collected as in the Russian test, which is the one that asserts
        // every key has a component.
        for (const LanguageKey& key : keys) designed.push_back(*ComponentText(*window, key));
        Multilang lang(folder_ / "lng", ui_);
        Relabel(lang, "English.lng", c.language, *window);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Every key must differ under English: a text spelled the same in both files fails
            // here.
            EXPECT_NE(ComponentText(*window, keys[i]), designed[i])
                << c.name << ": " << keys[i].key;
        }
    }
}

}  // namespace
}  // namespace kestrel
