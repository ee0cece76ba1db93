#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "ogf/Model.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/anim/Skinning.h"

namespace kestrel {
namespace {

using ogf::test::MeshSpec;
using ogf::test::VertexSpec;

Mat4 Translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// A quarter turn about z (x goes to y) after which the translation applies.
Mat4 QuarterTurnZ(float x, float y, float z) {
    return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Four bones and what their skin matrices do to a point, worked out by hand:
//   bone 0: bind and pose at the origin: the point stays.
//   bone 1: bind at (1,0,0), pose at (1,2,0): the point moves by (0,2,0).
//   bone 2: bind at (0,1,0), pose turned a quarter about z there: p - (0,1,0) turned, plus
//           (0,1,0).
//   bone 3: bind turned a quarter at (5,0,0), pose the same turn at (5,0,3): moves by (0,0,3).
const Mat4 kBind[] = {Translation(0, 0, 0), Translation(1, 0, 0), Translation(0, 1, 0),
                      QuarterTurnZ(5, 0, 0)};
const Mat4 kPose[] = {Translation(0, 0, 0), Translation(1, 2, 0), QuarterTurnZ(0, 1, 0),
                      QuarterTurnZ(5, 0, 3)};

struct LinkCase {
    const char* name;
    std::uint32_t format;
    bool shortRecords;
    std::array<std::int32_t, 4> bones;
    std::optional<std::array<float, 3>> weights;
    std::array<float, 3> position;  // of the point (1,1,0) in the pose
    std::array<float, 3> normal;    // of the normal (1,0,0) in the pose
};

// The point (1,1,0) under each bone: bone 0 (1,1,0), bone 1 (1,3,0), bone 2 (0,2,0),
// bone 3 (1,1,3); the normal (1,0,0) turns into (0,1,0) under bone 2 only.
const LinkCase kLinkCases[] = {
    {"one link, 60-byte records",
     ogf::kVertexFormat1LinkMagic,
     false,
     {2},
     {},
     {0, 2, 0},
     {0, 1, 0}},
    {"one link, 36-byte records", ogf::kVertexFormat1Link, true, {1}, {}, {1, 3, 0}, {1, 0, 0}},
    // The stored weight is the second bone's: bone 1 takes 0.75, bone 2 0.25.
    {"two links",
     ogf::kVertexFormat2LinkMagic,
     false,
     {1, 2},
     {{0.25f, 0, 0}},
     {0.75f, 2.75f, 0},
     {0.75f, 0.25f, 0}},
    // Bones 0 and 1 take 0.5 and 0.25, bone 3 the rest.
    {"three links",
     ogf::kVertexFormat3Link,
     false,
     {0, 1, 3},
     {{0.5f, 0.25f, 0}},
     {1, 1.5f, 0.75f},
     {1, 0, 0}},
    // 0.1, 0.2, 0.3 stored, bone 3 takes 0.4.
    {"four links",
     ogf::kVertexFormat4Link,
     false,
     {0, 1, 2, 3},
     {{0.1f, 0.2f, 0.3f}},
     {0.7f, 1.7f, 1.2f},
     {0.7f, 0.3f, 0}},
};

// A file with one mesh of three copies of one vertex, read back as the viewer reads it.
struct OneMeshFile {
    ogf::test::Buffer bytes;
    ogf::Model model;
    const ogf::VertexView& vertices() const { return model.root.children.at(0).vertices; }
};

OneMeshFile WriteOneMesh(std::uint32_t format, bool shortRecords, const VertexSpec& vertex) {
    ogf::test::ModelSpec spec;
    spec.bones = {{"root"}, {"a", "root"}, {"b", "root"}, {"c", "root"}};
    MeshSpec mesh;
    mesh.format = format;
    mesh.shortRecords = shortRecords;
    mesh.vertices = {vertex, vertex, vertex};
    mesh.indices = {0, 1, 2};
    spec.meshes = {mesh};
    OneMeshFile file;
    file.bytes = ogf::test::WriteModel(spec);
    file.model = ogf::ReadModel(file.bytes);
    return file;
}

void ExpectNear3(std::span<const float> got, std::size_t vertex, const std::array<float, 3>& want,
                 const char* what) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[vertex * 3 + std::size_t(k)], want[std::size_t(k)], 1e-5f)
            << what << " component " << k;
    }
}

TEST(Skinning, EachLinkCountAgainstHandComputedPositions) {
    const std::vector<SkinMatrix> skin = SkinMatrices(kBind, kPose);
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        VertexSpec v;
        v.position = {1, 1, 0};
        v.normal = {1, 0, 0};
        v.bones = c.bones;
        v.weights = c.weights;
        const OneMeshFile file = WriteOneMesh(c.format, c.shortRecords, v);
        const SkinnedMesh mesh(file.vertices(), 4);
        ASSERT_TRUE(mesh.usable());
        ASSERT_EQ(mesh.size(), 3u);
        std::vector<float> positions(9, -99), normals(9, -99);
        mesh.Skin(skin, positions, normals);
        for (std::size_t i = 0; i < 3; ++i) {
            ExpectNear3(positions, i, c.position, "position");
            ExpectNear3(normals, i, c.normal, "normal");
        }
        // Without normals asked for, the positions are the same.
        std::vector<float> alone(9, -99);
        mesh.Skin(skin, alone, {});
        EXPECT_EQ(alone, positions);
    }
}

TEST(Skinning, BindPoseLeavesEveryVertexWhereTheFilePutsIt) {
    const std::vector<SkinMatrix> skin = SkinMatrices(kBind, kBind);
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        VertexSpec v;
        v.position = {0.5f, -2, 7};
        v.normal = {0, 0, 1};
        v.bones = c.bones;
        v.weights = c.weights;
        const OneMeshFile file = WriteOneMesh(c.format, c.shortRecords, v);
        const SkinnedMesh mesh(file.vertices(), 4);
        std::vector<float> positions(9), normals(9);
        mesh.Skin(skin, positions, normals);
        ExpectNear3(positions, 2, {0.5f, -2, 7}, "position");
        ExpectNear3(normals, 2, {0, 0, 1}, "normal");
    }
}

TEST(Skinning, MeshesThatCannotBeSkinnedAreLeftAlone) {
    struct Case {
        const char* name;
        std::uint32_t format;
        std::array<std::int32_t, 4> bones;
        std::size_t boneCount;
    };
    const Case cases[] = {
        {"bone past the skeleton", ogf::kVertexFormat2LinkMagic, {0, 4}, 4},
        {"negative bone of a signed layout", ogf::kVertexFormat2LinkMagic, {-1, 0}, 4},
        {"static records", ogf::kVertexFormatStatic, {0}, 4},
        {"no skeleton", ogf::kVertexFormat1LinkMagic, {0}, 0},
    };
    const std::vector<SkinMatrix> skin = SkinMatrices(kBind, kPose);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexSpec v;
        v.bones = c.bones;
        const OneMeshFile file = WriteOneMesh(c.format, false, v);
        const SkinnedMesh mesh(file.vertices(), c.boneCount);
        EXPECT_FALSE(mesh.usable());
        std::vector<float> positions(9, -99);
        mesh.Skin(skin, positions, {});
        EXPECT_EQ(positions, std::vector<float>(9, -99));
    }
    // A pose of fewer bones than the mesh uses is not this mesh's pose.
    VertexSpec v;
    v.bones = {3};
    const OneMeshFile file = WriteOneMesh(ogf::kVertexFormat1LinkMagic, false, v);
    const SkinnedMesh mesh(file.vertices(), 4);
    ASSERT_TRUE(mesh.usable());
    std::vector<float> positions(9, -99);
    mesh.Skin(std::span(skin).first(3), positions, {});
    EXPECT_EQ(positions, std::vector<float>(9, -99));
}

TEST(Skinning, SkinMatrixUndoesTheBindTransform) {
    // A bind transform with a turn and an offset, and a pose that moves it on: the skin matrix
    // takes a point given relative to the bind transform to the same relative place in the pose.
    const Mat4 bind = QuarterTurnZ(2, 3, 4);
    const Mat4 pose = Translation(-1, 0, 2);
    const std::vector<SkinMatrix> skin = SkinMatrices(std::span(&bind, 1), std::span(&pose, 1));
    const std::array<float, 3> local{1, 0.5f, -1};
    const std::array<float, 3> atBind = TransformPoint(bind, local);
    const std::array<float, 3> want = TransformPoint(pose, local);
    const auto& m = skin[0].m;
    for (int r = 0; r < 3; ++r) {
        const float got = m[std::size_t(r * 4)] * atBind[0] +
                          m[std::size_t(r * 4 + 1)] * atBind[1] +
                          m[std::size_t(r * 4 + 2)] * atBind[2] + m[std::size_t(r * 4 + 3)];
        EXPECT_NEAR(got, want[std::size_t(r)], 1e-5f) << r;
    }
}

// A bone whose bind or pose is not a number anywhere leaves its vertices where the file puts
// them instead of taking them out of the picture; the other bones move as before.
TEST(Skinning, ABoneThatIsNotANumberKeepsItsVerticesInPlace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A bind pose below a bone whose translation is not a number: its rotation part is NaN too
    // (0 x NaN), so it cannot be inverted; it must not fall back to the pose itself.
    Mat4 below = Translation(0, 1, 0);
    below[0] = below[5] = nan;
    const Mat4 bind[] = {Translation(nan, 0, 0), Translation(0, 0, 0), Translation(1, 0, 0), below};
    const Mat4 pose[] = {Translation(0, 2, 0), Translation(0, inf, 0), Translation(1, 2, 0),
                         Translation(0, 3, 0)};
    const std::vector<SkinMatrix> skin = SkinMatrices(bind, pose);
    ASSERT_EQ(skin.size(), 4u);
    EXPECT_EQ(skin[0].m, SkinMatrix{}.m);
    EXPECT_EQ(skin[1].m, SkinMatrix{}.m);
    EXPECT_EQ(skin[2].m, (std::array<float, 12>{1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1, 0}));
    EXPECT_EQ(skin[3].m, SkinMatrix{}.m);
}

}  // namespace
}  // namespace kestrel
