/*
 * Checks ogf::ReadModel against files made by the test writer for each Kind, against real files in
 * REALDATA_DIR, and against damaged or foreign input. Count turns a read model into mesh, vertex,
 * triangle and texture totals, so each kind can be checked as one table row. StaticWith takes the
 * static kind apart into its chunks, lets a case change one, and joins them again, so each refusal
 * case differs from a good file in a single place. Refused input must throw ogf::FormatError whose
 * text starts with the given file name, while damage to optional parts is kept in Model::damage
 * instead of being thrown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ogf/Model.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Models.h"

namespace {

using namespace ogf::test;
using ogf::Lack;
using ogf::ModelType;

// Totals of the meshes DrawableMeshes returns; vertices and triangles are summed over those meshes
// only.
struct Totals {
    std::size_t meshes = 0, vertices = 0, triangles = 0;
    std::string textures;  // comma-separated, in drawing order
};

// Triangles come from the indices that are drawn, DrawIndexCount() / 3, so a progressive mesh
// counts its full-detail window and not its whole index chunk; two meshes "a" and "b" give
// textures "a,b".
Totals Count(const ogf::Model& m) {
    Totals t;
    for (const ogf::Visual* v : ogf::DrawableMeshes(m)) {
        ++t.meshes;
        t.vertices += v->vertices.count;
        t.triangles += v->DrawIndexCount() / 3;
        t.textures += (t.textures.empty() ? "" : ",") + v->texture;
    }
    return t;
}

// Each row gives what one writer kind must read as: root type, drawn totals, bone count and the
// parts the model lacks; a hierarchy of five quads gives 5 meshes, 5 × 4 = 20 vertices and 10
// triangles.
TEST(ReadModel, EveryKindOfFile) {
    const struct Case {
        Kind kind;
        ModelType type;
        std::size_t meshes, vertices, triangles, bones;
        std::string textures;
        std::vector<Lack> lacks;
    } cases[] = {
        {Kind::kStatic, ModelType::kNormal, 1, 4, 2, 0, "kinds\\static", {}},
        {Kind::kHierarchy,
         ModelType::kHierarchy,
         5,
         20,
         10,
         0,
         "kinds\\part0,kinds\\part1,kinds\\part2,kinds\\part3,kinds\\part4",
         {}},
        {Kind::kProgressive, ModelType::kProgressive, 1, 5, 2, 0, "kinds\\progressive", {}},
        {Kind::kProgressiveOld, ModelType::kProgressive, 1, 5, 2, 0, "kinds\\progressive", {}},
        {Kind::kSkeleton,
         ModelType::kSkeletonAnimated,
         7,
         28,
         14,
         5,
         "kinds\\skin0,kinds\\skin1,kinds\\skin2,kinds\\skin3,kinds\\skin4,kinds\\skin5,"
         "kinds\\skin6",
         {}},
        {Kind::kReordered,
         ModelType::kSkeletonAnimated,
         7,
         28,
         14,
         5,
         "kinds\\skin0,kinds\\skin1,kinds\\skin2,kinds\\skin3,kinds\\skin4,kinds\\skin5,"
         "kinds\\skin6",
         {}},
        {Kind::kShortOneLink, ModelType::kSkeletonAnimated, 1, 4, 2, 2, "kinds\\short", {}},
        {Kind::kRigid, ModelType::kSkeletonRigid, 2, 8, 4, 3, "kinds\\rigid0,kinds\\rigid1", {}},
        {Kind::kVersion3, ModelType::kSkeletonRigid, 1, 4, 2, 2, "kinds\\old", {}},
        {Kind::kContainers, ModelType::kNormal, 0, 0, 0, 0, "", {Lack::kLevelGeometry}},
        {Kind::kReferences, ModelType::kHierarchy, 0, 0, 0, 0, "", {Lack::kChildrenByReference}},
        {Kind::kParticles, ModelType::kParticleEffect, 0, 0, 0, 0, "", {Lack::kParticles}},
    };
    // Kinds with nothing drawable (containers, references, particles) expect zero totals and an
    // empty texture list and name what they lack in Lacks().
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        const Buffer file = MakeKind(c.kind);
        // The kind name is passed as the file name, so it appears in any error text.
        const ogf::Model m = ogf::ReadModel(file, KindName(c.kind));
        EXPECT_EQ(m.root.header.type, c.type);
        const Totals t = Count(m);
        EXPECT_EQ(t.meshes, c.meshes);
        EXPECT_EQ(t.vertices, c.vertices);
        EXPECT_EQ(t.triangles, c.triangles);
        EXPECT_EQ(t.textures, c.textures);
        EXPECT_EQ(m.bones.size(), c.bones);
        EXPECT_EQ(m.Lacks(), c.lacks);
    }
}

// Each skinned layout decodes to the same quad: child i sits at x = i, and the bones and weights
// are the ones the writer stored.
TEST(ReadModel, EverySkinnedLayoutDecodes) {
    const Buffer file = MakeKind(Kind::kSkeleton);
    const ogf::Model m = ogf::ReadModel(file);
    // Record size per child layout, in child order; each child uses a different skinned vertex
    // layout.
    const std::uint32_t sizes[] = {60, 64, 60, 64, 70, 76, 36};
    ASSERT_EQ(m.root.children.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const ogf::Visual& v = m.root.children[i];
        EXPECT_EQ(v.header.type, ModelType::kSkinned);
        EXPECT_EQ(v.vertices.layout->recordSize, sizes[i]);
        // Vertex 2 is the quad's (1, 1) corner, so child i places it at x = i + 1.
        const ogf::Vertex a = v.vertices[2];
        EXPECT_EQ(a.position.x, static_cast<float>(i) + 1);
        EXPECT_EQ(a.position.y, 1.0f);
        EXPECT_EQ(a.normal.z, 1.0f);
        EXPECT_EQ(a.u, 1.0f);
        EXPECT_EQ(a.v, 1.0f);
        // A vertex decodes to at most four links, even when its layout stores more.
        EXPECT_EQ(a.links, std::min<std::uint32_t>(v.vertices.layout->links, 4));
        // Even children start at bone 0 and odd ones at bone 1; link k > 0 uses bone base + k,
        // e.g. child 3 gives bones 1, 2, 3, ... .
        const std::int32_t base = static_cast<std::int32_t>(i % 2);
        for (std::uint32_t k = 0; k < a.links; ++k) {
            EXPECT_EQ(a.bones[k], k == 0 ? base : base + static_cast<std::int32_t>(k)) << k;
        }
        float sum = 0;
        for (std::uint32_t k = 0; k < a.links; ++k) sum += a.weights[k];
        // Whatever the link count, the decoded weights must add up to 1.
        EXPECT_FLOAT_EQ(sum, 1.0f);
    }
    // The writer gives the second link the stored weight of 1.
    EXPECT_EQ(m.root.children[1].vertices[0].weights[1], 1.0f);
    // The first link therefore gets what is left of 1, which is 0.
    EXPECT_EQ(m.root.children[1].vertices[0].weights[0], 0.0f);
}

// Checks the parts outside the meshes: bones with parents and bind pose, the description, user
// data, motion references and motions, for three kinds that store them differently.
TEST(ReadModel, BonesDescriptionAndReferences) {
    const Buffer skeleton = MakeKind(Kind::kSkeleton);
    const ogf::Model m = ogf::ReadModel(skeleton);
    ASSERT_EQ(m.bones.size(), 5u);
    EXPECT_EQ(m.bones[0].parentIndex, -1);
    EXPECT_EQ(m.bones[3].name, "bone3");
    EXPECT_EQ(m.bones[3].parentIndex, 2);
    EXPECT_EQ(m.bones[4].bindPosition->y, 4.0f);
    EXPECT_FLOAT_EQ(m.bones[2].bindRotation->y, 0.2f);
    ASSERT_TRUE(m.description);
    EXPECT_EQ(m.description->source, "made by ogf_writer");
    EXPECT_EQ(m.userData, "[kinds]\nkind = skeleton");
    EXPECT_EQ(m.motionRefs, (std::vector<std::string>{"actors\\idle", "actors\\walk"}));
    ASSERT_TRUE(m.motions);
    // More than eight bytes of motion data were kept.
    EXPECT_GT(m.motions->size(), 8u);
    // No motion parameters are read for this kind, even though motions are present.
    EXPECT_FALSE(m.motionParams);

    const Buffer rigid = MakeKind(Kind::kRigid);
    const ogf::Model r = ogf::ReadModel(rigid);
    EXPECT_EQ(r.motionRefs, (std::vector<std::string>{"rigid\\open", "rigid\\close"}));
    EXPECT_EQ(r.lodName, "rigid_lod");
    // The rigid kind names motions by reference only and carries no motions of its own.
    EXPECT_FALSE(r.motions);

    const Buffer old = MakeKind(Kind::kVersion3);
    const ogf::Model v3 = ogf::ReadModel(old);
    // The version 3 header still gives its raw type, box and sphere, and they are read back
    // unchanged.
    EXPECT_EQ(v3.root.header.formatVersion, 3);
    EXPECT_EQ(v3.root.header.rawType, 15);
    EXPECT_EQ(v3.root.header.box.min.z, -3.0f);
    EXPECT_EQ(v3.root.header.box.max.y, 2.0f);
    EXPECT_EQ(v3.root.header.sphere.radius, 4.0f);
    ASSERT_EQ(v3.root.children.size(), 1u);
    EXPECT_EQ(v3.root.children[0].header.type, ModelType::kSkinned);
    EXPECT_EQ(v3.root.children[0].texture, "kinds\\old");
    EXPECT_EQ(v3.description->converter, "builder");
    EXPECT_EQ(v3.description->exportTime, 7u);
    EXPECT_FALSE(v3.motions);
    // The one mesh: 36-byte one-link records in chunk 7, indices in chunk 8; no bind pose.
    const ogf::Visual& mesh = v3.root.children[0];
    ASSERT_TRUE(mesh.IsMesh());
    EXPECT_EQ(mesh.vertices.layout, &ogf::kVertexLayout36);
    EXPECT_EQ(mesh.vertices[2].position.x, 1.0f);
    EXPECT_EQ(mesh.indices.count, 6u);
    // A version 3 file has no bind pose, so the optional bind position stays empty, and reading it
    // records no damage.
    EXPECT_FALSE(v3.bones[0].bindPosition);
    EXPECT_TRUE(v3.damage.empty());
}

// Both progressive layouts draw from index 3 on, 6 indices (2 triangles), which matches the 2
// triangles in the kind table.
TEST(ReadModel, ProgressiveMeshesDrawTheFullDetail) {
    for (Kind kind : {Kind::kProgressive, Kind::kProgressiveOld}) {
        const Buffer file = MakeKind(kind);
        const ogf::Model m = ogf::ReadModel(file);
        ASSERT_TRUE(m.root.detail) << KindName(kind);
        EXPECT_EQ(m.root.FirstDrawIndex(), 3u);
        EXPECT_EQ(m.root.DrawIndexCount(), 6u);
        EXPECT_EQ(m.root.detail->vertices, 5);
    }
}

// A file that cannot be opened gives an empty vector, which the callers catch with
// ASSERT_FALSE(bytes.empty()).
std::vector<std::byte> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces are the end-of-stream iterator, so the whole file is read.
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::byte> out(bytes.size());
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// The real files share a three-bone skeleton and the same mesh geometry; they differ in mesh count
// and in the first mesh's vertex format word.
TEST(ReadModel, RealFiles) {
    const struct {
        std::string file;
        std::size_t meshes, vertices, triangles;
        std::uint32_t firstFormat;
    } cases[] = {
        {"st.ogf", 1, 56, 44, 0x240E3300},
        {"pm_1_link.ogf", 1, 56, 44, 0x12071980},
        {"pm_act.ogf", 2, 56, 44, 0x240E3300},
        {"gl.ogf", 1, 56, 44, 0x240E3300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // REALDATA_DIR must be defined by the build as a string literal naming the data directory.
        const std::vector<std::byte> bytes = ReadFile(std::string(REALDATA_DIR) + "/" + c.file);
        ASSERT_FALSE(bytes.empty());
        const ogf::Model m = ogf::ReadModel(bytes, c.file);
        const Totals t = Count(m);
        EXPECT_EQ(m.root.header.type, ModelType::kSkeletonAnimated);
        EXPECT_EQ(t.meshes, c.meshes);
        EXPECT_EQ(t.vertices, c.vertices);
        EXPECT_EQ(t.triangles, c.triangles);
        EXPECT_EQ(ogf::DrawableMeshes(m)[0]->vertices.format, c.firstFormat);
        ASSERT_EQ(m.bones.size(), 3u);
        EXPECT_EQ(m.bones[2].name, "bone_3");
        EXPECT_EQ(m.bones[2].parentIndex, 1);
        EXPECT_TRUE(m.bones[2].bindPosition);
        EXPECT_TRUE(m.description);
        EXPECT_TRUE(m.Lacks().empty());
    }
}

// Writes a little-endian word into a chunk's content.
void Put(Buffer& b, std::size_t at, std::uint32_t v) {
    // Byte i takes bits 8i to 8i + 7, so v = 5 is stored as 05 00 00 00; at + 4 must lie within
    // the buffer.
    for (int i = 0; i < 4; ++i) b[at + i] = std::byte((v >> (8 * i)) & 0xFF);
}

// The cases rely on the static kind's chunk order, which the expected messages confirm: c[0]
// header, c[1] texture name, c[2] vertices, c[3] indices.
Buffer StaticWith(void (*change)(std::vector<RawChunk>&)) {
    std::vector<RawChunk> chunks;
    const Buffer file = MakeKind(Kind::kStatic);
    for (const ogf::Chunk& c : ogf::ByteReader(file).chunks()) {
        chunks.push_back({c.id, Buffer(c.content.begin(), c.content.end())});
    }
    // change may edit, add or remove chunks; JoinChunks then writes every size again from the new
    // content.
    change(chunks);
    return JoinChunks(chunks);
}

// Each case damages one thing and names the text the error or warning must contain; an empty
// message checks only the "bad.ogf" prefix, because find("") is always 0.
TEST(ReadModel, Refusals) {
    const std::uint32_t kHuge = 0xFFFFFFFFu;
    Buffer deep = MakeKind(Kind::kStatic);
    // The loop runs kMaxVisualDepth + 1 times, one level of nesting more than the reader allows.
    for (std::size_t i = 0; i <= ogf::kMaxVisualDepth; ++i) {
        deep = ByteWriter()
                   .chunk(ogf::chunk::kHeader, EncodeHeader(HeaderWord(1)))
                   .chunk(ogf::chunk::kChildren, ByteWriter().chunk(0, deep).take())
                   .take();
    }
    const struct {
        std::string what;
        Buffer file;
        std::string message;
    } cases[] = {
        {"chunk size past the file", StaticWith([](auto& c) { c[1].content.pop_back(); }), ""},
        {"vertex count past the chunk", StaticWith([](auto& c) { Put(c[2].content, 4, 5); }),
         "vertices of 32 bytes do not fit"},
        {"index count past the chunk",
         StaticWith([](auto& c) { Put(c[3].content, 0, 0xFFFFFFFF); }), "indices do not fit"},
        {"index at the vertex count", StaticWith([](auto& c) { c[3].content[8] = std::byte{4}; }),
         "index 2 is 4, beyond the 4 vertices"},
        {"unknown vertex format", StaticWith([](auto& c) { Put(c[2].content, 0, 0x7777); }),
         "unknown vertex format 30583"},
        {"vertices without indices", StaticWith([](auto& c) {
             // A file with a vertex chunk but no index chunk.
             std::erase_if(c, [](const RawChunk& r) { return r.id == ogf::chunk::kIndices; });
         }),
         "without an index chunk"},
        {"texture name without NUL",
         StaticWith([](auto& c) { c[1].content = Buffer(3, std::byte{'a'}); }),
         "no terminating NUL"},
        {"full detail past the indices", StaticWith([](auto& c) {
             // Only this case adds a detail chunk; the window it describes reaches past the 6
             // indices of the static quad.
             c.push_back({ogf::chunk::kIndexWindow, EncodeIndexWindow(3, 2, 4)});
         }),
         "past the 6 indices"},
        {"no header", StaticWith([](auto& c) { c.erase(c.begin()); }), "no header chunk"},
        {"short header", StaticWith([](auto& c) { c[0].content.resize(20); }), "needs"},
        {"children nested too deep", deep, "nested more than 64 deep"},
        {"bone count past the chunk",
         ByteWriter()
             .raw(MakeKind(Kind::kStatic))
             .chunk(ogf::chunk::kBoneNames, ByteWriter().u32(kHuge).take())
             .take(),
         "bones do not fit"},
        {"bone data shorter than the bones",
         [] {
             // The sample model is used because the static kind has no bone data chunk to shorten.
             std::vector<RawChunk> c = ModelChunks(MakeSampleModel());
             for (RawChunk& r : c) {
                 if (r.id == ogf::chunk::kBoneData) r.content.resize(r.content.size() - 1);
             }
             return JoinChunks(c);
         }(),
         "bone mass"},
    };
    // Only the two cases listed in dropped may read without throwing; any other case that reads
    // fails at the ASSERT.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const ogf::Model m = ogf::ReadModel(c.file, "bad.ogf");
            // Detail levels and bone data are parts some use does without: read as absent, the
            // damage kept with the same words.
            const bool dropped = c.what == "full detail past the indices" ||
                                 c.what == "bone data shorter than the bones";
            ASSERT_TRUE(dropped) << "accepted";
            ASSERT_EQ(m.damage.size(), 1u);
            // The damage text starts with the file name, like a thrown message does.
            EXPECT_EQ(m.damage[0].detail.rfind("bad.ogf", 0), 0u) << m.damage[0].detail;
            EXPECT_NE(m.damage[0].detail.find(c.message), std::string::npos) << m.damage[0].detail;
        } catch (const ogf::FormatError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("bad.ogf", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

// A file that is no model at all is said to be so, not reported as a model lacking its header; a
// model cut short stays a damaged model.
TEST(ReadModel, AnEmptyFileOrAnotherKindOfFileIsSaidToBeSo) {
    // Copies each char into a byte so the text can act as file content.
    const auto bytes = [](std::string_view text) {
        Buffer b;
        for (const char c : text) b.push_back(static_cast<std::byte>(c));
        return b;
    };
    // Used only to take the first 20 and the first 2 bytes of a real model.
    const Buffer model = MakeKind(Kind::kStatic);
    const struct {
        const char* what;
        Buffer file;
        std::optional<ogf::Fault> fault;  // none: refused as a damaged model
        const char* message;
    } cases[] = {
        {"empty", {}, ogf::Fault::kEmptyFile, "bad.ogf: the file is empty"},
        {"a PNG picture", bytes(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10", 20)),
         ogf::Fault::kNotOgf, "bad.ogf: not an OGF file"},
        {"a line of text", bytes("hello, world\n"), ogf::Fault::kNotOgf, "not an OGF file"},
        {"three bytes of text", bytes("abc"), ogf::Fault::kNotOgf, "not an OGF file"},
        {"a model cut inside its header", Buffer(model.begin(), model.begin() + 20), std::nullopt,
         ""},
        {"a model cut inside the header's identifier", Buffer(model.begin(), model.begin() + 2),
         std::nullopt, ""},
    };
    // Every case must throw; a case with a fault must give that fault, its message and an empty
    // path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ogf::ReadModel(c.file, "bad.ogf");
            ADD_FAILURE() << "accepted";
        } catch (const ogf::FormatError& e) {
            // A model cut short must be reported as damage and not as a foreign or empty file.
            if (c.fault) {
                EXPECT_EQ(e.fault(), *c.fault);
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
                EXPECT_TRUE(e.path().empty());
            } else {
                EXPECT_NE(e.fault(), ogf::Fault::kNotOgf) << e.what();
                EXPECT_NE(e.fault(), ogf::Fault::kEmptyFile) << e.what();
            }
        }
    }
}

// Byte 0 of the header chunk holds the format version; version 1 must still give a normal model
// with its 2 triangles.
TEST(ReadModel, OtherFormatVersionsReadAsVersion4) {
    const Buffer file = StaticWith([](auto& c) { c[0].content[0] = std::byte{1}; });
    const ogf::Model m = ogf::ReadModel(file);
    EXPECT_EQ(m.root.header.formatVersion, 1);
    EXPECT_EQ(m.root.header.type, ModelType::kNormal);
    EXPECT_EQ(Count(m).triangles, 2u);
}

// Every identifier gets bit 31 set, and two chunks the reader does not know are added; the sample
// model must still give its 2 meshes and 5 bones.
TEST(ReadModel, ChunkIdentifiersIgnoreBit31AndUnknownOnes) {
    std::vector<RawChunk> chunks = ModelChunks(MakeSampleModel());
    for (RawChunk& c : chunks) c.id |= 0x80000000u;
    // An empty chunk goes right after the first chunk, so an unknown chunk sits between known
    // ones.
    chunks.insert(chunks.begin() + 1, {0x80637546u, {}});
    // Five zero bytes under identifier 77, at the end.
    chunks.push_back({77, Buffer(5)});
    const Buffer file = JoinChunks(chunks);
    const ogf::Model m = ogf::ReadModel(file);
    const Totals t = Count(m);
    EXPECT_EQ(t.meshes, 2u);
    EXPECT_EQ(t.textures, "sample\\body,sample\\head");
    EXPECT_EQ(m.bones.size(), 5u);
}

}  // namespace
