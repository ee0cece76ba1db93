/*
 * Tests the test-model writer by writing models with WriteModel and reading them back. Some tests
 * walk the raw chunks with ByteReader to check chunk ids, order and byte sizes, as well as vertex
 * record and key block sizes computed from flags. Others read the result with the library's
 * ReadModel and ReadMotions to check that the sample loads without damage. The wave test skins the
 * sample's vertices itself and checks which body parts the motion moves. ExpectMotionsConsistent
 * is shared: it checks that each motion's key data fills its sub-chunk exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/Model.h"
#include "ogf/Motion.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"

namespace {

using ogf::ByteReader;
using namespace ogf::test;

// Lists the ids of the reader's chunks in file order. It is called on a const reader, so the read
// position is left where it is.
std::vector<std::uint32_t> Ids(const ByteReader& r) {
    std::vector<std::uint32_t> ids;
    for (const ogf::Chunk& c : r.chunks()) ids.push_back(c.id);
    return ids;
}

// The three vertices differ so decoding can be checked by field. The first links to bone 3 with u
// 0.5 and v 0.25, the second to bone -1 to test how signed and unsigned bone indices store it, and
// the third keeps default links.
MeshSpec Triangle(std::uint32_t format) {
    MeshSpec m{.format = format, .texture = "act\\head"};
    m.vertices = {{{1, 2, 3}, {0, 0, 1}, 0.5f, 0.25f, {3, 4, 5, 6}},
                  {{4, 5, 6}, {0, 1, 0}, 1, 0, {-1, 0, 0, 0}},
                  {{7, 8, 9}, {1, 0, 0}, 0, 1, {}}};
    m.indices = {0, 1, 2};
    return m;
}

TEST(OgfWriter, LaysOutChunksInTheViewersOrder) {
    ModelSpec spec;
    spec.bones = {{"root"}, {"spine", "root"}};
    spec.meshes = {Triangle(ogf::kVertexFormat2LinkMagic), Triangle(ogf::kVertexFormat1LinkMagic)};
    spec.meshes[1].indexWindowFirst = 3;
    spec.motions = {{.name = "walk", .frames = 1, .bones = {{}, {}}}};
    const Buffer file = WriteModel(spec);
    ByteReader r(file);

    // Top-level order: header 1, then 18, 9 (meshes), 13 (bone names), 16, and 14 (motions).
    EXPECT_EQ(Ids(r), (std::vector<std::uint32_t>{1, 18, 9, 13, 16, 14}));
    const ogf::Chunk header = r.next_chunk();
    // The header chunk takes exactly kHeaderBlockSize bytes from its start to the position after
    // it.
    EXPECT_EQ(header.offset + ogf::kHeaderBlockSize, r.pos());
    const ogf::Chunk second = r.next_chunk();
    EXPECT_LE(second.content.size(), 1024u);

    // Chunk 9 holds one sub-chunk per mesh, numbered from 0.
    ByteReader children = r.sub(r.next_chunk());
    EXPECT_EQ(Ids(children), (std::vector<std::uint32_t>{0, 1}));
    ByteReader mesh0 = children.sub(children.next_chunk());
    ByteReader mesh1 = children.sub(children.next_chunk());
    EXPECT_EQ(Ids(mesh0), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // Only mesh 1 has sub-chunk 6, because only mesh 1 sets indexWindowFirst.
    EXPECT_EQ(Ids(mesh1), (std::vector<std::uint32_t>{1, 2, 3, 4, 6}));
    EXPECT_EQ(mesh0.sub(*mesh0.find_chunk(1)).u32(), ogf::kMeshHeaderWordSkinned);
    ByteReader texture = mesh0.sub(*mesh0.find_chunk(2));
    EXPECT_EQ(texture.stringZ(), "act\\head");
    ByteReader window = mesh1.sub(*mesh1.find_chunk(6));
    // Skips to the first-index field, which must hold the 3 set above.
    window.advance(ogf::kIndexWindowFirstIndexOffset);
    EXPECT_EQ(window.u32(), 3u);

    // Chunk 13 holds a bone count, then for each bone its name, its parent's name (empty for the
    // root) and a fixed-size tail.
    ByteReader names = r.sub(r.next_chunk());
    EXPECT_EQ(names.u32(), 2u);
    EXPECT_EQ(names.stringZ(), "root");
    EXPECT_EQ(names.stringZ(), "");
    names.advance(ogf::kBoneNameTailSize);
    EXPECT_EQ(names.stringZ(), "spine");
    EXPECT_EQ(names.stringZ(), "root");
    names.advance(ogf::kBoneNameTailSize);
    EXPECT_TRUE(names.eof());

    ByteReader motions = r.sub(*r.find_chunk(14));
    // With one motion, the motions chunk holds sub-chunk 0 and sub-chunk 1;
    // ExpectMotionsConsistent reads motion m from sub-chunk m.
    EXPECT_EQ(Ids(motions), (std::vector<std::uint32_t>{0, 1}));
}

TEST(OgfWriter, WritesEveryVertexFormatAtItsRecordSize) {
    // The two link-format magics plus the plain formats 1 to 4.
    for (std::uint32_t format : {0x12071980u, 0x240E3300u, 1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(format);
        const Buffer content = EncodeVertices(format, Triangle(format).vertices);
        ByteReader r(content);
        EXPECT_EQ(r.u32(), format);
        ASSERT_EQ(r.u32(), 3u);
        const ogf::VertexLayout& layout = *ogf::FindVertexLayout(format);
        // After the format word and the count of 3, the rest is exactly three records of the
        // layout's size.
        ASSERT_EQ(r.remaining(), 3u * layout.recordSize);
        // The records start 8 bytes in, past the format word and the count.
        const ogf::Vertex first = ogf::DecodeVertex(layout, r.data().data() + 8);
        EXPECT_EQ(first.bone, 3);
        EXPECT_EQ(first.position.z, 3.0f);
        EXPECT_EQ(first.normal.z, 1.0f);
        EXPECT_EQ(first.u, 0.5f);
        EXPECT_EQ(first.v, 0.25f);
        const ogf::Vertex second =
            ogf::DecodeVertex(layout, r.data().data() + 8 + layout.recordSize);
        // -1 reads back as -1 only where the index is signed.
        const std::int32_t minusOne = layout.boneIndexType == ogf::BoneIndexType::kInt16    ? -1
                                      : layout.boneIndexType == ogf::BoneIndexType::kUint16 ? 0xFFFF
                                                                                            : -1;
        EXPECT_EQ(second.bone, minusOne);
    }
}

TEST(OgfWriter, KeyBlockSizesFollowTheFlags) {
    constexpr std::uint32_t F = 5;
    for (std::uint8_t flags = 0; flags <= 7; ++flags) {
        SCOPED_TRACE(int(flags));
        BoneKeysSpec keys{.flags = flags,
                          .rotations = std::vector<RotationKey>(F, kIdentityKey),
                          .translations = std::vector<TranslationKey>(F, {1, -2, 3})};
        const bool single = flags & 2, moving = flags & 1, wide = flags & 4;
        // Worked sizes with F = 5: flags 0 gives 1 + (4 + 40) + 12 = 57 bytes, and flags 7 gives 1
        // + 8 + (4 + 5 * 6 + 24) = 67 bytes.
        const std::size_t rotation = single ? 8 : 4 + 8 * F;
        const std::size_t translation = moving ? 4 + F * (wide ? 6 : 3) + 24 : 12;
        EXPECT_EQ(EncodeKeys(keys).size(), 1 + rotation + translation);
    }
}

TEST(OgfWriter, QuantizesUnitQuaternions) {
    EXPECT_EQ(QuantizeRotation(0, 0, 0, 1), kIdentityKey);
    // Components scale by 32767: -1 becomes -32767, and 0.5 becomes 16383.5, which rounds to
    // 16384.
    EXPECT_EQ(QuantizeRotation(-1, 0.5f, 0, 0), (RotationKey{-32767, 16384, 0, 0}));
}

// Every motion's key blocks must fill its sub-chunk exactly for the frame count it declares.
void ExpectMotionsConsistent(const ModelSpec& spec) {
    const Buffer file = WriteModel(spec);
    ByteReader r(file);
    ByteReader motions = r.sub(*r.find_chunk(14));
    for (std::uint32_t m = 1; m <= spec.motions.size(); ++m) {
        ByteReader mo = motions.sub(*motions.find_chunk(m));
        // Skips the motion's name before reading its frame count.
        mo.stringZ();
        const std::uint32_t frames = mo.u32();
        for (std::size_t b = 0; b < spec.bones.size(); ++b) {
            const std::uint8_t flags = mo.u8();
            // A flags byte above 7 means an earlier block was skipped by the wrong size.
            ASSERT_LE(flags, 7);
            // The same rotation and translation sizes as in KeyBlockSizesFollowTheFlags, using the
            // motion's own frame count.
            mo.advance(flags & 2 ? 8 : 4 + 8 * frames);
            mo.advance(flags & 1 ? 4 + frames * ogf::TranslationKeySize(flags) + 24 : 12);
        }
        // Reaching the end here shows the blocks neither fall short of the sub-chunk nor run past
        // it.
        EXPECT_TRUE(mo.eof()) << "motion " << m;
    }
}

// The sample is a file every reader takes: no warning, no progressive type without detail levels,
// every description field, and its skinned meshes in the formats their links need.
TEST(OgfWriter, SampleIsAFileEveryReaderTakes) {
    const Buffer file = WriteModel(MakeSampleModel());
    const ogf::Model model = ogf::ReadModel(file, "sample.ogf");
    EXPECT_TRUE(model.damage.empty());
    EXPECT_EQ(model.root.header.type, ogf::ModelType::kSkeletonAnimated);
    ASSERT_EQ(model.root.children.size(), 2u);
    for (const ogf::Visual& child : model.root.children) {
        EXPECT_EQ(child.header.type, ogf::ModelType::kSkinned);
    }
    EXPECT_EQ(model.root.children[0].texture, "sample\\body");
    EXPECT_EQ(model.root.children[0].vertices.format, ogf::kVertexFormat2LinkMagic);
    EXPECT_EQ(model.root.children[1].texture, "sample\\head");
    EXPECT_EQ(model.root.children[1].vertices.format, ogf::kVertexFormat1LinkMagic);
    ASSERT_TRUE(model.description);
    EXPECT_EQ(model.description->source, "sample.ogf");
    EXPECT_EQ(model.description->creator, "Kestrel");
    ASSERT_EQ(model.bones.size(), 5u);
    // 5 is the sample's bone count, checked just above.
    const ogf::MotionSet set = ogf::ReadMotions(*model.motions, model.motionParams, 5);
    EXPECT_FALSE(set.damage);
    ASSERT_EQ(set.motions.size(), 2u);
    EXPECT_EQ(set.motions[1].name, "wave");
}

// Skinned as every reader skins it (position = sum of weight x bone frame x inverse bind), the
// sample's `wave` moves the right arm and the head away from the bind pose and leaves the left arm
// and the legs where they are.
TEST(OgfWriter, SampleWaveMovesTheRightArmAndTheHead) {
    const Buffer file = WriteModel(MakeSampleModel());
    const ogf::Model model = ogf::ReadModel(file);
    const ogf::MotionSet set = ogf::ReadMotions(*model.motions, model.motionParams, 5);
    const ogf::Motion& wave = set.motions.at(1);
    const std::vector<ogf::Mat4> bind = ogf::BindPoseMatrices(model);
    // Treats the matrix as column-major, with the translation in elements 12 to 14.
    auto apply = [](const ogf::Mat4& m, ogf::Vec3 p) {
        return ogf::Vec3{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                         p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                         p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    };
    // Inverts a rigid transform: it transposes the 3x3 rotation and sets the translation to -R^T
    // t. This holds only for rotation plus translation, without scale.
    auto inverse = [](const ogf::Mat4& m) {
        ogf::Mat4 r{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) r[i * 4 + j] = m[j * 4 + i];
        }
        for (int j = 0; j < 3; ++j) {
            r[12 + j] = -(m[12] * r[j] + m[13] * r[4 + j] + m[14] * r[8 + j]);
        }
        r[15] = 1;
        return r;
    };
    // The farthest any vertex on `bone` (first link) moves in frame 10, a quarter of the motion.
    auto farthest = [&](std::size_t meshIndex, std::int32_t bone) {
        // Frame 10 of the wave motion.
        const std::vector<ogf::Mat4> frame = ogf::FramePoseMatrices(model, wave, 10);
        const ogf::Visual& mesh = model.root.children[meshIndex];
        float most = -1;
        for (std::uint32_t i = 0; i < mesh.vertices.count; ++i) {
            const ogf::Vertex v = mesh.vertices[i];
            // Only vertices whose first link is `bone` are measured.
            if (v.bones[0] != bone) continue;
            ogf::Vec3 moved{};
            for (std::uint32_t k = 0; k < v.links; ++k) {
                const auto b = static_cast<std::size_t>(v.bones[k]);
                // Takes the vertex into the bone's local space with the inverse bind, then out
                // through the frame pose, and adds it weighted by that link.
                const ogf::Vec3 p = apply(frame[b], apply(inverse(bind[b]), v.position));
                moved = {moved.x + v.weights[k] * p.x, moved.y + v.weights[k] * p.y,
                         moved.z + v.weights[k] * p.z};
            }
            const float dx = moved.x - v.position.x, dy = moved.y - v.position.y,
                        dz = moved.z - v.position.z;
            // Stays -1 when no vertex is on the bone, which the GE 0 check on the root relies on.
            most = std::max(most, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        return most;
    };
    EXPECT_GT(farthest(0, 4), 0.3f) << "the right arm's hand";
    EXPECT_GT(farthest(1, 2), 0.02f) << "the head";
    EXPECT_LT(farthest(0, 3), 1e-5f) << "the left arm";
    // A result of at least 0 shows some vertex really is on the root, so the next bound is not met
    // merely by a -1.
    EXPECT_GE(farthest(0, 0), 0) << "the legs are on the root";
    EXPECT_LT(farthest(0, 0), 1e-5f) << "the legs";
}

TEST(OgfWriter, LargeModelHasTheRequestedSize) {
    // 50002 triangles must split into two meshes, each with at most 65536 vertices so that 16-bit
    // indices reach them all.
    const ModelSpec spec =
        MakeLargeModel({.bones = 7, .triangles = 50002, .motions = 3, .frames = 4});
    EXPECT_EQ(spec.bones.size(), 7u);
    std::size_t triangles = 0;
    for (const MeshSpec& m : spec.meshes) {
        triangles += m.indices.size() / 3;
        EXPECT_LE(m.vertices.size(), 65536u);
        for (std::uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
    EXPECT_EQ(triangles, 50002u);
    EXPECT_EQ(spec.meshes.size(), 2u);
    ExpectMotionsConsistent(spec);
}

}  // namespace
