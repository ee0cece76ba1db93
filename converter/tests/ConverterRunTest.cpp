// Runs the built rigbridge program in a fresh folder and checks its files, output and exit code.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "KestrelVersion.h"
#include "converter/smd/SmdText.h"
#include "converter/tests/Fixtures.h"
#include "converter/tests/RunConverter.h"
#include "ogf_writer/Kinds.h"

namespace {

namespace fs = std::filesystem;
using namespace rigbridge::testing;

// Writes the model as model.ogf and converts it.
Result Convert(const TempDir& dir, const Buffer& model) {
    SaveFile(dir.work() / "model.ogf", model);
    return RunIn(dir, {"model.ogf"});
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines of a section: after the line `start` up to the next "end".
std::vector<std::string> Section(const std::string& text, const std::string& start) {
    // Only the first line equal to `start` counts, so Section(text, "time 0") gives the first
    // frame only; a missing start gives an empty list, and a missing "end" runs to the last line.
    // For example, "nodes\n  a\nend\n" with start "nodes" gives {"  a"}.
    const std::vector<std::string> all = Lines(text);
    auto it = std::find(all.begin(), all.end(), start);
    if (it == all.end()) return {};
    auto end = std::find(it + 1, all.end(), "end");
    return {it + 1, end};
}

// Holds bare entry names, not paths, and only the folder's direct entries. A missing folder gives
// an empty set, so callers can compare against an expected set without checking that the folder
// exists first.
std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> out;
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// Both streams must be empty, so a run that prints even a warning fails here. The error text is
// streamed with the exit-code check so the program's own message shows when it fails.
void ExpectSuccess(const Result& r) {
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(ConverterRun, WritesTheReferenceFile) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    // The second strip overrides the format and texture; its material line comes out as
    // "plain.dds", with the extension added.
    spec.meshes = {Strip(4), Strip(2, 0x12071980, "plain")};
    ExpectSuccess(Convert(dir, WriteModel(spec)));
    const std::string text = ReadText(dir.work() / "smd" / "reference.smd");
    EXPECT_EQ(Files(dir.work() / "smd"), std::set<std::string>{"reference.smd"});

    // rfind with start position 0 can only match at 0, so this is a starts-with check on the whole
    // fixed prefix. On failure, up to the first 600 characters are printed.
    EXPECT_EQ(
        text.rfind("version 1\nnodes\n"
                   "  0 \"root\" -1\n"
                   "  1 \"spine\" 0\n"
                   "  2 \"head\" 1\n"
                   "end\n"
                   "skeleton\n"
                   "time 0\n"
                   "0 0.000000 0.000000 0.000000 0.000000 -0.000000 0.000000\n"
                   "1 0.000000 1.000000 0.000000 0.000000 -0.000000 0.000000\n"
                   "2 0.000000 2.000000 0.000000 0.000000 -0.000000 0.000000\n"
                   "end\n"
                   "triangles\n"
                   "head.dds\n"
                   "0 0.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 -0.000000\n"
                   "1 1.000000 2.000000 3.000000 0.000000 0.000000 1.000000 0.250000 -0.125000\n",
                   0),
        0u)
        << text.substr(0, 600);
    // Lines must end with a bare '\n'; Lines and Section would otherwise keep a trailing '\r' and
    // every line comparison would fail.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nend\n"));

    // 4 + 2 triangles, each a material line and three vertex lines.
    const std::vector<std::string> triangles = Section(text, "triangles");
    // (4 + 2) triangles times 4 lines is 24.
    ASSERT_EQ(triangles.size(), 24u);
    // Index 16 is 4 × 4, the material line of the fifth triangle and so the first triangle of the
    // second mesh. Index 20 is the sixth triangle.
    EXPECT_EQ(triangles[16], "plain.dds");
    EXPECT_EQ(triangles[20], "plain.dds");
    // Vertex 5 traced through the rule stated in the next test: bone 5 % 3 = 2, position (5, 10,
    // 15), u = 5/4 = 1.25, and v = 5/8 printed negated as -0.625.
    EXPECT_EQ(triangles[23],
              "2 5.000000 10.000000 15.000000 0.000000 0.000000 1.000000 1.250000 -0.625000");
}

// Vertices used by several triangles, in any order, each time with their own line.
TEST(ConverterRun, SharedVerticesKeepTheirLines) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    spec.meshes = {Strip(2)};  // six vertices
    // Five triangles: 0 1 2, 2 1 3, 5 0 2, 4 4 4 and 3 5 1. Vertices repeat and come out of order,
    // and the fourth triangle is degenerate.
    spec.meshes[0].indices = {0, 1, 2, 2, 1, 3, 5, 0, 2, 4, 4, 4, 3, 5, 1};
    ExpectSuccess(Convert(dir, WriteModel(spec)));
    const std::vector<std::string> triangles =
        Section(ReadText(dir.work() / "smd" / "reference.smd"), "triangles");
    // Five triangles of four lines each: the degenerate triangle 4 4 4 is written too, not
    // dropped.
    ASSERT_EQ(triangles.size(), 20u);
    for (std::size_t t = 0; t < 5; ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Strip's vertex i: at (i, 2i, 3i) on bone i % 3, normal (0, 0, 1), u = i / 4, v = i
            // / 8.
            const int i = spec.meshes[0].indices[3 * t + k];
            const auto f = static_cast<float>(i);
            // The offset 4t + 1 skips each triangle's material line. NumberLineText ends its text
            // with '\n', which Lines has stripped, hence the appended newline. For example, i = 3
            // gives bone 0, (3, 6, 9), u 0.75, v -0.375.
            EXPECT_EQ(triangles[4 * t + 1 + k] + '\n',
                      rigbridge::NumberLineText(i % 3, {f, 2 * f, 3 * f, 0, 0, 1, f / 4, -f / 8}))
                << "triangle " << t << ", corner " << k;
        }
    }
}

TEST(ConverterRun, VertexLineOfA60ByteRecord) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    // Adds a fourth bone, index 3, so that the vertex's bone index 3 below refers to a bone that
    // exists.
    spec.bones.push_back({"arm", "spine", {}, {1, 1, 0}});
    spec.meshes = {{.format = 0x12071980, .texture = "t"}};
    // Only vertex 0 is filled in; the other two are default-constructed. Its bone 3 leads the
    // expected line, and v 0.25 is printed as -0.25.
    spec.meshes[0].vertices = {{{1, 2, 3}, {0, 0, 1}, 0.5f, 0.25f, {3}}, {}, {}};
    spec.meshes[0].indices = {0, 1, 2};
    ExpectSuccess(Convert(dir, WriteModel(spec)));
    const std::vector<std::string> triangles =
        Section(ReadText(dir.work() / "smd" / "reference.smd"), "triangles");
    ASSERT_EQ(triangles.size(), 4u);
    EXPECT_EQ(triangles[1],
              "3 1.000000 2.000000 3.000000 0.000000 0.000000 1.000000 0.500000 -0.250000");
}

TEST(ConverterRun, IndexWindowLeavesOutTheFirstTriangles) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    // Each Strip(4) holds four triangles, twelve indices, as the first test's count shows.
    spec.meshes = {Strip(4), Strip(4)};
    // Skipping 6 indices leaves the first mesh two triangles; skipping 12 leaves the second mesh
    // none. That gives 2 × 4 = 8 lines.
    spec.meshes[0].indexWindowFirst = 6;
    spec.meshes[1].indexWindowFirst = 12;
    ExpectSuccess(Convert(dir, WriteModel(spec)));
    const std::vector<std::string> triangles =
        Section(ReadText(dir.work() / "smd" / "reference.smd"), "triangles");
    ASSERT_EQ(triangles.size(), 8u);
    // Vertex 6 sits on bone 6 % 3 = 0 with x = 6.
    EXPECT_EQ(triangles[1].substr(0, 11), "0 6.000000 ") << "starts at vertex 6";
}

TEST(ConverterRun, WritesOneFilePerMotion) {
    TempDir dir;
    ModelSpec spec;
    spec.bones = {{"root"}, {"arm", "root"}};
    MotionSpec moving{.name = "walk", .frames = 3};
    moving.bones = {
        {.flags = 0, .rotations = {kIdentityKey, kIdentityKey, kIdentityKey}, .base = {1, 2, 3}},
        {.flags = 1,
         .rotations = {kIdentityKey, kIdentityKey, kIdentityKey},
         .translations = {{2, -4, 0}, {0, 0, 0}, {1, 1, 1}},
         .scale = {0.5f, 0.5f, 0.5f}}};
    // The second motion has zero frames; its file still gets the nodes section, but the skeleton
    // section is left empty.
    spec.motions = {moving, StillMotion("empty", 0, 2)};
    spec.motions[1].bones[0].base = {1, 2, 3};
    ExpectSuccess(Convert(dir, WriteModel(spec)));
    EXPECT_EQ(Files(dir.work() / "smd"),
              (std::set<std::string>{"reference.smd", "walk.smd", "empty.smd"}));

    // Bone 0 (flags 0) stays at its base (1, 2, 3) in every frame. Bone 1 (flags 1) comes out as
    // its translation times the scale 0.5, component by component: (2, -4, 0) gives (1, -2, 0),
    // and (1, 1, 1) gives (0.5, 0.5, 0.5).
    EXPECT_EQ(ReadText(dir.work() / "smd" / "walk.smd"),
              "version 1\nnodes\n"
              "  0 \"root\" -1\n"
              "  1 \"arm\" 0\n"
              "end\n"
              "skeleton\n"
              "time 0\n"
              "0 1.000000 2.000000 3.000000 0.000000 -0.000000 0.000000\n"
              "1 1.000000 -2.000000 0.000000 0.000000 -0.000000 0.000000\n"
              "time 1\n"
              "0 1.000000 2.000000 3.000000 0.000000 -0.000000 0.000000\n"
              "1 0.000000 0.000000 0.000000 0.000000 -0.000000 0.000000\n"
              "time 2\n"
              "0 1.000000 2.000000 3.000000 0.000000 -0.000000 0.000000\n"
              "1 0.500000 0.500000 0.500000 0.000000 -0.000000 0.000000\n"
              "end\n");
    EXPECT_EQ(ReadText(dir.work() / "smd" / "empty.smd"),
              "version 1\nnodes\n  0 \"root\" -1\n  1 \"arm\" 0\nend\nskeleton\nend\n");
}

TEST(ConverterRun, MotionNamesBecomeSafeDistinctFileNames) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    // Duplicates, path separators, a drive colon, the dot names, an empty name, a case variant,
    // the reserved name "reference" and wildcard characters.
    for (const char* name :
         {"walk", "walk", "../evil", "a/b", "c:\\x", ".", "..", "", "Walk", "reference", "run*?"}) {
        spec.motions.push_back(StillMotion(name, 1));
    }
    ExpectSuccess(Convert(dir, WriteModel(spec)));
    // Separators, colons and wildcards become '_', while dots inside a name are kept. "Walk" gets
    // _3 because walk and walk_2 are both taken, so case is ignored when comparing. "reference"
    // gets _2 because the model's file holds reference.smd.
    EXPECT_EQ(Files(dir.work() / "smd"),
              (std::set<std::string>{"reference.smd", "walk.smd", "walk_2.smd", ".._evil.smd",
                                     "a_b.smd", "c__x.smd", "_.smd", "__.smd", "__2.smd",
                                     "Walk_3.smd", "reference_2.smd", "run__.smd"}));
    // Nothing lands outside smd, so "../evil" did not climb out of the folder.
    EXPECT_EQ(Files(dir.work()), (std::set<std::string>{"model.ogf", "smd"}));
    EXPECT_EQ(Files(dir.root()), (std::set<std::string>{"work", "out", "err"}));
    // The reference file is the model's, not a motion's.
    EXPECT_NE(ReadText(dir.work() / "smd" / "reference.smd").find("triangles\n"),
              std::string::npos);
}

TEST(ConverterRun, LongNamesAreNotCut) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    // The texture carries a folder before a backslash; the expected material line below has only
    // the 400-character name plus ".dds".
    const std::string bone(100, 'b'), motion(120, 'm'), texture = "dir\\" + std::string(400, 't');
    spec.bones[2].name = bone;
    spec.meshes[0].texture = texture;
    spec.motions = {StillMotion(motion, 1)};
    ExpectSuccess(Convert(dir, WriteModel(spec)));
    const std::string ref = ReadText(dir.work() / "smd" / "reference.smd");
    // The 100-character bone name appears whole in the nodes section.
    EXPECT_NE(ref.find("  2 \"" + bone + "\" 1\n"), std::string::npos);
    EXPECT_NE(ref.find("\n" + std::string(400, 't') + ".dds\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.work() / "smd" / (motion + ".smd")));
}

// SMD takes children by identifier 0, 1, 2, ... up to the first number no child carries (the
// first child of a number only), whatever their order in the file, and names those left out.
TEST(ConverterRun, ChildrenAreTakenByIdentifier) {
    const struct {
        const char* name;
        // The chunk id and the position in the file differ, so the material lines show which
        // chunks were taken and in what order.
        std::vector<std::uint32_t> ids;  // in file order; child i has the texture "c<i>"
        std::vector<std::string> materials;
        std::string warning;  // after "warning: model.ogf > chunk 9: "
    } cases[] = {
        {"in order", {0, 1, 2}, {"c0.dds", "c1.dds", "c2.dds"}, ""},
        {"reversed", {2, 1, 0}, {"c2.dds", "c1.dds", "c0.dds"}, ""},
        {"a gap",
         {1, 0, 3, 5},
         {"c1.dds", "c0.dds"},
         "SMD takes children 0 to 1 (there is no child 2) and leaves out 3 and 5 (children)"},
        {"a repeated number",
         {0, 1, 1},
         {"c0.dds", "c1.dds"},
         "SMD takes children 0 to 1 (there is no child 2) and leaves out a second child 1 "
         "(children)"},
        {"no child 0",
         {1, 2},
         {},
         "SMD takes no child (there is no child 0) and leaves out 1 and 2 (children)"},
    };
    // Each case gets its own model and folder, and SCOPED_TRACE names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelSpec spec = SmallModel();
        ByteWriter children;
        // Each child is a one-triangle strip, so each taken child adds exactly one material line.
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            children.chunk(c.ids[i], EncodeMesh(Strip(1, ogf::kVertexFormat2LinkMagic,
                                                      "c" + std::to_string(i))));
        }
        // Keeps every chunk of the standard model and swaps in only the children chunk's content.
        std::vector<RawChunk> chunks = ModelChunks(spec);
        for (RawChunk& chunk : chunks) {
            if (chunk.id == ogf::chunk::kChildren) chunk.content = children.take();
        }
        TempDir dir;
        const Result r = Convert(dir, JoinChunks(chunks));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err,
                  c.warning.empty() ? "" : "warning: model.ogf > chunk 9: " + c.warning + "\n");
        const std::vector<std::string> triangles =
            Section(ReadText(dir.work() / "smd" / "reference.smd"), "triangles");
        std::vector<std::string> materials;
        // Every fourth line is a material line. In "a gap", id 0 holds child 1 and id 1 holds
        // child 0, giving c1 then c0: the output follows the ids, not the file order.
        for (std::size_t i = 0; i < triangles.size(); i += 4) materials.push_back(triangles[i]);
        EXPECT_EQ(materials, c.materials);
    }
}

// Every failure: exit code, one line on standard error naming the file, nothing else.
TEST(ConverterRun, FailuresExitNonZeroWithOneLine) {
    auto truncated = [] {
        Buffer b = WriteModel(SmallModel());
        // Dropping the last 5 bytes cuts the final chunk short.
        b.resize(b.size() - 5);
        return b;
    };
    auto withoutBoneNames = [] {
        std::vector<RawChunk> c = ModelChunks(SmallModel());
        // Chunk 13 is the one the expected error calls the bone-name chunk; chunk 16 below is the
        // bone-data one.
        std::erase_if(c, [](const RawChunk& r) { return r.id == 13; });
        return JoinChunks(c);
    };
    auto withoutBoneData = [] {
        std::vector<RawChunk> c = ModelChunks(SmallModel());
        std::erase_if(c, [](const RawChunk& r) { return r.id == 16; });
        return JoinChunks(c);
    };
    auto badIndex = [] {
        ModelSpec spec = SmallModel();
        // The model has 6 vertices, so 40 is out of range at index position 2.
        spec.meshes[0].indices[2] = 40;
        return WriteModel(spec);
    };
    auto badFlags = [] {
        ModelSpec spec = SmallModel();
        spec.motions = {StillMotion("walk", 2)};
        spec.motions[0].bones[1].flags = 9;
        return WriteModel(spec);
    };
    const struct {
        const char* name;
        // The error text is a substring, matched with find.
        std::function<Buffer()> model;  // null: no model.ogf
        std::function<void(const fs::path&)> prepare;
        std::vector<std::string> args;
        int code;
        const char* err;  // a part of the error line
    } cases[] = {
        {"no argument", nullptr, nullptr, {}, 2, "usage: rigbridge MODEL.ogf"},
        {"two arguments", nullptr, nullptr, {"a.ogf", "b.ogf"}, 2, "usage"},
        {"missing file",
         nullptr,
         nullptr,
         {"missing.ogf"},
         1,
         "rigbridge: missing.ogf: cannot open: No such file or directory"},
        {"a folder",
         nullptr,
         [](const fs::path& w) { fs::create_directory(w / "d.ogf"); },
         {"d.ogf"},
         1,
         "d.ogf: cannot open"},
        {"truncated chunk", truncated, nullptr, {"model.ogf"}, 1, "model.ogf"},
        {"no bone names",
         withoutBoneNames,
         nullptr,
         {"model.ogf"},
         1,
         "model.ogf: no bone-name chunk (13)"},
        {"no bone data",
         withoutBoneData,
         nullptr,
         {"model.ogf"},
         1,
         "model.ogf: no bone-data chunk (16)"},
        {"geometry in a level",
         [] { return MakeKind(Kind::kContainers); },
         nullptr,
         {"model.ogf"},
         1,
         "model.ogf: nothing to convert: its geometry is in a level's shared buffers"},
        {"index beyond the vertices",
         badIndex,
         nullptr,
         {"model.ogf"},
         1,
         "index 2 is 40, beyond the 6 vertices"},
        {"key flags 9", badFlags, nullptr, {"model.ogf"}, 1, "unknown key flags 9"},
        {"smd is a file",
         [] { return WriteModel(SmallModel()); },
         [](const fs::path& w) { std::ofstream(w / "smd") << "x"; },
         {"model.ogf"},
         1,
         "smd: cannot create the folder"},
        {"a motion file is a folder",
         [] {
             // The clashing motion sits between two others, so the failure is on the middle
             // motion's file.
             ModelSpec spec = SmallModel();
             spec.motions = {StillMotion("a", 2), StillMotion("walk", 2), StillMotion("b", 2)};
             return WriteModel(spec);
         },
         [](const fs::path& w) { fs::create_directories(w / "smd" / "walk.smd"); },
         {"model.ogf"},
         1,
         "smd/walk.smd: cannot create"},
        {"reference is a folder",
         [] { return WriteModel(SmallModel()); },
         [](const fs::path& w) { fs::create_directories(w / "smd" / "reference.smd"); },
         {"model.ogf"},
         1,
         "reference.smd: cannot create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The model is written before prepare runs, so prepare can add a folder or file next to
        // it.
        if (c.model) SaveFile(dir.work() / "model.ogf", c.model());
        if (c.prepare) c.prepare(dir.work());
        const Result r = RunIn(dir, c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Exactly one newline: the whole failure fits on a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.ends_with("\n"));
        // Cases with prepare made smd themselves, and usage errors exit with 2, so only the other
        // failures can show that nothing was written.
        if (c.code == 1 && !c.prepare) {
            EXPECT_FALSE(fs::exists(dir.work() / "smd")) << "a failed read writes nothing";
        }
    }
}

// Every kind of file: the ones with geometry convert with all their meshes, a model without a
// skeleton on one bone named after the file; the others fail with one line naming what is missing.
TEST(ConverterRun, EveryKindOfFile) {
    const struct {
        Kind kind;
        // 0 means the file is refused; its err names what is missing.
        std::size_t triangles;  // 0: refused
        std::string nodes, materials, err;
    } cases[] = {
        {Kind::kStatic, 2, "  0 \"model\" -1", "static.dds", ""},
        {Kind::kHierarchy, 10, "  0 \"model\" -1",
         "part0.dds,part1.dds,part2.dds,part3.dds,part4.dds", ""},
        {Kind::kProgressive, 2, "  0 \"model\" -1", "progressive.dds", ""},
        // Detail levels without the reserved words hold no first index at offset 20: SMD writes
        // every triangle, with a warning.
        {Kind::kProgressiveOld, 3, "  0 \"model\" -1", "progressive.dds", ""},
        {Kind::kSkeleton, 14, "  4 \"bone4\" 3",
         "skin0.dds,skin1.dds,skin2.dds,skin3.dds,skin4.dds,skin5.dds,skin6.dds", ""},
        {Kind::kReordered, 14, "  4 \"bone4\" 3",
         "skin0.dds,skin1.dds,skin2.dds,skin3.dds,skin4.dds,skin5.dds,skin6.dds", ""},
        {Kind::kShortOneLink, 2, "  1 \"bone1\" 0", "short.dds", ""},
        {Kind::kRigid, 4, "  2 \"bone2\" 1", "rigid0.dds,rigid1.dds", ""},
        {Kind::kVersion3, 0, "", "", "format version 3 stores no bind pose of the bones"},
        {Kind::kContainers, 0, "", "", "geometry is in a level's shared buffers"},
        {Kind::kReferences, 0, "", "", "references to a level's visuals"},
        {Kind::kParticles, 0, "", "", "particle effect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        TempDir dir;
        const Result r = Convert(dir, MakeKind(c.kind));
        // A refused kind must fail with exit 1 and a single line, and create no smd folder.
        if (c.triangles == 0) {
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_FALSE(fs::exists(dir.work() / "smd"));
            continue;
        }
        // The old progressive kind succeeds but prints one warning, so it cannot go through
        // ExpectSuccess.
        if (c.kind == Kind::kProgressiveOld) {
            EXPECT_EQ(r.code, 0);
            EXPECT_TRUE(r.err.starts_with("warning: ")) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        } else {
            ExpectSuccess(r);
        }
        const std::string reference = ReadText(dir.work() / "smd" / "reference.smd");
        const std::vector<std::string> nodes = Section(reference, "nodes");
        // The expected node line may sit anywhere in the nodes section; for skeletons it is the
        // last bone.
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), c.nodes), nodes.end()) << reference;
        const std::vector<std::string> triangles = Section(reference, "triangles");
        ASSERT_EQ(triangles.size(), 4 * c.triangles);
        std::string materials;
        // A material is appended only when the list does not already end with it, collapsing runs.
        // For example, part0, part0, part1 gives "part0.dds,part1.dds".
        for (std::size_t i = 0; i < triangles.size(); i += 4) {
            if (materials.empty() || !materials.ends_with(triangles[i])) {
                materials += (materials.empty() ? "" : ",") + triangles[i];
            }
        }
        EXPECT_EQ(materials, c.materials);
    }
}

TEST(ConverterRun, HelpPrintsTheUsage) {
    TempDir dir;
    const Result r = RunIn(dir, {"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("usage: rigbridge MODEL.ogf")) << r.out;
    // --help prints to standard output and converts nothing.
    EXPECT_FALSE(fs::exists(dir.work() / "smd"));
}

// Every option is in --help; --version names the program; an unknown option is not a file.
TEST(ConverterRun, TheCommandLineExplainsItself) {
    TempDir dir;
    const Result help = RunIn(dir, {"--help"});
    for (const char* option : {"--gltf", "--obj", "--textures", "--omf", "--gltf-dir", "--obj-dir",
                               "--smd-dir", "--meshes", "-j N", "--help", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Result version = RunIn(dir, {"--version"});
    EXPECT_EQ(version.code, 0);
    // The project's one version, which the viewer shows too.
    EXPECT_EQ(version.out, "rigbridge " + std::string(kestrel::kVersion) + "\n");
    // Both the long and the short unknown forms exit with 2.
    for (const char* option : {"--frobnicate", "-x"}) {
        SCOPED_TRACE(option);
        const Result r = RunIn(dir, {option});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.starts_with(std::string("rigbridge: unknown option ") + option)) << r.err;
        // The folder stays empty, so the unknown option was not opened as a model and no smd
        // folder was created. This must run before "-x" is saved below.
        EXPECT_TRUE(fs::is_empty(dir.work()));
    }
    // "--" makes the name after it a file, dash or not.
    SaveFile(dir.work() / "-x", WriteModel(SmallModel()));
    // With "--", the file "-x" converts like any model.
    const Result dashed = RunIn(dir, {"--", "-x"});
    EXPECT_EQ(dashed.code, 0) << dashed.err;
    EXPECT_TRUE(fs::exists(dir.work() / "smd" / "reference.smd"));
}

TEST(ConverterRun, RealFilesConvert) {
    const struct {
        const char* file;
        std::vector<std::pair<std::string, std::size_t>> meshes;  // material, triangles
    } cases[] = {
        {"st.ogf", {{"$shadertest.dds", 44}}},
        {"pm_1_link.ogf", {{"$shadertest.dds", 44}}},
        {"pm_act.ogf", {{"$shadertest.dds", 40}, {"grnd_asphalt1.dds", 4}}},
        {"gl.ogf", {{"$shadertest.dds", 44}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // REALDATA_DIR is a path the build supplies; each real file is copied under the fixed name
        // model.ogf.
        fs::copy_file(fs::path(REALDATA_DIR) / c.file, dir.work() / "model.ogf");
        ExpectSuccess(RunIn(dir, {"model.ogf"}));
        EXPECT_EQ(Files(dir.work() / "smd"), std::set<std::string>{"reference.smd"});
        const std::string text = ReadText(dir.work() / "smd" / "reference.smd");
        EXPECT_EQ(Section(text, "nodes"),
                  (std::vector<std::string>{"  0 \"bone_1\" -1", "  1 \"bone_2\" 0",
                                            "  2 \"bone_3\" 1"}));
        // One line per bone in the first frame, matching the three nodes.
        EXPECT_EQ(Section(text, "time 0").size(), 3u);
        // Material lines in mesh order, one block of triangles per mesh.
        const std::vector<std::string> triangles = Section(text, "triangles");
        std::vector<std::pair<std::string, std::size_t>> blocks;
        // Consecutive equal material lines merge into one block with a triangle count. For
        // example, 40 "$shadertest.dds" then 4 "grnd_asphalt1.dds" gives two blocks.
        for (std::size_t i = 0; i < triangles.size(); i += 4) {
            if (blocks.empty() || blocks.back().first != triangles[i])
                blocks.push_back({triangles[i], 0});
            ++blocks.back().second;
        }
        EXPECT_EQ(blocks, c.meshes);
        for (const std::string& line : triangles) {
            // Printing a NaN coordinate would put "nan" in a vertex line.
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        }
    }
}

TEST(ConverterRun, ConvertsTheSampleModel) {
    TempDir dir;
    fs::copy_file(SAMPLE_MODEL, dir.work() / "model.ogf");
    ExpectSuccess(RunIn(dir, {"model.ogf"}));
    EXPECT_EQ(Files(dir.work() / "smd"),
              (std::set<std::string>{"reference.smd", "idle.smd", "wave.smd"}));
    const std::string wave = ReadText(dir.work() / "smd" / "wave.smd");
    // The count reads as "version 1" and "nodes", five node lines, "end", "skeleton", forty frames
    // of a time line plus five bone lines each, and the final "end".
    EXPECT_EQ(std::count(wave.begin(), wave.end(), '\n'), 2 + 5 + 1 + 1 + 40 * 6 + 1);
}

}  // namespace
