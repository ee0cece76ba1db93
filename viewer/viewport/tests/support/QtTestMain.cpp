// Test entry for widget and GL tests: a QApplication around the Google Test run. Listing the
// tests (ctest's discovery) needs no display; running them does (an X server of its own per test:
// tests/support/own-display.sh).
#include <gtest/gtest.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <memory>
#include <string_view>

#include "viewer/viewport/RenderPanel.h"

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::string_view(argv[i]).starts_with("--gtest_list_tests");
    }
    std::unique_ptr<QApplication> app;
    if (!listing) {
        QSurfaceFormat::setDefaultFormat(kestrel::RenderPanel::Format());
        app = std::make_unique<QApplication>(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
