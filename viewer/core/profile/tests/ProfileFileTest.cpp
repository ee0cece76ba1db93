/*
 * Tests ProfileFile's read and write rules on in-memory text, then its saving on disk, each test
 * in a fresh temporary folder. The disk tests check that no temporary file is left behind, that
 * errors name the file, that symbolic links are followed but kept, and that link loops and
 * read-only files are refused without any change. ProfileStringWriter is checked alongside the
 * failed save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "viewer/core/profile/ProfileFile.h"

namespace kestrel {
namespace {

TEST(ProfileFile, SectionsAndKeysMatchWithoutCaseAndFirstMatchCounts) {
    // The first [Settings] wins over the later [settings], and within it the first Width; its
    // value "800" has the surrounding spaces trimmed, and x loses its quotes.
    const ProfileFile f = ProfileFile::FromText(
        "top=1\n[Settings]\n  Width = 800 "
        "\nwidth=900\n[settings]\nheight=5\n[Other]\nx=\"quoted\"\n");
    EXPECT_EQ(f.Read("SETTINGS", "WIDTH"), "800");
    EXPECT_EQ(f.Read("settings", "height"), std::nullopt) << "only the first section counts";
    EXPECT_EQ(f.Read("settings", "top"), std::nullopt) << "keys before any section belong to none";
    EXPECT_EQ(f.Read("other", "x"), "quoted");
    EXPECT_EQ(f.ReadString("missing", "x", "dflt"), "dflt");
}

TEST(ProfileFile, ValuesAreCutTo2047Characters) {
    // 3000 characters in the file come back as 2047.
    const ProfileFile f = ProfileFile::FromText("[s]\nk=" + std::string(3000, 'a') + "\n");
    EXPECT_EQ(f.Read("s", "k")->size(), ProfileFile::kMaxValueLength);
}

TEST(ProfileFile, WritesReplaceInPlaceAppendToSectionOrToFile) {
    // The comment line and the blank line before [B] must survive every write untouched.
    ProfileFile f = ProfileFile::FromText("; kept\n[A]\none=1\ntwo=2\n\n[B]\nthree=3\n");
    f.WriteString("a", "ONE", "uno");  // in place, with the name as written now
    f.WriteString("A", "four", "4");   // after the section's last entry, before the blank line
    f.WriteString("C", "five", "5");   // new section at the end
    // The CR LF inside the value is dropped rather than splitting the line, and six lands after
    // B's last entry.
    f.WriteString("B", "six", "line\r\nbreak");
    EXPECT_EQ(f.Text(),
              "; kept\n[A]\nONE=uno\ntwo=2\nfour=4\n\n[B]\nthree=3\nsix=linebreak\n[C]\nfive=5\n");
}

TEST(ProfileFile, KeepsWindowsLineEndings) {
    // The file's own CR LF line end is used for the rewritten line and kept on the others.
    ProfileFile f = ProfileFile::FromText("[A]\r\nk=1\r\n");
    f.WriteString("A", "k", "2");
    EXPECT_EQ(f.Text(), "[A]\r\nk=2\r\n");
}

class ProfileFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name carries the run's random seed and the test name, so tests do not share a
        // folder; removing it first clears anything an earlier run left there.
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
    ProfileFile f = ProfileFile::Load(path);
    EXPECT_EQ(f.Text(), "");
    f.WriteString("s", "k", "v");
    f.Save(path);
    EXPECT_EQ(ProfileFile::Load(path).Read("S", "K"), "v");
    // Exactly one entry shows the temporary file was renamed onto config.cfg, not left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ProfileFileOnDisk, FailedSaveNamesTheFileAndKeepsTheOldOne) {
    // A folder that is a plain file cannot hold the settings file, even for the super-user.
    const auto blocker = dir_ / "blocker";
    // Makes dir_/blocker a regular file, so the path below it has a file as its folder.
    std::ofstream(blocker) << "x";
    const auto path = blocker / "config.cfg";
    ProfileFile f;
    f.WriteString("s", "k", "v");
    try {
        f.Save(path);
        FAIL() << "save into a file should fail";
    } catch (const ProfileWriteError& e) {
        // The message must contain the full path that was passed to Save.
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }

    ProfileStringWriter writer;
    // Writing before SetFile throws rather than writing anywhere.
    EXPECT_THROW(writer.WriteString("s", "k", "v"), ProfileWriteError) << "no file set";
    writer.SetFile(dir_, "other.cfg");
    writer.WriteString("s", "k", "v1");
    writer.WriteString("s", "k2", "v2");
    // The second write kept k=v1, so each write starts from what is already in the file.
    EXPECT_EQ(ProfileFile::Load(dir_ / "other.cfg").Text(), "[s]\nk=v1\nk2=v2\n");
}

// The names of a folder's entries, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    // Sorted so the expectations do not depend on directory iteration order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadText(const std::filesystem::path& path) {
    // Binary mode keeps line ends byte for byte for the comparisons.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The settings file is work/config.cfg; links may lead into the sibling folder store/.
TEST_F(ProfileFileOnDisk, SaveThroughALinkWritesTheFileItLeadsToAndKeepsTheLink) {
    using Names = std::vector<std::string>;
    // Each case rebuilds work/ and store/, makes the links, saves through work/config.cfg, then
    // checks the target's text and both folders.
    const struct {
        const char* name;
        // Links made in work/, the settings file first; "STORE/" stands for store's absolute path.
        std::vector<std::pair<std::string, std::string>> links;
        std::string target;  // below dir_
        bool targetExists;
        Names work;  // what each folder holds afterwards: no temporary file, no replaced link
        Names store;
    } cases[] = {
        {"link to a file beside it",
         {{"config.cfg", "real.cfg"}},
         "work/real.cfg",
         true,
         {"config.cfg", "real.cfg"},
         {}},
        {"relative link into another folder",
         {{"config.cfg", "../store/real.cfg"}},
         "store/real.cfg",
         true,
         {"config.cfg"},
         {"real.cfg"}},
        {"chain of two links",
         {{"config.cfg", "middle.cfg"}, {"middle.cfg", "STORE/real.cfg"}},
         "store/real.cfg",
         true,
         {"config.cfg", "middle.cfg"},
         {"real.cfg"}},
        {"dangling link",
         {{"config.cfg", "../store/new.cfg"}},
         "store/new.cfg",
         false,
         {"config.cfg"},
         {"new.cfg"}},
    };
    const auto work = dir_ / "work";
    const auto store = dir_ / "store";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(work);
        std::filesystem::remove_all(store);
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(store);
        const auto target = dir_ / c.target;
        if (c.targetExists) std::ofstream(target, std::ios::binary) << "[s]\nold=1\n";
        for (const auto& [link, holds] : c.links) {
            // substr(6) drops the "STORE/" prefix and makes an absolute link; other targets stay
            // relative to the link's own folder.
            const std::filesystem::path to = holds.starts_with("STORE/")
                                                 ? store / holds.substr(6)
                                                 : std::filesystem::path(holds);
            std::filesystem::create_symlink(to, work / link);
        }
        const auto path = work / "config.cfg";

        ProfileFile f = ProfileFile::Load(path);
        f.WriteString("s", "new", "2");
        f.Save(path);

        for (const auto& [link, holds] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(work / link)) << link;
        }
        // The first link still holds its original target text, so Save did not replace the link
        // with a file.
        EXPECT_EQ(std::filesystem::read_symlink(path), c.links.front().second);
        // An existing target keeps its old key and gains the new one; a dangling link's target is
        // created holding only the new key.
        EXPECT_EQ(ReadText(target), c.targetExists ? "[s]\nold=1\nnew=2\n" : "[s]\nnew=2\n");
        EXPECT_EQ(Entries(work), c.work);
        EXPECT_EQ(Entries(store), c.store);
    }
}

TEST_F(ProfileFileOnDisk, LinksInALoopAreAWriteErrorThatChangesNothing) {
    // a.cfg and b.cfg point at each other, so following the links never reaches a file.
    std::filesystem::create_symlink("b.cfg", dir_ / "a.cfg");
    std::filesystem::create_symlink("a.cfg", dir_ / "b.cfg");
    ProfileFile f;
    f.WriteString("s", "k", "v");
    try {
        f.Save(dir_ / "a.cfg");
        FAIL() << "saved through a loop of links";
    } catch (const ProfileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("a.cfg"), std::string::npos) << e.what();
    }
    // Only the two links remain: no temporary file was left and neither link was replaced.
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.cfg", "b.cfg"}));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "a.cfg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "b.cfg"));
}

// A read-only settings file (no write bit for anyone: read-only for the super-user too) is left as
// it is, directly or at the end of a link; the error names the file.
TEST_F(ProfileFileOnDisk, ReadOnlyFileIsNotReplaced) {
    using std::filesystem::perms;
    const auto path = dir_ / "config.cfg";
    std::ofstream(path) << "[s]\nk=old\n";
    // Read bits only, with no write bit for owner, group or others.
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
    EXPECT_TRUE(IsReadOnlyFile(path));
    std::filesystem::create_symlink("config.cfg", dir_ / "link.cfg");
    // The check follows the link to config.cfg.
    EXPECT_TRUE(IsReadOnlyFile(dir_ / "link.cfg"));
    ProfileFile f = ProfileFile::Load(path);
    f.WriteString("s", "k", "new");
    // Saving directly and through the link must each throw, with the message naming the path as
    // given.
    for (const auto& name : {path, dir_ / "link.cfg"}) {
        try {
            f.Save(name);
            FAIL() << "replaced the read-only file through " << name;
        } catch (const ProfileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(name.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadText(path), "[s]\nk=old\n");
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"config.cfg", "link.cfg"}));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.cfg"));

    // A write bit for its owner makes it writable again; an absent file is not read-only.
    std::filesystem::permissions(path, perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_FALSE(IsReadOnlyFile(path));
    // Save now replaces the file, and the new value reads back.
    f.Save(path);
    EXPECT_EQ(ProfileFile::Load(path).Read("s", "k"), "new");
    EXPECT_FALSE(IsReadOnlyFile(dir_ / "absent.cfg"));
}

}  // namespace
}  // namespace kestrel
