#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

TEST(MessageTexts, ArgumentsGoInOnceAsTheyAre) {
    EXPECT_EQ(FillMessage("a %s b", {"x%sy"}), "a x%sy b");
    EXPECT_EQ(FillMessage("%s / %s", {"1", "2"}), "1 / 2");
    EXPECT_EQ(FillMessage("100%% %s", {"%d%%"}), "100% %d%%");
    EXPECT_EQ(FillMessage("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(FillMessage("no slots %d", {"x"}), "no slots %d");
}

TEST(MessageTexts, KeysAreUnique) {
    std::set<std::string_view> keys;
    for (const MessageText& text : AllMessageTexts()) {
        EXPECT_TRUE(keys.insert(text.key).second) << text.key;
        EXPECT_FALSE(text.russian.empty()) << text.key;
    }
}

// The language file the settings name gives the text; "\r" in a value is a line break; without
// the key, the file or a name, the built-in Russian text stands.
TEST(MessageTexts, TheLanguageFileGivesTheTextAndRussianIsTheDefault) {
    testing::TempFolder program("kestrel_messages");
    std::filesystem::create_directories(program.path() / "lng");
    std::ofstream(program.path() / "lng" / "Test.lng")
        << "\xEF\xBB\xBF[Messages]\nmodel_is_folder=That is a folder:\\r%s\n";
    ViewerState state(program.path());
    state.ViewerSettings.lng_file = "Test.lng";
    EXPECT_EQ(LocalMessage(state, msg::kModelIsFolder, {"/m/x.ogf"}),
              "That is a folder:\r/m/x.ogf");
    EXPECT_EQ(LocalMessage(state, msg::kSettingsNotSaved, {"/c"}),
              "Не удалось сохранить настройки в файл\r/c");
    state.ViewerSettings.lng_file = "Missing.lng";
    EXPECT_EQ(LocalMessage(state, msg::kModelIsFolder, {"/m"}), "Это папка, а не файл модели:\r/m");
    state.ViewerSettings.lng_file = "";
    EXPECT_EQ(MessagesOf(state)(msg::kFileExists, {"/f"}), "Файл уже существует: /f");
}

// Every error box shows the one error caption of the interface's language, whatever caption the
// command asked for; other boxes keep theirs.
TEST(MessageTexts, ErrorBoxesShowOneCaptionPerLanguage) {
    testing::TempFolder program("kestrel_captions");
    std::filesystem::create_directories(program.path() / "lng");
    std::ofstream(program.path() / "lng" / "Test.lng") << "[Messages]\nerror_caption=Error\n";
    ViewerState state(program.path());
    state.ViewerSettings.lng_file = "Test.lng";
    for (const std::string_view asked : {kErrorCaption, std::string_view("Kestrel")}) {
        EXPECT_EQ(DisplayedCaption(state, asked, true), "Error") << asked;
    }
    EXPECT_EQ(DisplayedCaption(state, "Kestrel", false), "Kestrel");
    state.ViewerSettings.lng_file = "Missing.lng";
    EXPECT_EQ(DisplayedCaption(state, "Kestrel", true), kErrorCaption);
}

}  // namespace
}  // namespace kestrel
