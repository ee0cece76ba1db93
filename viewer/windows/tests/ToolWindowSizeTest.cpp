// Every tool window of fixed size opens at its designed client size, in Russian and in English,
// and its contents fit: no layout needs more room than the design gives it.
#include <IL/il.h>

#include <QLayout>
#include <functional>
#include <memory>

#include "WindowTestSupport.h"
#include "viewer/windows/AboutWindow.h"
#include "viewer/windows/HotKeysWindow.h"
#include "viewer/windows/ModelInf.h"
#include "viewer/windows/OptionsWindow.h"
#include "viewer/windows/fReplTextures.h"

namespace kestrel {
namespace {

// One fixed-size window under test: name labels failures, designed is the exact size expected
// after show(), and make builds a fresh dialog from the fixture's state, UI port and model facts,
// each factory ignoring the arguments its window's constructor does not take.
struct SizeCase {
    const char* name;
    QSize designed;  // the client area of the design
    std::function<std::unique_ptr<QDialog>(ViewerState&, UiPort&, ModelFileFacts&)> make;
};

const SizeCase kWindows[] = {
    {"about",
     {331, 199},
     [](ViewerState&, UiPort&, ModelFileFacts&) { return std::make_unique<AboutWindow>(); }},
    {"hot keys",
     {243, 199},
     [](ViewerState&, UiPort&, ModelFileFacts&) { return std::make_unique<HotKeysWindow>(); }},
    {"options",
     {413, 349},
     [](ViewerState& s, UiPort& ui, ModelFileFacts&) {
         return std::make_unique<OptionsWindow>(s, ui);
     }},
    {"model information",
     {410, 506},
     [](ViewerState& s, UiPort& ui, ModelFileFacts& f) {
         return std::make_unique<TfModelInf>(s, ui, f);
     }},
    {"texture replacement",
     {353, 153},
     [](ViewerState& s, UiPort& ui, ModelFileFacts&) {
         return std::make_unique<TfReplTex>(s, ui, nullptr);
     }},
};

class ToolWindowSizeTest : public testing::ProgramFolderTest {
  protected:
    // DevIL's ilInit runs once for the whole suite, before the first test builds any window.
    static void SetUpTestSuite() { ilInit(); }
    ModelFileFacts facts_;
};

TEST_F(ToolWindowSizeTest, EveryToolWindowHasItsDesignedClientSize) {
    // The language file is set before each window is made, so every window is built and measured
    // under both files, and a failure names the language as well as the window.
    for (const char* language : {"Russian.lng", "English.lng"}) {
        state_->ViewerSettings.lng_file = language;
        for (const SizeCase& c : kWindows) {
            const auto window = c.make(*state_, ui_, facts_);
            window->show();
            // Equality is exact and checked after show(), so a window that grows or shrinks by
            // even one pixel fails.
            EXPECT_EQ(window->size(), c.designed) << c.name << ", " << language;
            // ASSERT ends the test here on a window without a layout, since the next line
            // dereferences it.
            ASSERT_NE(window->layout(), nullptr) << c.name;
            // The top layout's minimum size is the least room its contents need; each side must
            // fit the design, e.g. a needed width of 340 for the about window (designed 331)
            // fails.
            const QSize needed = window->layout()->minimumSize();
            EXPECT_LE(needed.width(), c.designed.width()) << c.name << ", " << language;
            EXPECT_LE(needed.height(), c.designed.height()) << c.name << ", " << language;
            // Hidden before the unique_ptr destroys the window at the end of the iteration.
            window->hide();
        }
    }
}

}  // namespace
}  // namespace kestrel
