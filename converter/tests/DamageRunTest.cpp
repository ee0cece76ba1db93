// The damage policy as rigbridge carries it out: each damaged part refuses an output that needs
// it (one line, exit 1, no file) or is left out with one "warning:" line (exit 0); the detail-level
// chunk's first index decides the SMD triangles as it always has; version-3 models convert.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/tests/RunConverter.h"
#include "ogf_writer/Damaged.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/OgfWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace ogf::test;
using namespace rigbridge::testing;

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// What a run made of the model, checked for what each outcome promises.
Outcome OutcomeOf(const Result& r, const fs::path& output) {
    if (r.code != 0) {
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(LineCount(r.err), 1u) << r.err;
        EXPECT_FALSE(fs::exists(output)) << "a refused model leaves no file";
        return Outcome::kRefused;
    }
    EXPECT_TRUE(fs::exists(output));
    if (r.err.empty()) return Outcome::kClean;
    // Every line a warning; nothing else is said.
    std::size_t start = 0;
    while (start < r.err.size()) {
        const std::size_t end = r.err.find('\n', start);
        EXPECT_TRUE(r.err.compare(start, 9, "warning: ") == 0) << r.err;
        start = end == std::string::npos ? r.err.size() : end + 1;
    }
    return Outcome::kWarned;
}

const char* Name(Outcome o) {
    return o == Outcome::kClean ? "clean" : o == Outcome::kWarned ? "warned" : "refused";
}

TEST(DamageRun, EachDamagedPartForEachOutput) {
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveFile(dir.work() / "model.ogf", c.file);
        const Result smd = RunIn(dir, {"model.ogf"});
        const Outcome s = OutcomeOf(smd, dir.work() / "smd" / "reference.smd");
        EXPECT_EQ(s, c.smd) << Name(s) << ": " << smd.err;
        const Result gltf = RunIn(dir, {"--gltf", "out.glb", "model.ogf"});
        const Outcome g = OutcomeOf(gltf, dir.work() / "out.glb");
        EXPECT_EQ(g, c.gltf) << Name(g) << ": " << gltf.err;
        const Result obj = RunIn(dir, {"--obj", "out.obj", "model.ogf"});
        const Outcome o = OutcomeOf(obj, dir.work() / "out.obj");
        EXPECT_EQ(o, c.obj) << Name(o) << ": " << obj.err;
        // A refusal names the file and where the damage is.
        for (const Result* r : {&smd, &gltf, &obj}) {
            if (r->code != 0) {
                EXPECT_NE(r->err.find("model.ogf"), std::string::npos) << r->err;
            }
        }
    }
}

// A progressive static mesh of four vertices and three triangles (0 1 2, 0 2 3, 1 2 3) with the
// detail-level chunk given.
Buffer Progressive(const std::optional<Buffer>& window) {
    MeshSpec mesh{.format = ogf::kVertexFormatStatic,
                  .texture = "kinds\\progressive",
                  .headerWord = HeaderWord(2)};
    for (int i = 0; i < 4; ++i) {
        mesh.vertices.push_back({{static_cast<float>(i), 0, 0}, {0, 1, 0}, 0.25f, 0.5f});
    }
    mesh.indices = {0, 1, 2, 0, 2, 3, 1, 2, 3};
    std::vector<RawChunk> chunks;
    const Buffer encoded = EncodeMesh(mesh);
    for (const ogf::Chunk& c : ogf::ByteReader(encoded).chunks()) {
        chunks.push_back({c.id, Buffer(c.content.begin(), c.content.end())});
    }
    if (window) chunks.push_back({ogf::chunk::kIndexWindow, *window});
    return JoinChunks(chunks);
}

Buffer Words(std::initializer_list<std::uint32_t> words) {
    ByteWriter w;
    for (std::uint32_t v : words) w.u32(v);
    return w.take();
}

// The SMD triangles from the detail-level chunk's first index F: from triangle F / 3 to the last,
// none when F / 3 is past them; the words before offset 20 decide nothing. The expected bytes are
// worked out by hand from the vertices above (bone 0, position, normal, u, -v).
TEST(DamageRun, SmdTrianglesFromTheFirstIndexAtOffset20) {
    const std::string t012 =
        "progressive.dds\n"
        "0 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n"
        "0 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n"
        "0 2.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n";
    const std::string t023 =
        "progressive.dds\n"
        "0 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n"
        "0 2.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n"
        "0 3.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n";
    const std::string t123 =
        "progressive.dds\n"
        "0 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n"
        "0 2.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n"
        "0 3.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.250000 -0.500000\n";
    const struct {
        const char* name;
        std::optional<Buffer> window;
        std::string triangles;
        bool warns;
    } cases[] = {
        {"absent", std::nullopt, t012 + t023 + t123, false},
        {"empty", Buffer{}, t012 + t023 + t123, false},
        {"F = 6", EncodeIndexWindow(6, 1, 4), t123, false},
        {"F = 7", EncodeIndexWindow(7, 0, 4), t123, false},
        {"F past the end", EncodeIndexWindow(600, 0, 4), "", false},
        {"F = 3 after garbage words", Words({0xDEADBEEF, 7, 0xFFFFFFFF, 1, 2, 3, 9}), t023 + t123,
         false},
        // Without the reserved words offset 20 is item 2's first index.
        {"older layout",
         ByteWriter().u32(3).u32(0).u16(3).u16(4).u32(3).u16(2).u16(4).u32(6).u16(1).u16(4).take(),
         t123, false},
        // Too short to hold offset 20..24: read as absent (every triangle), with a warning.
        {"too short for F", Words({1, 2, 3}), t012 + t023 + t123, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveFile(dir.work() / "progressive.ogf", Progressive(c.window));
        const Result r = RunIn(dir, {"progressive.ogf"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.starts_with("warning: "), c.warns) << r.err;
        const std::string smd = ReadText(dir.work() / "smd" / "reference.smd");
        const std::size_t from = smd.find("triangles\n");
        ASSERT_NE(from, std::string::npos) << smd;
        EXPECT_EQ(smd.substr(from), "triangles\n" + c.triangles + "end\n");
    }
}

// A version-3 model converts as the same model written in version 4; one with bones but no bind
// pose (as early builds wrote them) is refused by SMD, naming what is missing, and exported to
// glTF without a skin.
TEST(DamageRun, Version3Models) {
    ModelSpec spec;
    spec.skeleton = false;
    spec.headerWord = HeaderWord(1);
    MeshSpec a{
        .format = ogf::kVertexFormat1LinkMagic, .texture = "old\\a", .headerWord = HeaderWord(5)};
    for (int i = 0; i < 4; ++i) {
        a.vertices.push_back({{static_cast<float>(i), 1, 2}, {0, 0, 1}, 0.5f, 0.75f});
    }
    a.indices = {0, 1, 2, 2, 3, 0};
    a.shortRecords = true;
    spec.meshes = {a, a};
    spec.meshes[1].texture = "old\\b";
    ModelSpec old = spec;
    old.formatVersion = ogf::kFormatVersion3;
    old.headerWord = ogf::kFormatVersion3 | (1u << 8);
    for (MeshSpec& m : old.meshes) m.headerWord = ogf::kFormatVersion3 | (7u << 8);

    std::string smd[2];
    for (int v = 0; v < 2; ++v) {
        TempDir dir;
        SaveFile(dir.work() / "model.ogf", WriteModel(v == 0 ? spec : old));
        const Result r = RunIn(dir, {"model.ogf"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        smd[v] = ReadText(dir.work() / "smd" / "reference.smd");
    }
    EXPECT_EQ(smd[0], smd[1]);
    EXPECT_NE(smd[1].find("b.dds\n0 3.000000 1.000000 2.000000"), std::string::npos) << smd[1];

    TempDir dir;
    SaveFile(dir.work() / "early.ogf", MakeKind(Kind::kVersion3));
    const Result refused = RunIn(dir, {"early.ogf"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err,
              "rigbridge: early.ogf: format version 3 stores no bind pose of the bones\n");
    const Result gltf = RunIn(dir, {"--gltf", "early.glb", "early.ogf"});
    EXPECT_EQ(gltf.code, 0) << gltf.err;
    EXPECT_NE(gltf.err.find("warning: early.ogf: the meshes are written without a skin"),
              std::string::npos)
        << gltf.err;
    const std::string glb = ReadText(dir.work() / "early.glb");
    EXPECT_TRUE(glb.starts_with("glTF"));
    EXPECT_EQ(glb.find("\"skins\""), std::string::npos);
    EXPECT_NE(glb.find("\"old\""), std::string::npos);
    const Result obj = RunIn(dir, {"--obj", "early.obj", "early.ogf"});
    EXPECT_EQ(obj.code, 0) << obj.err;
    EXPECT_EQ(obj.err, "");
}

}  // namespace
