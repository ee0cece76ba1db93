// Entry of the window tests that draw with GL: they need a display (an X server of its own per
// test: tests/support/own-display.sh), except for listing the tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string_view>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::string_view(argv[i]).starts_with("--gtest_list_tests");
    }
    std::unique_ptr<QApplication> app;
    if (!listing) app = std::make_unique<QApplication>(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
