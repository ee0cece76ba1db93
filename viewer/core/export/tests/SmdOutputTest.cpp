// Moving the converter's output into the chosen folder: free names, nothing overwritten, sources
// kept when a copy fails, a stopped run's files told apart from earlier ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "viewer/core/export/SmdOutput.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::EntryNames;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
using Names = std::vector<std::string>;

TEST(SmdOutput, FreeNameCountsUpFromTwoPastEveryKindOfEntry) {
    struct Case {
        Names present;
        std::string wanted;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "reference.smd", "reference.smd"},
        {{"reference.smd"}, "reference.smd", "reference (2).smd"},
        {{"reference.smd", "reference (2).smd"}, "reference.smd", "reference (3).smd"},
        {{"reference.smd", "reference (3).smd"}, "reference.smd", "reference (2).smd"},
        {{"walk.smd/"}, "walk.smd", "walk (2).smd"},            // a folder of that name
        {{"walk.smd@"}, "walk.smd", "walk (2).smd"},            // a dangling link of that name
        {{"notes"}, "notes", "notes (2)"},                      // no extension
        {{"a.b.smd"}, "a.b.smd", "a.b (2).smd"},                // only the last extension moves
        {{"Reference.smd"}, "reference.smd", "reference.smd"},  // names differ in case
    };
    for (const Case& c : cases) {
        TempFolder folder("kestrel_freename");
        for (const std::string& entry : c.present) {
            if (entry.ends_with('/')) {
                fs::create_directory(folder.path() / entry.substr(0, entry.size() - 1));
            } else if (entry.ends_with('@')) {
                fs::create_symlink(folder.path() / "gone",
                                   folder.path() / entry.substr(0, entry.size() - 1));
            } else {
                WriteFile(folder.path() / entry, "x");
            }
        }
        EXPECT_EQ(FreeName(folder.path(), c.wanted), folder.path() / c.expected)
            << c.wanted << " with " << c.present.size() << " entries";
    }
}

TEST(SmdOutput, CollectRenamesCopiesAndEmptiesTheSourceOfSmdFilesOnly) {
    TempFolder root("kestrel_collect");
    const fs::path source = root.path() / "smd";
    // A destination far longer than the old 127-character limit.
    fs::path destination = root.path();
    for (int i = 0; i < 6; ++i) destination /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(source / "sub.smd");
    fs::create_directories(destination);
    ASSERT_GT(destination.string().size(), 360u);
    WriteFile(source / "reference.smd", "new reference");
    WriteFile(source / "walk.smd", "new walk");
    WriteFile(source / "notes.txt", "not ours");
    WriteFile(destination / "reference.smd", "old reference");
    WriteFile(destination / "reference (2).smd", "older reference");

    const SmdCollection result = CollectSmdFiles(source, destination);

    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.written,
              (std::vector<fs::path>{destination / "reference (3).smd", destination / "walk.smd"}));
    EXPECT_EQ(ReadFile(destination / "reference.smd"), "old reference");
    EXPECT_EQ(ReadFile(destination / "reference (2).smd"), "older reference");
    EXPECT_EQ(ReadFile(destination / "reference (3).smd"), "new reference");
    EXPECT_EQ(ReadFile(destination / "walk.smd"), "new walk");
    EXPECT_EQ(EntryNames(source), (Names{"notes.txt", "sub.smd"}));
}

TEST(SmdOutput, AFailedCopyNamesTheFileAndKeepsItsSource) {
    TempFolder root("kestrel_collect");
    const fs::path source = root.path() / "smd";
    fs::create_directories(source);
    WriteFile(source / "reference.smd", "reference");
    WriteFile(source / "idle.smd", "idle");
    const fs::path destination = root.path() / "removed meanwhile";

    const SmdCollection result = CollectSmdFiles(source, destination);

    EXPECT_TRUE(result.written.empty());
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_NE(result.problems[0].find((source / "idle.smd").string()), std::string::npos)
        << result.problems[0];
    EXPECT_NE(result.problems[0].find(destination.string()), std::string::npos);
    EXPECT_NE(result.problems[1].find((source / "reference.smd").string()), std::string::npos)
        << result.problems[1];
    EXPECT_EQ(EntryNames(source), (Names{"idle.smd", "reference.smd"}));
    EXPECT_FALSE(fs::exists(destination));
}

TEST(SmdOutput, RemovesOnlyWhatARunWroteOrChanged) {
    TempFolder root("kestrel_snapshot");
    const fs::path folder = root.path();
    WriteFile(folder / "left.smd", "left by an earlier export");
    WriteFile(folder / "rewritten.smd", "old");
    WriteFile(folder / "other.txt", "x");
    const SmdSnapshot before = SnapshotSmdFiles(folder);
    EXPECT_EQ(before.size(), 2u);

    WriteFile(folder / "rewritten.smd", "cut sh");
    WriteFile(folder / "new.smd", "half");
    WriteFile(folder / "new.txt", "x");
    RemoveNewSmdFiles(folder, before);

    EXPECT_EQ(EntryNames(folder), (Names{"left.smd", "new.txt", "other.txt"}));
    RemoveNewSmdFiles(root.path() / "missing", before);  // a missing folder is no error
}

}  // namespace
}  // namespace kestrel
