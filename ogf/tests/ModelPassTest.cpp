#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/Model.h"
#include "ogf/ModelPass.h"
#include "ogf_writer/Damaged.h"
#include "ogf_writer/Kinds.h"

namespace {

using namespace ogf::test;

Buffer ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Buffer out(text.size());
    std::memcpy(out.data(), text.data(), text.size());
    return out;
}

std::vector<RawChunk> Split(ogf::Bytes block) {
    std::vector<RawChunk> out;
    for (const ogf::Chunk& c : ogf::ByteReader(block).chunks()) {
        out.push_back({c.id, Buffer(c.content.begin(), c.content.end())});
    }
    return out;
}

// Everything any use reads of the geometry: each mesh's records and indices, what a picture draws
// and the first triangle SMD files are written from, and the bones with their poses.
std::string Geometry(const ogf::Model& m) {
    std::string out;
    for (const ogf::Visual* v : ogf::DrawableMeshes(m)) {
        out += v->texture + "|" + v->shader + "|";
        out.append(reinterpret_cast<const char*>(v->vertices.records.data()),
                   v->vertices.records.size());
        out.append(reinterpret_cast<const char*>(v->indices.bytes.data()), v->indices.bytes.size());
        out +=
            " draw " + std::to_string(v->FirstDrawIndex()) + "+" +
            std::to_string(v->DrawIndexCount()) + " smd " +
            std::to_string(v->windowFirstIndex / 3 < v->indices.count / 3 ? v->windowFirstIndex / 3
                                                                          : v->indices.count / 3) +
            ";";
    }
    for (const ogf::BoneInfo& b : m.bones) {
        out += b.name + "<" + b.parent;
        if (b.bindPosition) {
            out += " at " + std::to_string(b.bindPosition->x) + "," +
                   std::to_string(b.bindRotation->z);
        }
        out += ";";
    }
    if (m.motions) out.append(reinterpret_cast<const char*>(m.motions->data()), m.motions->size());
    return out;
}

TEST(ModelPass, FilesWithNothingToRepairPassByteForByte) {
    std::vector<NamedFile> files;
    for (const char* real : {"st.ogf", "pm_1_link.ogf", "pm_act.ogf"}) {
        files.push_back({real, ReadFile(std::filesystem::path(REALDATA_DIR) / real)});
    }
    for (const Kind kind : kAllKinds)
        files.push_back({std::string(KindName(kind)), MakeKind(kind)});
    for (const NamedFile& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.file.empty());
        const ogf::PassResult r = ogf::PassModel(f.file, f.name);
        EXPECT_TRUE(r.repairs.empty()) << r.repairs.front();
        EXPECT_TRUE(r.bytes == f.file);
    }
}

// The real file edited by other tools: its flagged description identifier and the empty chunk at
// its end are the only changes.
TEST(ModelPass, RealFileEditedByOtherToolsIsMadeClean) {
    const Buffer gl = ReadFile(std::filesystem::path(REALDATA_DIR) / "gl.ogf");
    const ogf::PassResult r = ogf::PassModel(gl, "gl.ogf");
    ASSERT_EQ(r.repairs.size(), 2u);
    EXPECT_NE(r.repairs[0].find("gl.ogf > chunk 18: identifier 0x80000012 carries bit 31"),
              std::string::npos)
        << r.repairs[0];
    EXPECT_NE(r.repairs[1].find("gl.ogf > chunk 6518086: an empty chunk"), std::string::npos)
        << r.repairs[1];
    std::vector<RawChunk> expected = Split(gl);
    expected.pop_back();
    EXPECT_TRUE(r.bytes == JoinChunks(expected));
    EXPECT_EQ(ogf::PassModel(r.bytes, "again").repairs.size(), 0u);
}

// Bit 31 is cleared wherever a reader compares identifiers: the file's own chunks, the children
// and each child's chunks; nothing else changes.
TEST(ModelPass, FlaggedIdentifiersLoseBit31Everywhere) {
    const Buffer clean = MakeKind(Kind::kSkeleton);
    std::vector<RawChunk> top = Split(clean);
    for (RawChunk& c : top) {
        if (c.id != ogf::chunk::kChildren) continue;
        std::vector<RawChunk> kids = Split(c.content);
        std::vector<RawChunk> mesh = Split(kids[1].content);
        mesh[2].id |= 0x80000000u;
        kids[1].content = JoinChunks(mesh);
        kids[1].id |= 0x80000000u;
        c.content = JoinChunks(kids);
    }
    top[0].id |= 0x80000000u;
    const ogf::PassResult r = ogf::PassModel(JoinChunks(top), "flags.ogf");
    EXPECT_EQ(r.repairs.size(), 3u);
    EXPECT_TRUE(r.bytes == clean);
}

// Each damaged part that the reader reads as absent: left out when no use needs it (the result is
// the writer's own model without the part), refused otherwise; damage the reader does not see
// (in the motions) passes through.
TEST(ModelPass, EachDamagedPartIsLeftOutOrRefused) {
    // Chunk 6 whose first index SMD files start from (3, and 600 past the triangles): leaving it
    // out would start them elsewhere, so it is kept as it is.
    const std::set<std::string> firstIndexKept = {"detail levels (6) in no known layout",
                                                  "detail levels (6) past the indices"};
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        const bool needed = c.picture == Outcome::kRefused || c.smd == Outcome::kRefused ||
                            c.gltf == Outcome::kRefused || c.obj == Outcome::kRefused;
        if (c.inMotions || firstIndexKept.count(c.name)) {
            const ogf::PassResult r = ogf::PassModel(c.file, "model.ogf");
            EXPECT_TRUE(r.repairs.empty());
            EXPECT_TRUE(r.bytes == c.file);
        } else if (needed) {
            EXPECT_THROW(ogf::PassModel(c.file, "model.ogf"), ogf::FormatError);
        } else {
            const ogf::PassResult r = ogf::PassModel(c.file, "model.ogf");
            ASSERT_TRUE(c.absent.has_value());
            EXPECT_TRUE(r.bytes == *c.absent);
            ASSERT_EQ(r.repairs.size(), 1u);
            EXPECT_NE(r.repairs[0].find(", left out)"), std::string::npos) << r.repairs[0];
        }
    }
}

// The promise over every damaged variant the writer makes: refused, or written so that it reads
// with no damage and the same geometry.
TEST(ModelPass, RepairedVariantsReadCleanWithTheSameGeometry) {
    std::size_t repaired = 0;
    for (const NamedFile& f : DamagedVariants()) {
        SCOPED_TRACE(f.name);
        ogf::PassResult r;
        try {
            r = ogf::PassModel(f.file, f.name);
        } catch (const ogf::FormatError&) {
            continue;
        }
        const ogf::Model before = ogf::ReadModel(f.file, f.name);
        const ogf::Model after = ogf::ReadModel(r.bytes, f.name);
        if (r.repairs.empty()) {
            // Damage no reading of the model sees, or detail levels kept as they are.
            EXPECT_TRUE(r.bytes == f.file);
            continue;
        }
        ++repaired;
        // Nothing left to say but of detail levels kept as they are.
        for (const ogf::Warning& w : after.damage) {
            EXPECT_TRUE(w.part == ogf::Part::kDetailLevels || w.part == ogf::Part::kFirstIndex)
                << w.Text();
            EXPECT_TRUE(std::any_of(
                before.damage.begin(), before.damage.end(),
                [&](const ogf::Warning& b) { return b.part == w.part && b.path == w.path; }))
                << w.Text();
        }
        EXPECT_EQ(Geometry(after), Geometry(before));
    }
    EXPECT_GT(repaired, DamagedVariants().size() / 2);
}

// The chunks of `file`'s top level that differ from `base`'s, by identifier.
std::set<std::uint32_t> ChangedChunks(const Buffer& base, const Buffer& file) {
    std::set<std::uint32_t> out;
    const std::vector<RawChunk> a = Split(base), b = Split(file);
    for (const RawChunk& c : a) {
        const bool same = std::any_of(b.begin(), b.end(), [&](const RawChunk& d) {
            return d.id == c.id && d.content == c.content;
        });
        if (!same) out.insert(c.id);
    }
    for (const RawChunk& d : b) {
        if (std::none_of(a.begin(), a.end(), [&](const RawChunk& c) { return c.id == d.id; })) {
            out.insert(d.id);
        }
    }
    return out;
}

TEST(ModelPass, EditsChangeOnlyTheChunksTheyEdit) {
    // One mesh of the file's own, textured "sample\body"; a skeleton with references in chunk 19.
    ModelSpec spec;
    spec.bones = {{"root"}, {"arm", "root"}};
    spec.meshes = {{.texture = "act\\Body",
                    .shader = "models\\model",
                    .vertices = {{}, {}, {}},
                    .indices = {0, 1, 2}},
                   {.texture = "act\\head", .vertices = {{}, {}, {}}, .indices = {0, 1, 2}}};
    std::vector<RawChunk> chunks = ModelChunks(spec);
    chunks.push_back({ogf::chunk::kMotionRefs, ByteWriter().str("old_a,old_b").take()});
    chunks.push_back({ogf::chunk::kLodName, ByteWriter().str("lod").take()});
    const Buffer skeleton = JoinChunks(chunks);
    auto pass = [](const Buffer& file, const ogf::ModelEdits& e) {
        const ogf::PassResult r = ogf::PassModel(file, "m.ogf", e);
        EXPECT_TRUE(r.repairs.empty());
        return r;
    };

    ogf::ModelEdits texture;
    texture.textures = {{"ACT/BODY", "new/body"}, {"nothing", "x"}};
    ogf::PassResult r = pass(skeleton, texture);
    EXPECT_EQ(r.textureMatches, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(ChangedChunks(skeleton, r.bytes), std::set<std::uint32_t>{ogf::chunk::kChildren});
    ogf::Model m = ogf::ReadModel(r.bytes);
    EXPECT_EQ(m.root.children[0].texture, "new\\body");
    EXPECT_EQ(m.root.children[0].shader, "models\\model");
    EXPECT_EQ(m.root.children[1].texture, "act\\head");

    ogf::ModelEdits shader;
    shader.shaders = {{"Models\\Model", "models\\skin"}};
    r = pass(skeleton, shader);
    EXPECT_EQ(r.shaderMatches, std::vector<std::size_t>{2});
    m = ogf::ReadModel(r.bytes);
    EXPECT_EQ(m.root.children[0].shader, "models\\skin");
    EXPECT_EQ(m.root.children[1].texture, "act\\head");

    ogf::ModelEdits refs;
    refs.motionRefs = std::vector<std::string>{"a", "b\\c", "d"};
    r = pass(skeleton, refs);
    EXPECT_TRUE(r.motionRefsApplied);
    EXPECT_EQ(ChangedChunks(skeleton, r.bytes),
              (std::set<std::uint32_t>{ogf::chunk::kMotionRefs, ogf::chunk::kMotionRefsCounted}));
    m = ogf::ReadModel(r.bytes);
    EXPECT_EQ(m.motionRefs, *refs.motionRefs);
    // In the place of chunk 19: before the LOD name.
    const std::vector<RawChunk> after = Split(r.bytes);
    EXPECT_EQ(after[after.size() - 2].id, ogf::chunk::kMotionRefsCounted);

    ogf::ModelEdits user;
    user.userData = "[ph]\nmass = 3\n";
    r = pass(skeleton, user);
    EXPECT_EQ(ChangedChunks(skeleton, r.bytes), std::set<std::uint32_t>{ogf::chunk::kUserData});
    EXPECT_EQ(ogf::ReadModel(r.bytes).userData, "[ph]\nmass = 3\n");
    // Replaced in place the second time.
    r = pass(r.bytes, user);
    EXPECT_EQ(Split(r.bytes).size(), Split(skeleton).size() + 1);

    // All in one pass, and a model the references and user data do not fit.
    ogf::ModelEdits all = texture;
    all.shaders = shader.shaders;
    all.motionRefs = refs.motionRefs;
    all.userData = user.userData;
    r = pass(skeleton, all);
    m = ogf::ReadModel(r.bytes);
    EXPECT_EQ(m.root.children[0].texture, "new\\body");
    EXPECT_EQ(m.root.children[1].shader, "models\\skin");
    EXPECT_EQ(m.motionRefs.size(), 3u);
    EXPECT_TRUE(m.userData.has_value());

    const Buffer statik = MakeKind(Kind::kStatic);
    r = pass(statik, refs);
    EXPECT_FALSE(r.motionRefsApplied);
    EXPECT_TRUE(r.bytes == statik);
    const Buffer old = MakeKind(Kind::kVersion3);
    r = pass(old, user);
    EXPECT_FALSE(r.userDataApplied);
    EXPECT_TRUE(r.bytes == old);
}

}  // namespace
