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

// The wanted name is used if no entry of that name exists, whether a file, a folder or a dangling
// link. Otherwise the first free ` (n)` from 2 up is used before the last extension, so a gap is
// reused: `reference (3).smd` alone still gives `(2)`. Names differing only in case count as
// different.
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
        // A fresh folder per case, so no case sees another's entries.
        TempFolder folder("kestrel_freename");
        for (const std::string& entry : c.present) {
            // A trailing `/` marks a folder to create, and a trailing `@` marks a link to the
            // missing `gone`.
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

// Only regular `.smd` files move: the folder `sub.smd` and `notes.txt` stay in the source. Two
// earlier references at the destination send the new one to `(3)`. The destination path is over
// 360 characters long.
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
    // Each written path is reported under its final, possibly renamed name.
    EXPECT_EQ(result.written,
              (std::vector<fs::path>{destination / "reference (3).smd", destination / "walk.smd"}));
    EXPECT_EQ(ReadFile(destination / "reference.smd"), "old reference");
    EXPECT_EQ(ReadFile(destination / "reference (2).smd"), "older reference");
    EXPECT_EQ(ReadFile(destination / "reference (3).smd"), "new reference");
    EXPECT_EQ(ReadFile(destination / "walk.smd"), "new walk");
    EXPECT_EQ(EntryNames(source), (Names{"notes.txt", "sub.smd"}));
}

// A model's export replaces what its own earlier export wrote into the folder; another model's
// files, and a file changed since, stay and the copy takes a free name. The record of what was
// written outlives the program (it is read back from its file).
TEST(SmdOutput, AModelsExportReplacesItsOwnFilesOnly) {
    TempFolder root("kestrel_record");
    const fs::path source = root.path() / "smd";
    const fs::path destination = root.path() / "out";
    const fs::path recordFile = root.path() / "work" / "smd-exports.txt";
    fs::create_directories(source);
    fs::create_directories(destination);
    // One export of `model`: the converter's two files with the given text, collected under the
    // model's path as the record key.
    const auto exportOf = [&](const std::string& model, const std::string& text) {
        WriteFile(source / "reference.smd", text);
        WriteFile(source / "walk.smd", text + " walk");
        SmdExportRecord record = SmdExportRecord::Load(recordFile);
        const SmdCollection result =
            CollectSmdFiles(source, destination, {}, &record, "/models/" + model);
        record.Save();
        EXPECT_TRUE(result.problems.empty());
        return result.written;
    };

    exportOf("a.ogf", "a1");
    EXPECT_EQ(exportOf("a.ogf", "a2"),
              (std::vector<fs::path>{destination / "reference.smd", destination / "walk.smd"}));
    EXPECT_EQ(ReadFile(destination / "reference.smd"), "a2");
    EXPECT_EQ(ReadFile(destination / "walk.smd"), "a2 walk");

    // A different model cannot replace `a`'s files, so its copies take ` (2)` names, and its
    // second export replaces those.
    EXPECT_EQ(exportOf("b.ogf", "b1"), (std::vector<fs::path>{destination / "reference (2).smd",
                                                              destination / "walk (2).smd"}));
    EXPECT_EQ(exportOf("b.ogf", "b2"), (std::vector<fs::path>{destination / "reference (2).smd",
                                                              destination / "walk (2).smd"}));
    EXPECT_EQ(ReadFile(destination / "reference (2).smd"), "b2");
    EXPECT_EQ(ReadFile(destination / "reference.smd"), "a2");

    // The user's own change to a file is never overwritten.
    WriteFile(destination / "walk.smd", "edited by hand");
    // The hand-edited `walk.smd` is no longer the record's, so its copy takes the next free name,
    // `walk (3)`. The unchanged `reference.smd` is still replaced.
    EXPECT_EQ(exportOf("a.ogf", "a3"),
              (std::vector<fs::path>{destination / "reference.smd", destination / "walk (3).smd"}));
    EXPECT_EQ(ReadFile(destination / "walk.smd"), "edited by hand");
    EXPECT_EQ(ReadFile(destination / "reference.smd"), "a3");
    EXPECT_EQ(EntryNames(destination), (Names{"reference (2).smd", "reference.smd", "walk (2).smd",
                                              "walk (3).smd", "walk.smd"}));
    // Every export moved all its files out, so the source ends empty.
    EXPECT_TRUE(fs::is_empty(source));
}

// The destination folder does not exist. Each file gives one problem, in name order (`idle` before
// `reference`), naming the source file and the destination.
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
    // Nothing was moved, so both sources stay for a later try, and the missing destination is not
    // created.
    EXPECT_EQ(EntryNames(source), (Names{"idle.smd", "reference.smd"}));
    EXPECT_FALSE(fs::exists(destination));
}

TEST(SmdOutput, RemovesOnlyWhatARunWroteOrChanged) {
    TempFolder root("kestrel_snapshot");
    const fs::path folder = root.path();
    WriteFile(folder / "left.smd", "left by an earlier export");
    WriteFile(folder / "rewritten.smd", "old");
    WriteFile(folder / "other.txt", "x");
    // Only `.smd` files are recorded: 2 of the 3.
    const SmdSnapshot before = SnapshotSmdFiles(folder);
    EXPECT_EQ(before.size(), 2u);

    WriteFile(folder / "rewritten.smd", "cut sh");
    WriteFile(folder / "new.smd", "half");
    WriteFile(folder / "new.txt", "x");
    // Removes `new.smd`, which the run added, and `rewritten.smd`, whose content changed. The
    // untouched `left.smd` and any non-SMD file stay.
    RemoveNewSmdFiles(folder, before);

    EXPECT_EQ(EntryNames(folder), (Names{"left.smd", "new.txt", "other.txt"}));
    // Called with a folder that does not exist, it returns without failing.
    RemoveNewSmdFiles(root.path() / "missing", before);  // a missing folder is no error
}

}  // namespace
}  // namespace kestrel
