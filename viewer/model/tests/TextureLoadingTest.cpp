/*
 * Tests the path helpers that turn a model's texture names into files on disk, then the chain from
 * found file through the size gate and the decoder to the status-bar text. The path rules are
 * checked as tables, one entry at a time. Lookups run against files written into a fresh temporary
 * folder in each test, so the letter case and byte order of names are under the test's control.
 * LoadOne calls FindTexture, DecodeTexture and TextureStatusText in the order the opener uses, and
 * the loading tests check all three of its results.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "textures/testing/DdsBuilder.h"
#include "viewer/model/TextureLoading.h"
#include "viewer/model/TextureTables.h"

namespace kestrel {
namespace {

using test::TempFolder;

TEST(JoinPath, PutsOneSeparatorBetweenFolderAndName) {
    struct Case {
        std::string folder, name, joined;
    };
    // A trailing separator on the folder is not doubled, and this holds for a backslash on every
    // platform. An empty folder leaves the name unchanged.
    const Case cases[] = {
        {"/tex", "wpn/gun1.dds", "/tex/wpn/gun1.dds"},
        {"/tex/", "wpn/gun1.dds", "/tex/wpn/gun1.dds"},
        {"", "wpn/gun1.dds", "wpn/gun1.dds"},
        {"C:\\tex\\", "wpn\\gun1.dds", "C:\\tex\\wpn\\gun1.dds"},
        {"/", "a.dds", "/a.dds"},
    };
    for (const Case& c : cases) {
        // The streamed folder and name show which table entry failed.
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

TEST(TexturePaths, NamesFromModelFilesUseTheNativeSeparator) {
    // Model files store names with backslashes. The expected results use forward slashes on every
    // platform, and the caller adds the extension before joining.
    EXPECT_EQ(NativeSeparators("wpn\\gun1"), "wpn/gun1");
    EXPECT_EQ(JoinPath("/tex", NativeSeparators("act\\stalker\\body") + ".dds"),
              "/tex/act/stalker/body.dds");
}

// The one file-name rule of the viewer (status bar, texture tabs, model information, folder list).
TEST(PathParts, FileNameFollowsTheLastNativeSeparator) {
    EXPECT_EQ(FileNamePart("/tex/wpn/gun1.dds"), "gun1.dds");
    EXPECT_EQ(FileNamePart("gun1.dds"), "gun1.dds");
    // A path that ends in a separator has an empty file name, just as an empty path does.
    EXPECT_EQ(FileNamePart("/a/b/"), "");
    EXPECT_EQ(FileNamePart(""), "");
#ifdef _WIN32
    // On Windows both the backslash and a drive's colon end the folder part.
    EXPECT_EQ(FileNamePart("C:\\tex\\gun1.dds"), "gun1.dds");
    EXPECT_EQ(FileNamePart("C:gun1.dds"), "gun1.dds");
#else
    // "\\" and ":" are ordinary characters of a file name here.
    EXPECT_EQ(FileNamePart("/m/a:b\\c.ogf"), "a:b\\c.ogf");
#endif
}

TEST(PathParts, FolderKeepsTheTrailingSeparator) {
    // FolderPart returns everything up to and including the last separator, so a bare name has no
    // folder and gives "".
    EXPECT_EQ(FolderPart("/m/a.ogf"), "/m/");
    EXPECT_EQ(FolderPart("/a.ogf"), "/");
    EXPECT_EQ(FolderPart("a.ogf"), "");
}

TEST(FindTextureFile, MatchesLetterCaseBelowTheDeepestExistingFolder) {
    TempFolder tmp;
    // The file is stored in mixed case, so each lower-case lookup below must be resolved against
    // the real folder listing.
    const std::string file = tmp.Write("Textures/Wpn/Gun1.DDS");
    const std::string root = tmp.path().string();

    EXPECT_EQ(FindTextureFile(file), file);
    // Every component below the deepest folder that exists is matched without regard to case. The
    // result carries the names as they are stored on disk.
    EXPECT_EQ(FindTextureFile(root + "/textures/wpn/gun1.dds"), file);
    EXPECT_EQ(FindTextureFile(root + "/Textures/WPN/gun1.dds"), file);
    // A name with no match in a folder that was found gives "", not a guess.
    EXPECT_EQ(FindTextureFile(root + "/textures/wpn/gun2.dds"), "");
    EXPECT_EQ(FindTextureFile(root + "/textures/wpn"), "") << "a folder is not a texture file";
    EXPECT_EQ(FindTextureFile(""), "");
}

TEST(FindTextureFile, PrefersTheExactNameAndOtherwiseTheFirstInByteOrder) {
    TempFolder tmp;
    const std::string upper = tmp.Write("t/A.dds");
    const std::string lower = tmp.Write("t/a.dds");
    const std::string root = tmp.path().string();
    // An exact match wins even when another name matches it apart from case.
    EXPECT_EQ(FindTextureFile(lower), lower);
    EXPECT_EQ(FindTextureFile(upper), upper);
    EXPECT_EQ(FindTextureFile(root + "/T/a.DDS"), upper);  // "A.dds" sorts before "a.dds"
}

// One TextureFolders for the textures of a whole model: every answer is the one a lookup of its
// own gives, in any order, through "." and ".." too.
TEST(FindTextureFile, OneLookupForManyPathsAnswersAsEachAlone) {
    TempFolder tmp;
    const std::string gun = tmp.Write("Textures/Wpn/Gun1.DDS");
    const std::string knife = tmp.Write("Textures/Wpn/knife.dds");
    const std::string upper = tmp.Write("Textures/t/A.dds");
    const std::string lower = tmp.Write("Textures/t/a.dds");
    const std::string root = tmp.path().string();
    // Each case expects the answer that FindTextureFile gives on its own. "." and ".." are kept in
    // the result, while the other components take their stored case. A ".." after a folder that
    // does not exist, such as "nothing", finds nothing, so components are resolved one at a time
    // and the path is not collapsed first.
    const struct {
        std::string path;
        std::string found;
    } cases[] = {
        {root + "/textures/wpn/gun1.dds", gun},
        {root + "/textures/wpn/Knife.dds", knife},
        {knife, knife},
        {root + "/textures/wpn/gun2.dds", ""},
        {root + "/textures/other/gun1.dds", ""},
        {root + "/textures/T/a.DDS", upper},
        {root + "/textures/t/a.dds", root + "/Textures/t/a.dds"},
        {lower, lower},
        {root + "/TEXTURES/../textures/wpn/GUN1.dds", root + "/Textures/../Textures/Wpn/Gun1.DDS"},
        {root + "/textures/./wpn/gun1.dds", root + "/Textures/./Wpn/Gun1.DDS"},
        {root + "/nothing/../textures/wpn/gun1.dds", ""},
        {root + "/textures/wpn", ""},
    };
    // One TextureFolders answers every case, twice. The second pass must give the same answers
    // after all the lookups of the first.
    TextureFolders folders;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            EXPECT_EQ(FindTextureFile(c.path), c.found) << c.path;
            EXPECT_EQ(folders.Find(c.path), c.found) << c.path << ", pass " << pass;
        }
    }
}

// One texture as the opener treats it: found and gated, decoded, reported in the status bar.
struct TextureLoad {
    TextureFinding found;
    TextureLoadResult result;
    std::string status;
};
// maxSide defaults to the gate's own largest side, and TheLargestSideCapsTheGate passes smaller
// values. The tests below read `texture` to see whether decoding set it.
TextureLoad LoadOne(const std::string& path, ModelTexturePtr& texture,
                    std::uint32_t maxSide = kDdsMaxSide) {
    TextureLoad t;
    // FindTexture both resolves the path and gates the file against maxSide, so a refusal is
    // already known when DecodeTexture runs.
    t.found = FindTexture(path, maxSide);
    t.result = DecodeTexture(t.found, texture);
    // The refusal's words are the caller's (the interface's language): here a plain mark.
    t.status = TextureStatusText(t.found.File, t.result,
                                 [](const std::string& name, const DdsRefusal& refusal) {
                                     return "refused " + name + ": " + refusal.reason;
                                 });
    return t;
}

TEST(LoadTexture, AFoundFileGivesADecodedTexture) {
    TempFolder tmp;
    const std::string file = tmp.Write("wpn/gun1.dds", test::TinyDds());
    ModelTexturePtr texture;

    const TextureLoad t = LoadOne(file, texture);
    EXPECT_TRUE(t.result.loaded());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->File, file);
    EXPECT_EQ(texture->Image.width, 4u);
    EXPECT_EQ(texture->Image.height, 4u);
    // Decoded pixels are RGBA, 4 bytes each: 4 * 4 * 4 = 64 bytes, although the file stores 3
    // bytes per pixel.
    EXPECT_EQ(texture->Image.pixels.size(), 4u * 4u * 4u);
    EXPECT_EQ(texture->GlName, 0u) << "decoding makes no GL texture";
    // A loaded file's status is just its stored name followed by a space.
    EXPECT_EQ(t.status, "gun1.dds ");
    EXPECT_EQ(t.found.File, file);
    EXPECT_TRUE(t.found.Exists);
}

TEST(LoadTexture, AMissingFileKeepsItsPathButLeavesTheTextureAlone) {
    TempFolder tmp;
    const std::string missing = tmp.path().string() + "/wpn/none.dds";
    ModelTexturePtr texture;

    const TextureLoad t = LoadOne(missing, texture);
    // A missing file is reported as an error code in the result, and the status still names the
    // file.
    EXPECT_EQ(t.result.error, 0x050A);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(t.status, "none.dds ");
    // The path is kept as it was asked for, so the caller can show what is missing.
    EXPECT_EQ(t.found.File, missing);
    EXPECT_FALSE(t.found.Exists);
}

TEST(LoadTexture, BackslashesAndLetterCaseAreResolvedBeforeLoading) {
    TempFolder tmp;
    const std::string file = tmp.Write("Act/Body.dds", test::TinyDds());
    ModelTexturePtr texture;

    // The mixed separators and lower case in "act\\body.dds" resolve to the stored "Act/Body.dds".
    // Both the texture's File and the status carry the stored name.
    const TextureLoad t = LoadOne(tmp.path().string() + "/act\\body.dds", texture);
    EXPECT_TRUE(t.result.loaded());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->File, file);
    EXPECT_EQ(t.status, "Body.dds ");
}

TEST(LoadTexture, ARefusedFileNeverReachesTheDecoderAndTheStatusSaysWhy) {
    struct Case {
        std::string name, content;
        DdsRefusalKind kind;
        std::string reasonPart;
    };
    // Each case trips a different check. A PNG signature is not a DDS file, a width far above the
    // cap is too large, and a file cut to 150 bytes holds fewer than the 48 pixel bytes its header
    // asks for.
    const Case cases[] = {
        {"png.dds", "\x89PNG\r\n\x1a\n", DdsRefusalKind::kNotDds, "not a DDS texture"},
        {"wide.dds", dds::testing::DdsFile(dds::testing::Uncompressed(24, 1431655766, 3)),
         DdsRefusalKind::kTooLarge, "1431655766x3"},
        {"short.dds", test::TinyDds().substr(0, 150), DdsRefusalKind::kTruncated, "48 needed"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so the files do not meet.
        TempFolder tmp;
        const std::string file = tmp.Write("t/" + c.name, c.content);
        ModelTexturePtr texture;

        const TextureLoad t = LoadOne(file, texture);
        ASSERT_TRUE(t.result.refusal.has_value()) << c.name;
        EXPECT_EQ(t.result.refusal->kind, c.kind) << c.name;
        EXPECT_FALSE(t.result.loaded());
        EXPECT_EQ(texture, nullptr) << c.name << " reached the decoder";
        // The status joins the words from the caller's callback and then adds the trailing space.
        EXPECT_EQ(t.status, "refused " + c.name + ": " + t.result.refusal->reason + " ");
        // reasonPart only needs to appear somewhere in the reason, so the words around the numbers
        // can change without breaking the test.
        EXPECT_NE(t.result.refusal->reason.find(c.reasonPart), std::string::npos)
            << t.result.refusal->reason;
        EXPECT_EQ(t.found.File, file) << "kept, so the texture viewer can say why";
        EXPECT_TRUE(t.found.Exists);
    }
}

TEST(LoadTexture, TheLargestSideCapsTheGate) {
    TempFolder tmp;
    const std::string file = tmp.Write("t.dds", test::TinyDds());  // 4 x 4
    // At side 3 the 4-wide texture is over the cap and is refused. At side 4 it is exactly at the
    // cap and loads, so the cap is inclusive.
    for (const std::uint32_t side : {3u, 4u}) {
        ModelTexturePtr texture;
        const TextureLoad t = LoadOne(file, texture, side);
        EXPECT_EQ(t.result.loaded(), side == 4) << side;
        EXPECT_EQ(t.result.refusal.has_value(), side == 3) << side;
        EXPECT_EQ(texture != nullptr, side == 4) << side;
    }
}

TEST(LoadedTextureFiles, ListsEveryFileOfAModelOfManyMeshes) {
    TLoadedTextureFiles files;
    // Forty files are added one at a time, and Count must follow the list.
    for (int i = 0; i < 40; ++i) files.Add(std::to_string(i));
    EXPECT_EQ(files.Count, 40);
    // Files keep the order in which they were added.
    EXPECT_EQ(files.Files[39], "39");
    files.Clear();
    // Clear resets both the count and the list.
    EXPECT_EQ(files.Count, 0);
    EXPECT_TRUE(files.Files.empty());
}

}  // namespace
}  // namespace kestrel
