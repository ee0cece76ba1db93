// Test entry for widget tests: a QApplication around the Google Test run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSurfaceFormat>

#include "viewer/viewport/RenderPanel.h"

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(kestrel::RenderPanel::Format());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
