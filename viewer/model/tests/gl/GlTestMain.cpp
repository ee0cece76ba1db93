#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>
#include <string_view>

int main(int argc, char** argv) {
    // Listing the tests (ctest's discovery) needs no display; running them does.
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::string_view(argv[i]).starts_with("--gtest_list_tests");
    }
    std::unique_ptr<QGuiApplication> app;
    if (!listing) app = std::make_unique<QGuiApplication>(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
