#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "viewer/model/TextureLoading.h"

namespace kestrel {
namespace {

using test::LoadState;
using test::TempFolder;

TEST(JoinPath, PutsOneSeparatorBetweenFolderAndName) {
    struct Case {
        std::string folder, name, joined;
    };
    const Case cases[] = {
        {"/tex", "wpn/gun1.dds", "/tex/wpn/gun1.dds"},
        {"/tex/", "wpn/gun1.dds", "/tex/wpn/gun1.dds"},
        {"", "wpn/gun1.dds", "wpn/gun1.dds"},
        {"C:\\tex\\", "wpn\\gun1.dds", "C:\\tex\\wpn\\gun1.dds"},
        {"/", "a.dds", "/a.dds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

TEST(TexturePaths, NamesFromModelFilesUseTheNativeSeparator) {
    EXPECT_EQ(NativeSeparators("wpn\\gun1"), "wpn/gun1");
    EXPECT_EQ(JoinPath("/tex", NativeSeparators("act\\stalker\\body") + ".dds"),
              "/tex/act/stalker/body.dds");
}

TEST(TexturePaths, FileNamePartFollowsTheLastSeparatorOrColon) {
    EXPECT_EQ(FileNamePart("/tex/wpn/gun1.dds"), "gun1.dds");
    EXPECT_EQ(FileNamePart("C:\\tex\\gun1.dds"), "gun1.dds");
    EXPECT_EQ(FileNamePart("C:gun1.dds"), "gun1.dds");
    EXPECT_EQ(FileNamePart("gun1.dds"), "gun1.dds");
    EXPECT_EQ(FileNamePart(""), "");
}

TEST(FindTextureFile, MatchesLetterCaseBelowTheDeepestExistingFolder) {
    TempFolder tmp;
    const std::string file = tmp.Write("Textures/Wpn/Gun1.DDS");
    const std::string root = tmp.path().string();

    EXPECT_EQ(FindTextureFile(file), file);
    EXPECT_EQ(FindTextureFile(root + "/textures/wpn/gun1.dds"), file);
    EXPECT_EQ(FindTextureFile(root + "/Textures/WPN/gun1.dds"), file);
    EXPECT_EQ(FindTextureFile(root + "/textures/wpn/gun2.dds"), "");
    EXPECT_EQ(FindTextureFile(root + "/textures/wpn"), "") << "a folder is not a texture file";
    EXPECT_EQ(FindTextureFile(""), "");
}

TEST(FindTextureFile, PrefersTheExactNameAndOtherwiseTheFirstInByteOrder) {
    TempFolder tmp;
    const std::string upper = tmp.Write("t/A.dds");
    const std::string lower = tmp.Write("t/a.dds");
    const std::string root = tmp.path().string();
    EXPECT_EQ(FindTextureFile(lower), lower);
    EXPECT_EQ(FindTextureFile(upper), upper);
    EXPECT_EQ(FindTextureFile(root + "/T/a.DDS"), upper);  // "A.dds" sorts before "a.dds"
}

TEST(LoadTexture, ALoadedFileIsListedAndGivesATexture) {
    TempFolder tmp;
    const std::string file = tmp.Write("wpn/gun1.dds");
    LoadState s;
    auto ctx = s.Context();
    std::uint32_t texture = 0;

    EXPECT_EQ(LoadTexture(file, texture, ctx), 0);
    EXPECT_EQ(texture, 100u);
    EXPECT_EQ(s.ui.texturePanel, "gun1.dds ");
    EXPECT_EQ(s.loadedFiles.Count, 1);
    EXPECT_EQ(s.loadedFiles.Files[0], file);
    EXPECT_TRUE(s.ui.commands.at("N12"));
}

TEST(LoadTexture, AMissingFileIsStillListedButLeavesTheTextureAndN12Alone) {
    TempFolder tmp;
    const std::string missing = tmp.path().string() + "/wpn/none.dds";
    LoadState s;
    auto ctx = s.Context();
    std::uint32_t texture = 7;

    EXPECT_EQ(LoadTexture(missing, texture, ctx), 0x050A);
    EXPECT_EQ(texture, 7u);
    EXPECT_EQ(s.ui.texturePanel, "none.dds ");
    EXPECT_EQ(s.loadedFiles.Count, 1);
    EXPECT_EQ(s.ui.commands.count("N12"), 0u);
}

TEST(LoadTexture, AFileThatExistsButDoesNotDecodeStillEnablesN12) {
    TempFolder tmp;
    const std::string file = tmp.Write("bad.dds", "not an image");
    LoadState s;
    s.textures.errors[file] = 0x0508;  // invalid file header
    auto ctx = s.Context();
    std::uint32_t texture = 0;

    EXPECT_EQ(LoadTexture(file, texture, ctx), 0x0508);
    EXPECT_EQ(texture, 0u);
    EXPECT_TRUE(s.ui.commands.at("N12"));
}

TEST(LoadTexture, BackslashesAndLetterCaseAreResolvedBeforeLoading) {
    TempFolder tmp;
    const std::string file = tmp.Write("Act/Body.dds");
    LoadState s;
    auto ctx = s.Context();
    std::uint32_t texture = 0;

    EXPECT_EQ(LoadTexture(tmp.path().string() + "/act\\body.dds", texture, ctx), 0);
    ASSERT_EQ(s.textures.loaded.size(), 1u);
    EXPECT_EQ(s.textures.loaded[0], file);
    EXPECT_EQ(s.ui.texturePanel, "Body.dds ");
}

TEST(LoadedTextureFiles, KeepsElevenEntriesAtMost) {
    TLoadedTextureFiles files;
    for (int i = 0; i < 13; ++i) files.Add(std::to_string(i));
    EXPECT_EQ(files.Count, kTextureSlots);
    EXPECT_EQ(files.Files[10], "10");
    files.Clear();
    EXPECT_EQ(files.Count, 0);
    EXPECT_EQ(files.Files[0], "");
}

}  // namespace
}  // namespace kestrel
