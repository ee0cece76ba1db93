/*
 * Tests ReadModel on model files built from a ModelSpec by the test writer. The areas covered are
 * bone parents and bind poses, mesh index windows and their SMD triangle ranges, and the single
 * bone given to models without a skeleton. They also cover meshes and their material names, motion
 * keys for every flags value, how motions are counted, and the format errors raised for malformed
 * files. Tests either write a spec whole or edit its raw chunks (ModelChunks, then JoinChunks).
 * The bytes are read back through Read, which keeps the buffer in the same Loaded as the model
 * that views it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "converter/model/ModelReader.h"
#include "converter/tests/Fixtures.h"
#include "ogf_writer/Kinds.h"

namespace {

using namespace rigbridge;
using namespace rigbridge::testing;

// The model keeps views into the file, so the two stay together.
struct Loaded {
    Buffer file;
    ConverterModel model;
};

Loaded Read(Buffer file) {
    Loaded out{std::move(file), {}};
    // The model is read only after the file has been moved into out, so its views refer to
    // out.file and not to the argument.
    out.model = ReadModel(out.file, "m.ogf");
    return out;
}

Loaded Read(const ModelSpec& spec) {
    return Read(WriteModel(spec));
}

// A parent resolves by name to the lowest-index bone with that name. An unknown name gives 0, and
// the first bone gets -1 whatever parent it names. A bone named as its own parent resolves to
// itself: "loop" gets 1.
TEST(ReadBones, ParentsResolveByNameToTheLowestIndex) {
    const struct {
        std::vector<BoneSpec> bones;
        std::vector<std::int32_t> parents;
    } cases[] = {
        {Skeleton(), {-1, 0, 1}},
        {{{"root"}, {"spine", "root"}, {"head", "spnie"}}, {-1, 0, 0}},  // misspelled: 0
        {{{"a"}, {"b", "a"}, {"b", "a"}, {"c", "b"}}, {-1, 0, 0, 1}},    // two named b: the first
        {{{"root", "world"}, {"arm", "root"}}, {-1, 0}},  // the first bone is the root anyway
        {{{"self"}, {"loop", "loop"}}, {-1, 1}},
        {{{"root"}}, {-1}},
    };
    for (const auto& c : cases) {
        ModelSpec spec;
        spec.bones = c.bones;
        const Loaded loaded = Read(spec);
        const ConverterModel& m = loaded.model;
        ASSERT_EQ(m.BoneCount(), c.parents.size());
        for (std::size_t i = 0; i < c.parents.size(); ++i) {
            EXPECT_EQ(m.Bones[i].Name, c.bones[i].name);
            EXPECT_EQ(m.Bones[i].ParentIndex, c.parents[i]) << c.bones[i].name;
        }
        // The first bone's ParentName is empty even when the spec gave one, as "world" shows.
        if (!c.parents.empty()) {
            EXPECT_EQ(m.Bones[0].ParentName, "");
        }
    }
}

TEST(ReadBones, NamesAndBindPoseAreReadWhole) {
    ModelSpec spec;
    // A 300-character name must come back whole, and the child must find its parent by it.
    const std::string longName(300, 'n');
    spec.bones = {{longName, "", {0.1f, 0.2f, 0.3f}, {1, 2, 3}},
                  {"child", longName, {}, {4, 5, 6}}};
    const Loaded loaded = Read(spec);
    const ConverterModel& m = loaded.model;
    EXPECT_EQ(m.Bones[0].Name, longName);
    EXPECT_EQ(m.Bones[1].ParentIndex, 0);
    EXPECT_EQ(m.Bones[0].BindRotation.z, 0.3f);
    EXPECT_EQ(m.Bones[0].BindPosition.x, 1.0f);
    EXPECT_EQ(m.Bones[1].BindPosition.z, 6.0f);
}

// Strip(4) has 12 indices. From first index F, full detail draws (12 - F) / 3 whole triangles, so
// 7 gives 1 and 11 gives 0. SMD starts at (F / 3) * 3, so 7 gives 6 with 2 triangles and 11 gives
// 9 with 1.
TEST(ReadMeshes, IndexWindowSetsTheFirstTriangle) {
    // The writer's full detail draws every whole triangle from the first index on.
    // SMD writes from triangle F / 3 to the last, whatever the table says.
    const struct {
        std::optional<std::uint32_t> first;
        std::uint32_t firstIndex, count, smdFirst, smdCount;
    } cases[] = {
        {std::nullopt, 0, 4, 0, 4}, {0, 0, 4, 0, 4},    {6, 6, 2, 6, 2}, {7, 7, 1, 6, 2},
        {11, 11, 0, 9, 1},          {12, 12, 0, 12, 0},
    };
    for (const auto& c : cases) {
        ModelSpec spec = SmallModel();
        spec.meshes = {Strip(4)};
        spec.meshes[0].indexWindowFirst = c.first;
        const Loaded loaded = Read(spec);
        const ConverterModel& m = loaded.model;
        ASSERT_EQ(m.Meshes.size(), 1u);
        EXPECT_EQ(m.Meshes[0].FirstIndex, c.firstIndex) << c.first.value_or(-1);
        EXPECT_EQ(m.Meshes[0].TriangleCount, c.count) << c.first.value_or(-1);
        EXPECT_EQ(m.Meshes[0].SmdFirstIndex, c.smdFirst) << c.first.value_or(-1);
        EXPECT_EQ(m.Meshes[0].SmdTriangleCount, c.smdCount) << c.first.value_or(-1);
    }
    // A full detail that starts past the indices is no table to draw by: every triangle is drawn;
    // SMD, from F / 3 on, writes none.
    ModelSpec spec = SmallModel();
    spec.meshes = {Strip(4)};
    // 500 lies past the 12 indices: drawing falls back to all 4 triangles, while SMD's start at
    // triangle 166 is past the end.
    spec.meshes[0].indexWindowFirst = 500;
    const Loaded past = Read(spec);
    EXPECT_EQ(past.model.Meshes[0].FirstIndex, 0u);
    EXPECT_EQ(past.model.Meshes[0].TriangleCount, 4u);
    EXPECT_EQ(past.model.Meshes[0].SmdTriangleCount, 0u);
}

// For each of the three kinds, the one bone takes the stem "m" of "m.ogf", and the first four
// vertices of every mesh are bound to bone 0.
TEST(ReadModel, AModelWithoutBonesHasOneNamedAfterTheFile) {
    for (Kind kind : {Kind::kStatic, Kind::kHierarchy, Kind::kProgressive}) {
        SCOPED_TRACE(KindName(kind));
        const Loaded loaded = Read(MakeKind(kind));
        const ConverterModel& m = loaded.model;
        ASSERT_EQ(m.Bones.size(), 1u);
        EXPECT_EQ(m.Bones[0].Name, "m");
        EXPECT_EQ(m.Bones[0].ParentIndex, -1);
        ASSERT_FALSE(m.Meshes.empty());
        for (const Mesh& mesh : m.Meshes) {
            for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mesh.Vertex(i).bone, 0);
        }
    }
    EXPECT_EQ(Read(MakeKind(Kind::kHierarchy)).model.Meshes.size(), 5u);
    // A bone-name chunk of no bones is no skeleton either.
    const Loaded empty = Read(ModelSpec{.meshes = {Strip(1)}});
    ASSERT_EQ(empty.model.Bones.size(), 1u);
    EXPECT_EQ(empty.model.Bones[0].Name, "m");
}

TEST(ReadMeshes, EveryChildIsAMeshInOrder) {
    ModelSpec spec = SmallModel();
    spec.meshes = {Strip(4, 0x12071980, "a\\b\\first"), Strip(2, 3, "second"), Strip(1, 4, "x\\")};
    const Loaded loaded = Read(spec);
    const ConverterModel& m = loaded.model;
    ASSERT_EQ(m.Meshes.size(), 3u);
    // A material name is the texture path's last backslash-separated part plus ".dds", so "x\\"
    // leaves just ".dds".
    EXPECT_EQ(m.Meshes[0].MaterialName, "first.dds");
    EXPECT_EQ(m.Meshes[1].MaterialName, "second.dds");
    EXPECT_EQ(m.Meshes[2].MaterialName, ".dds");
    EXPECT_EQ(m.Meshes[1].Layout->recordSize, 70u);
    EXPECT_EQ(m.Meshes[2].Vertex(2).bone, 2);
    EXPECT_EQ(m.Meshes[0].Vertex(5).position.y, 10.0f);

    spec.meshes.clear();
    EXPECT_TRUE(Read(spec).model.Meshes.empty());
    std::vector<RawChunk> chunks = ModelChunks(SmallModel());
    // Without chunk 9 there are no meshes, and reading does not fail.
    std::erase_if(chunks, [](const RawChunk& c) { return c.id == 9; });
    EXPECT_TRUE(Read(JoinChunks(chunks)).model.Meshes.empty()) << "no children chunk: no meshes";
}

// The key blocks of flags 0 to 7 over three frames; bone 1 of a two-bone model carries them.
TEST(ReadMotions, EveryKeyFlagsValueDecodes) {
    // A component of 32767 decodes to 1.0: r0 is the identity, r1 is (1,0,0,0) and r2 has y = -1.
    const RotationKey r0{0, 0, 0, 32767}, r1{32767, 0, 0, 0}, r2{0, -32767, 0, 0};
    for (std::uint8_t flags = 0; flags <= 7; ++flags) {
        SCOPED_TRACE(int(flags));
        ModelSpec spec;
        spec.bones = {{"root"}, {"arm", "root"}};
        MotionSpec motion = StillMotion("m", 3, 2);
        // With bit 1, a translation is base + scale * key: the first key gives (1 + 0.5 * 2, 2 +
        // 0.5 * -4, 3) = (2, 0, 3) and the second gives x = 51, z = -47. Without bit 1, every
        // frame is at the base (1, 2, 3). With bit 2, every frame uses the first rotation key.
        motion.bones[1] = {.flags = flags,
                           .rotations = {r0, r1, r2},
                           .translations = {{2, -4, 0}, {100, 0, -100}, {-128, 127, 1}},
                           .scale = {0.5f, 0.5f, 0.5f},
                           .base = {1, 2, 3}};
        // Keys outside the byte range are written only when bit 4 is set; they must decode
        // exactly, giving 1 + 0.5 * 1000 = 501 and 2 + 0.5 * -30000 = -14998.
        if (flags & 4) motion.bones[1].translations[1] = {1000, -30000, 300};
        spec.motions = {motion};
        const Loaded loaded = Read(spec);
        const ConverterModel& m = loaded.model;
        ASSERT_EQ(m.MotionCount(), 1u);
        const BoneTrack& t = m.Motions[0].bones[1];
        EXPECT_EQ(t.keyFlags, flags);
        const bool single = flags & 2, moving = flags & 1;
        EXPECT_EQ(t.rotations[1].x, single ? 0.0f : 1.0f);
        EXPECT_EQ(t.rotations[2].y, single ? 0.0f : -1.0f);
        EXPECT_EQ(t.rotations[2].w, single ? 1.0f : 0.0f);
        const ogf::Vec3 first = t.Translation(0), second = t.Translation(1);
        EXPECT_EQ(first.x, moving ? 2.0f : 1.0f);
        EXPECT_EQ(first.y, moving ? 0.0f : 2.0f);
        EXPECT_EQ(first.z, moving ? 3.0f : 3.0f);
        if (moving && (flags & 4)) {
            EXPECT_EQ(second.x, 501.0f);
            EXPECT_EQ(second.y, -14998.0f);
        } else if (moving) {
            EXPECT_EQ(second.x, 51.0f);
            EXPECT_EQ(second.z, -47.0f);
        } else {
            EXPECT_EQ(second.x, 1.0f);
        }
        // The still bone 0 stays at a zero translation through the last frame.
        EXPECT_EQ(m.Motions[0].bones[0].Translation(2).x, 0.0f);
    }
}

TEST(ReadMotions, MotionsAreCountedFromConsecutiveSubChunks) {
    ModelSpec spec = SmallModel();
    spec.motions = {StillMotion("one", 1), StillMotion("two", 2), StillMotion("three", 3),
                    StillMotion("four", 4)};
    EXPECT_EQ(Read(spec).model.MotionCount(), 4u);

    std::vector<RawChunk> chunks = ModelChunks(spec);
    ByteWriter gap;  // sub-chunks 0, 1, 2 and 4: motion 3 is missing
    // Sub-chunk 0 holds a count of 3, but counting stops at the first missing id, so only motions
    // 1 and 2 are read.
    gap.chunk(0, ByteWriter().u32(3).take());
    for (std::uint32_t id : {1u, 2u, 4u}) gap.chunk(id, EncodeMotion(spec.motions[id - 1]));
    chunks.back().content = gap.take();
    const Loaded loaded = Read(JoinChunks(chunks));
    const ConverterModel& m = loaded.model;
    ASSERT_EQ(m.MotionCount(), 2u);
    EXPECT_EQ(m.Motions[1].name, "two");
    EXPECT_EQ(m.Motions[1].frameCount, 2u);

    // An empty motion chunk, like a missing one, gives no motions and no error.
    chunks.back().content.clear();  // an empty motion chunk: no motions
    EXPECT_EQ(Read(JoinChunks(chunks)).model.MotionCount(), 0u);
    chunks.pop_back();
    EXPECT_EQ(Read(JoinChunks(chunks)).model.MotionCount(), 0u);
}

// Malformed models: each must raise a format error whose message names the problem.
TEST(ReadModel, MalformedModelsAreRefused) {
    using Edit = std::function<void(std::vector<RawChunk>&, ModelSpec&)>;
    // Edits in these cases rely on ModelChunks' order: c[2] is the children chunk, c[3] the bone
    // names and c[4] the bone data.
    auto drop = [](std::uint32_t id) {
        return [id](std::vector<RawChunk>& c, ModelSpec&) {
            std::erase_if(c, [id](const RawChunk& r) { return r.id == id; });
        };
    };
    auto mesh = [](std::function<void(MeshSpec&)> change) {
        return [change](std::vector<RawChunk>& c, ModelSpec& spec) {
            change(spec.meshes[0]);
            c[2].content = EncodeChildren(spec.meshes);
        };
    };
    // Re-encodes the mesh with its vertex chunk written in `format` and then changed by hand.
    auto vertices = [](std::uint32_t format, std::function<void(Buffer&)> change) {
        return [format, change](std::vector<RawChunk>& c, ModelSpec& spec) {
            const MeshSpec& m = spec.meshes[0];
            Buffer v = EncodeVertices(format, m.vertices);
            change(v);
            ByteWriter mesh;
            mesh.chunk(1, EncodeHeader(m.headerWord))
                .chunk(2, ByteWriter().str(m.texture).take())
                .chunk(3, v)
                .chunk(4, EncodeIndices(m.indices));
            // The rebuilt mesh becomes child 0, the only child, of the children chunk.
            c[2].content = ByteWriter().chunk(0, mesh.bytes()).take();
        };
    };
    auto keys = [](std::function<void(MotionSpec&)> change) {
        return [change](std::vector<RawChunk>& c, ModelSpec& spec) {
            spec.motions = {StillMotion("walk", 2)};
            change(spec.motions[0]);
            // The motions are added as chunk 14 after the model's other chunks.
            c.push_back({14, EncodeMotions(spec.motions)});
        };
    };
    // In the vertex cases, 6 vertices of 64 bytes fill 384 bytes; setting byte 4 to 7 claims 7
    // vertices, which would need 448. Setting the first byte of chunk 13 to 4 claims more bones
    // than the model has.
    const struct {
        const char* name;
        Edit edit;
        const char* message;
    } cases[] = {
        {"no bone names", drop(13), "no bone-name chunk (13)"},
        {"no bone data", drop(16), "no bone-data chunk (16)"},
        {"short bone data", [](auto& c, auto&) { c[4].content.resize(c[4].content.size() - 20); },
         "chunk 16"},
        {"bone count too high", [](auto& c, auto&) { c[3].content[0] = std::byte{4}; }, "chunk 13"},
        {"index past the vertices", mesh([](MeshSpec& m) { m.indices[4] = 6; }),
         "beyond the 6 vertices"},
        {"vertex count past the records", vertices(2, [](Buffer& v) { v[4] = std::byte{7}; }),
         "7 vertices of 64 bytes do not fit 384 bytes"},
        {"unknown vertex format of 70-byte records",
         vertices(3, [](Buffer& v) { v[0] = std::byte{7}; }), "unknown vertex format 7"},
        // The children chunk last, and the file cut inside it.
        {"truncated file",
         [](auto& c, auto&) { std::rotate(c.begin() + 2, c.begin() + 3, c.end()); },
         "chunk 9 at offset"},
        {"key flags 8", keys([](MotionSpec& m) { m.bones[2].flags = 8; }), "key flags 8"},
        {"key flags 255", keys([](MotionSpec& m) { m.bones[0].flags = 255; }), "key flags 255"},
        {"too few rotation keys",
         keys([](MotionSpec& m) { m.bones[2] = {.flags = 0, .rotations = {kIdentityKey}}; }),
         "chunk 14 > chunk 1"},
        {"motion without its last bone", keys([](MotionSpec& m) { m.bones.pop_back(); }),
         "key flags"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelSpec spec = SmallModel();
        std::vector<RawChunk> chunks = ModelChunks(spec);
        c.edit(chunks, spec);
        Buffer file = JoinChunks(chunks);
        // The cut comes after joining, so that the children chunk, moved to the end by the edit,
        // runs past the end of the file.
        if (std::string_view(c.name) == "truncated file") file.resize(file.size() - 3);
        try {
            Read(file);
            ADD_FAILURE() << "read without error";
        } catch (const ogf::FormatError& e) {
            // Every message must name the path "m.ogf" given to ReadModel, as well as the problem.
            EXPECT_NE(std::string(e.what()).find("m.ogf"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ReadMeshes, MeshWithoutAChunkIsRefused) {
    // Each of mesh sub-chunks 2, 3 and 4 (texture, vertices, indices) is left out in turn; each
    // omission must make the read throw.
    for (std::uint32_t id : {2u, 3u, 4u}) {
        ModelSpec spec = SmallModel();
        ByteWriter child;
        const Buffer mesh = EncodeMesh(spec.meshes[0]);
        ogf::ByteReader walk(mesh);
        for (const ogf::Chunk& c : walk.chunks()) {
            if (c.id != id) child.chunk(c.id, c.content);
        }
        std::vector<RawChunk> chunks = ModelChunks(spec);
        chunks[2].content = ByteWriter().chunk(0, child.bytes()).take();
        EXPECT_THROW(Read(JoinChunks(chunks)), ogf::FormatError) << id;
    }
}

TEST(ReadMeshes, UnknownFormatsUseTheRecordSize) {
    ModelSpec spec = SmallModel();
    // For an unknown format, the reader must fall back to a layout chosen by the 64-byte record
    // size and still read positions correctly.
    spec.meshes[0].format = 0x7777;  // written with 64-byte records
    const Loaded loaded = Read(spec);
    const ConverterModel& m = loaded.model;
    EXPECT_EQ(m.Meshes[0].Layout->recordSize, 64u);
    EXPECT_EQ(m.Meshes[0].Vertex(3).position.x, 3.0f);
}

}  // namespace
