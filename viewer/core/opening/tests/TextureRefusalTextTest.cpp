// A texture the DDS gate refused reads in the interface's language.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "viewer/core/opening/TextureRefusalText.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

std::size_t Places(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("%s"); at != std::string_view::npos;
         at = text.find("%s", at + 2)) {
        ++n;
    }
    return n;
}

// The shipped English file words every refusal as the texture library does (the converter's
// English); the Russian file, and the built-in texts without a file, in Russian, with the same
// figures in the same places.
TEST(TextureRefusalText, EveryRefusalIsWordedInBothLanguages) {
    testing::TempFolder program("kestrel_texture_refusal");
    fs::create_directories(program.path() / "lng");
    for (const char* file : {"English.lng", "Russian.lng"}) {
        fs::copy_file(fs::path(KESTREL_LNG_SOURCE_DIR) / file, program.path() / "lng" / file);
    }
    ViewerState state(program.path());
    const auto reason = [&](const char* language, const DdsRefusal& refusal) {
        state.ViewerSettings.lng_file = language;
        return DdsReasonText(MessagesOf(state), refusal);
    };
    for (const DdsWording wording : AllDdsWordings()) {
        SCOPED_TRACE(DdsWordingText(wording));
        const DdsRefusal refusal =
            MakeDdsRefusal(DdsRefusalKind::kUnsupportedFormat, wording, {"11", "22x3", "33"});
        EXPECT_EQ(Places(DdsWordingMessage(wording).russian), Places(DdsWordingText(wording)));
        EXPECT_EQ(reason("English.lng", refusal), refusal.reason);
        const std::string russian = reason("Russian.lng", refusal);
        EXPECT_NE(russian, refusal.reason);
        EXPECT_EQ(reason("", refusal), russian);
        const char* const figures[] = {"11", "22x3", "33"};
        const std::size_t places = std::min<std::size_t>(Places(DdsWordingText(wording)), 3);
        for (std::size_t i = 0; i < places; ++i) {
            EXPECT_NE(russian.find(figures[i]), std::string::npos) << russian;
        }
    }
    const DdsRefusal notDds = MakeDdsRefusal(DdsRefusalKind::kNotDds, DdsWording::kNotDds, {});
    state.ViewerSettings.lng_file = "English.lng";
    EXPECT_EQ(TextureRefusalText(MessagesOf(state), "t.dds", notDds),
              "The texture t.dds is refused: not a DDS texture");
    state.ViewerSettings.lng_file = "Russian.lng";
    EXPECT_EQ(TextureRefusalText(MessagesOf(state), "t.dds", notDds),
              "Текстура t.dds отклонена: это не текстура DDS");
}

}  // namespace
}  // namespace kestrel
