// Runs under a German locale (comma as decimal separator); see CMakeLists.txt.
#include <gtest/gtest.h>

#include <clocale>

#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/ProfileValues.h"
#include "viewer/core/settings/SettingsFile.h"

namespace kestrel {
namespace {

TEST(SettingsUnderCommaLocale, FloatsUseTheUsersSeparator) {
    // Skips instead of failing when the environment's locale cannot be set or does not use a
    // comma, because every expectation below assumes ','.
    if (std::setlocale(LC_ALL, "") == nullptr || SystemDecimalSeparator() != ',') {
        GTEST_SKIP() << "no locale with a comma decimal separator available";
    }
    const char separator = SystemDecimalSeparator();
    ProfileFile file = ProfileFile::FromText("[effects]\nfog_density=0,5\nfog_start=1.5\n");
    TViewerSettings settings;
    TControlSettings controls;
    ReadSettings(file, separator, settings, controls);
    EXPECT_EQ(settings.fog_density, 0.5f);
    // "1.5" uses a point, which this separator does not accept, so fog_start takes its default of
    // 4.
    EXPECT_EQ(settings.fog_start, 4.0f) << "a point is not this locale's separator";
    WriteSettings(file, separator, settings, controls);
    const std::string text = file.Text();
    // fog_end was absent from the file, so its default 4.5 is written out with the comma.
    EXPECT_NE(text.find("\nfog_end=4,5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfog_start=4\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrel
