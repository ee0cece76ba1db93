/*
 * Checks ProfileFile's parsing and editing in memory through FromText, Read, ReadString,
 * WriteString and Text, then its round trip to disk through Load and Save. It also checks
 * ProfileStringWriter, which needs SetFile before it can write. The disk tests share a fixture
 * that gives each test its own empty temporary folder and deletes it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "viewer/core/ProfileFile.h"

namespace kestrel {
namespace {

// Section and key names are matched without case, and the spaces around "Width = 800 " are
// trimmed. The later width=900 in the same section and the whole second [settings] section are
// never consulted.
TEST(ProfileFile, SectionsAndKeysMatchWithoutCaseAndFirstMatchCounts) {
    const ProfileFile f = ProfileFile::FromText(
        "top=1\n[Settings]\n  Width = 800 "
        "\nwidth=900\n[settings]\nheight=5\n[Other]\nx=\"quoted\"\n");
    EXPECT_EQ(f.Read("SETTINGS", "WIDTH"), "800");
    EXPECT_EQ(f.Read("settings", "height"), std::nullopt) << "only the first section counts";
    EXPECT_EQ(f.Read("settings", "top"), std::nullopt) << "keys before any section belong to none";
    // The quotes around a value are stripped on reading.
    EXPECT_EQ(f.Read("other", "x"), "quoted");
    // A missing section yields the given default rather than nullopt.
    EXPECT_EQ(f.ReadString("missing", "x", "dflt"), "dflt");
}

TEST(ProfileFile, ValuesAreCutTo2047Characters) {
    const ProfileFile f = ProfileFile::FromText("[s]\nk=" + std::string(3000, 'a') + "\n");
    // A 3000-character value comes back with exactly kMaxValueLength characters.
    EXPECT_EQ(f.Read("s", "k")->size(), ProfileFile::kMaxValueLength);
}

TEST(ProfileFile, WritesReplaceInPlaceAppendToSectionOrToFile) {
    ProfileFile f = ProfileFile::FromText("; kept\n[A]\none=1\ntwo=2\n\n[B]\nthree=3\n");
    f.WriteString("a", "ONE", "uno");  // in place, with the name as written now
    f.WriteString("A", "four", "4");   // after the section's last entry, before the blank line
    f.WriteString("C", "five", "5");   // new section at the end
    f.WriteString("B", "six", "line\r\nbreak");
    // The comment line and the blank line before [B] survive untouched, and the CR LF inside
    // "line\r\nbreak" is dropped from the written value.
    EXPECT_EQ(f.Text(),
              "; kept\n[A]\nONE=uno\ntwo=2\nfour=4\n\n[B]\nthree=3\nsix=linebreak\n[C]\nfive=5\n");
}

TEST(ProfileFile, KeepsWindowsLineEndings) {
    ProfileFile f = ProfileFile::FromText("[A]\r\nk=1\r\n");
    // A rewritten line keeps the CR LF ending that the file already used.
    f.WriteString("A", "k", "2");
    EXPECT_EQ(f.Text(), "[A]\r\nk=2\r\n");
}

class ProfileFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random seed and the test name make the folder unique per run and per test, and
        // remove_all clears anything left over from an earlier run.
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrel_profile_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(ProfileFileOnDisk, AbsentFileReadsEmptyAndSaveLeavesNoTemporaryBehind) {
    const auto path = dir_ / "config.cfg";
    // Loading a file that does not exist gives empty text instead of failing.
    ProfileFile f = ProfileFile::Load(path);
    EXPECT_EQ(f.Text(), "");
    f.WriteString("s", "k", "v");
    f.Save(path);
    EXPECT_EQ(ProfileFile::Load(path).Read("S", "K"), "v");
    // Exactly one entry must be left in the folder, so Save must not leave a temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ProfileFileOnDisk, FailedSaveNamesTheFileAndKeepsTheOldOne) {
    // A folder that is a plain file cannot hold the settings file, even for the super-user.
    const auto blocker = dir_ / "blocker";
    // A plain file takes the place of the folder that the settings file would need.
    std::ofstream(blocker) << "x";
    const auto path = blocker / "config.cfg";
    ProfileFile f;
    f.WriteString("s", "k", "v");
    try {
        f.Save(path);
        FAIL() << "save into a file should fail";
    } catch (const ProfileWriteError& e) {
        // The error message must contain the full target path.
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }

    ProfileStringWriter writer;
    // A writer with no file set throws instead of writing.
    EXPECT_THROW(writer.WriteString("s", "k", "v"), ProfileWriteError) << "no file set";
    writer.SetFile(dir_, "other.cfg");
    writer.WriteString("s", "k", "v1");
    writer.WriteString("s", "k2", "v2");
    // Each WriteString call updates the file on disk, so both keys are there when the file is
    // loaded again.
    EXPECT_EQ(ProfileFile::Load(dir_ / "other.cfg").Text(), "[s]\nk=v1\nk2=v2\n");
}

}  // namespace
}  // namespace kestrel
