#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"

// Readable test failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kestrel::testing {

// A program folder of its own for each test, with the shipped language files in lng/, a fresh
// ViewerState on it and a recording UiPort.
class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        std::filesystem::create_directories(folder_ / "lng");
        for (const char* file : {"Files.cfg", "Russian.lng", "English.lng"}) {
            std::filesystem::copy_file(std::filesystem::path(KESTREL_LNG_SOURCE_DIR) / file,
                                       folder_ / "lng" / file);
        }
        state_ = std::make_unique<ViewerState>(folder_);
        state_->ViewerSettings.lng_file = "Russian.lng";
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    QTemporaryDir dir_;
    std::filesystem::path folder_;
    std::unique_ptr<ViewerState> state_;
    RecordingUiPort ui_;
};

}  // namespace kestrel::testing
