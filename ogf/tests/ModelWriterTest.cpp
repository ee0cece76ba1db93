/*
 * Checks ogf::WriteOgf and WriteOmf by writing forms and reading them back with the library's
 * readers. Quad, Skeleton and Wave build small forms with known numbers. ExpectGeometry,
 * ExpectSkeleton and ExpectMotions compare what is read back against the form: positions exactly,
 * weights by their total per bone, and motion keys to within their quantisation step. Further
 * tests check the computed header boxes and spheres, bone boxes and tangents, the refusal
 * messages, Crc32, the key block layout, and round trips of real files through FormFromModel and
 * FormFromMotion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "ogf/DamagePolicy.h"
#include "ogf/FormFromModel.h"
#include "ogf/KeyEncoding.h"
#include "ogf/Model.h"
#include "ogf/ModelWriter.h"
#include "ogf/Motion.h"

namespace {

using ogf::FormBone;
using ogf::FormMesh;
using ogf::FormMotion;
using ogf::FormVertex;
using ogf::ModelForm;
using ogf::ModelType;
using ogf::Quat;
using ogf::Vec3;

// A quad of two triangles at height `y`, every vertex on `bones` with `weights`.
FormMesh Quad(const std::string& texture, float y, std::array<std::uint16_t, 4> bones = {},
              std::array<float, 4> weights = {1, 0, 0, 0}) {
    // The quad covers x and z from 0 to 1, its u and v equal x and z, and its normal points up.
    FormMesh m;
    m.texture = texture;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        m.vertices.push_back({.position = {c[0], y, c[1]},
                              .normal = {0, 1, 0},
                              .u = c[0],
                              .v = c[1],
                              .bones = bones,
                              .weights = weights});
    }
    // Two triangles with the same winding, (0, 1, 2) and (0, 2, 3), so 4 vertices and 6 indices.
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// root > spine > head, and arm on spine, the bind pose turned and moved.
std::vector<FormBone> Skeleton() {
    // Each bone lists name, parent, bind rotation, then bind position; the root's empty parent is
    // what the writer requires of the first bone.
    return {{"root", "", {0, 0, 0}, {0, 0, 0}},
            {"spine", "root", {0.1f, 0, 0}, {0, 1, 0}},
            {"head", "spine", {0, 0.3f, 0}, {0, 0.5f, 0}},
            {"arm", "spine", {0, 0, -0.4f}, {0.3f, 0.4f, 0}}};
}

// Gives the quaternion (x, y, z, w) for a turn of angle radians about a unit axis; angle π about z
// gives (0, 0, 1, 0), up to float rounding.
Quat AxisAngle(float ax, float ay, float az, float angle) {
    const float s = std::sin(angle / 2);
    return {ax * s, ay * s, az * s, std::cos(angle / 2)};
}

// Bone 0 still, bone 1 turning, bone 2 moving, bone 3 turning and moving.
FormMotion Wave(const std::string& name, std::uint32_t frames, std::size_t boneCount = 4) {
    // Each bone gets one rotation and one translation per frame, which is what the writer checks
    // when it counts keys.
    FormMotion m{.name = name, .frames = frames, .bones = {}};
    m.bones.resize(boneCount);
    for (std::size_t b = 0; b < boneCount; ++b) {
        for (std::uint32_t f = 0; f < frames; ++f) {
            // t runs from 0 to (frames - 1) / frames and never reaches 1; a one-frame motion has
            // only t = 0.
            const float t = static_cast<float>(f) / static_cast<float>(frames);
            const bool turns = b == 1 || b == 3, moves = b == 2 || b == 3;
            // A turning bone turns about z by 1.5t radians; every other bone keeps the same
            // default Quat in every frame.
            m.bones[b].rotations.push_back(turns ? AxisAngle(0, 0, 1, t * 1.5f) : Quat{});
            // A moving translation covers each axis over a different range, e.g. z from 0 to -2t;
            // a still bone stays at (0, 1, 0).
            m.bones[b].translations.push_back(moves ? Vec3{t * 0.25f, 1 - t, -2 * t}
                                                    : Vec3{0, 1, 0});
        }
    }
    return m;
}

// Every way a model can warn: its own damage and what each use says about it.
std::vector<std::string> Warnings(const ogf::Model& model) {
    std::vector<std::string> out;
    // The model's own damage comes first, then the warnings of each use in a fixed order, so one
    // empty vector means nothing warned.
    for (const ogf::Warning& w : model.damage) out.push_back(w.Text());
    for (ogf::Use use : {ogf::Use::kPicture, ogf::Use::kSmd, ogf::Use::kGltf, ogf::Use::kObj}) {
        for (const ogf::Warning& w : ogf::WarningsFor(model, use)) out.push_back(w.Text());
    }
    return out;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The drawn geometry of a read model is the form's: positions, normals, texture coordinates,
// indices, textures, and the weight each bone has on each vertex.
void ExpectGeometry(const ogf::Model& model, const ModelForm& form) {
    // Meshes are matched to form meshes by position in the drawing order.
    const std::vector<const ogf::Visual*> meshes = ogf::DrawableMeshes(model);
    ASSERT_EQ(meshes.size(), form.meshes.size());
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const ogf::Visual& v = *meshes[m];
        const FormMesh& f = form.meshes[m];
        const std::string where = "mesh " + std::to_string(m);
        EXPECT_EQ(v.texture, f.texture) << where;
        EXPECT_EQ(v.shader, f.shader) << where;
        ASSERT_EQ(v.vertices.count, f.vertices.size()) << where;
        ASSERT_EQ(v.DrawIndexCount(), f.indices.size()) << where;
        for (std::size_t i = 0; i < f.indices.size(); ++i) {
            // Read indices are offset by FirstDrawIndex, so a mesh with a detail window is
            // compared on its drawn part.
            EXPECT_EQ(v.indices[v.FirstDrawIndex() + i], f.indices[i]) << where;
        }
        for (std::uint32_t i = 0; i < v.vertices.count; ++i) {
            const ogf::Vertex r = v.vertices[i];
            const FormVertex& w = f.vertices[i];
            const std::string at = where + ", vertex " + std::to_string(i);
            // Tolerance 0: positions and normals must come back as the exact floats written.
            ExpectNear(r.position, w.position, 0, at);
            ExpectNear(r.normal, w.normal, 0, at);
            EXPECT_EQ(r.u, w.u) << at;
            EXPECT_EQ(r.v, w.v) << at;
            // A form without bones writes no weights, so weights are checked only when there is a
            // skeleton.
            if (form.bones.empty()) continue;
            // Weights are compared as a total per bone and not link by link, so a reordered link
            // or one bone merged from two links (0.5 + 0.5 on bone 3 gives 1) still matches.
            for (std::uint16_t bone = 0; bone < form.bones.size(); ++bone) {
                float want = 0, got = 0;
                for (std::size_t k = 0; k < 4; ++k) want += w.bones[k] == bone ? w.weights[k] : 0;
                for (std::size_t k = 0; k < r.links; ++k)
                    got += r.bones[k] == bone ? r.weights[k] : 0;
                EXPECT_NEAR(got, want, 1e-6f) << at << ", bone " << bone;
            }
        }
    }
}

// Names, parent names and bind pose must match exactly, and both bind parts must be present.
void ExpectSkeleton(const ogf::Model& model, const ModelForm& form) {
    ASSERT_EQ(model.bones.size(), form.bones.size());
    for (std::size_t b = 0; b < form.bones.size(); ++b) {
        EXPECT_EQ(model.bones[b].name, form.bones[b].name);
        EXPECT_EQ(model.bones[b].parent, form.bones[b].parent);
        ASSERT_TRUE(model.bones[b].bindRotation && model.bones[b].bindPosition);
        ExpectNear(*model.bones[b].bindRotation, form.bones[b].bindRotation, 0, "bind rotation");
        ExpectNear(*model.bones[b].bindPosition, form.bones[b].bindPosition, 0, "bind position");
    }
}

// A rotation key holds each component to half a step of 1 / 32767; a translation key to half a
// step of its range / 65534.
void ExpectMotions(const ogf::MotionSet& set, std::span<const FormMotion> form) {
    // Any damage found while reading the motions fails the test and prints the damage.
    ASSERT_FALSE(set.damage) << *set.damage;
    ASSERT_EQ(set.motions.size(), form.size());
    ASSERT_EQ(set.declaredCount, form.size());
    for (std::size_t m = 0; m < form.size(); ++m) {
        const ogf::Motion& read = set.motions[m];
        EXPECT_EQ(read.name, form[m].name);
        ASSERT_EQ(read.frameCount, form[m].frames);
        ASSERT_EQ(read.bones.size(), form[m].bones.size());
        ASSERT_TRUE(read.params);
        // The parameters must give each motion its own position as its index.
        EXPECT_EQ(read.params->motionIndex, m);
        for (std::size_t b = 0; b < read.bones.size(); ++b) {
            for (std::uint32_t f = 0; f < read.frameCount; ++f) {
                // PoseOf decodes the stored keys of bone b at frame f, whether they are single or
                // per frame.
                const ogf::BonePose pose = ogf::PoseOf(read, b, f);
                const Quat& q = form[m].bones[b].rotations[f];
                const std::string at =
                    read.name + ", bone " + std::to_string(b) + ", frame " + std::to_string(f);
                // 0.6 / 32767 leaves room for float rounding on top of the half step of 0.5 /
                // 32767.
                EXPECT_NEAR(pose.rotation.x, q.x, 0.6f / 32767) << at;
                EXPECT_NEAR(pose.rotation.y, q.y, 0.6f / 32767) << at;
                EXPECT_NEAR(pose.rotation.z, q.z, 0.6f / 32767) << at;
                EXPECT_NEAR(pose.rotation.w, q.w, 0.6f / 32767) << at;
                // 2.5 / 65534 is half a step for a translation range up to 5; Wave's widest range,
                // z, stays within 2.
                ExpectNear(pose.translation, form[m].bones[b].translations[f], 2.5f / 65534, at);
            }
        }
    }
}

// Without a motions chunk this gives an empty set; the bone count tells ReadMotions how many key
// blocks to expect.
ogf::MotionSet MotionsOf(const ogf::Model& model) {
    if (!model.motions) return {};
    return ogf::ReadMotions(*model.motions, model.motionParams, model.bones.size());
}

// Every form must read back with no warning from the reader or any use, with the expected root and
// child types and the expected vertex format on the last mesh, which carries the weights of each
// case.
TEST(WriteOgf, EveryKindReadsBackWithNoWarning) {
    ModelForm staticOne;
    staticOne.meshes = {Quad("props\\crate", 2)};
    staticOne.description = {"crate.blend", "rigbridge", 1, "modder", 2, "", 0};

    ModelForm staticMany;
    staticMany.meshes = {Quad("props\\a", 0), Quad("props\\b", 1), Quad("props\\c", 2)};
    staticMany.userData = "[logic]\r\ncfg = crate.ltx";

    // The body quad is fully on bone 0 and the arm quad takes the given links, so the arm quad
    // decides the vertex format.
    auto skinned = [](std::array<std::uint16_t, 4> bones, std::array<float, 4> weights) {
        ModelForm f;
        f.bones = Skeleton();
        f.meshes = {Quad("act\\body", 0, {0, 0, 0, 0}), Quad("act\\arm", 1, bones, weights)};
        return f;
    };
    // Two links on bones 3 and 1, so this row expects the two-link format.
    ModelForm animated = skinned({3, 1, 0, 0}, {0.75f, 0.25f, 0, 0});
    // A 12-frame motion and a one-frame motion, so both key counts are written.
    animated.motions = {Wave("wave", 12), Wave("idle", 1)};
    animated.motionRefs = {"actors\\stalker_animation", "actors\\stalker_hands"};
    animated.userData = "[collide]\r\nmaterial = default";

    // Motion references with no motions of its own still make a skeleton-animated model.
    ModelForm referencesOnly = skinned({2, 0, 0, 0}, {1, 0, 0, 0});
    referencesOnly.motionRefs = {"actors\\wounded"};

    const struct Case {
        std::string name;
        ModelForm form;
        ModelType type, childType;
        std::uint32_t format;  // of the last mesh
    } cases[] = {
        {"static", staticOne, ModelType::kNormal, ModelType::kNormal, ogf::kVertexFormatStatic},
        {"hierarchy", staticMany, ModelType::kHierarchy, ModelType::kNormal,
         ogf::kVertexFormatStatic},
        {"one link", skinned({3, 0, 0, 0}, {1, 0, 0, 0}), ModelType::kSkeletonRigid,
         ModelType::kSkinned, ogf::kVertexFormat1LinkMagic},
        {"one bone twice", skinned({3, 3, 0, 0}, {0.5f, 0.5f, 0, 0}), ModelType::kSkeletonRigid,
         ModelType::kSkinned, ogf::kVertexFormat1LinkMagic},
        {"two links", skinned({0, 3, 0, 0}, {0.25f, 0.75f, 0, 0}), ModelType::kSkeletonRigid,
         ModelType::kSkinned, ogf::kVertexFormat2LinkMagic},
        {"three links", skinned({1, 2, 3, 0}, {0.5f, 0.25f, 0.25f, 0}), ModelType::kSkeletonRigid,
         ModelType::kSkinned, ogf::kVertexFormat3Link},
        {"four links", skinned({3, 2, 1, 0}, {0.125f, 0.25f, 0.375f, 0.25f}),
         ModelType::kSkeletonRigid, ModelType::kSkinned, ogf::kVertexFormat4Link},
        {"motions", animated, ModelType::kSkeletonAnimated, ModelType::kSkinned,
         ogf::kVertexFormat2LinkMagic},
        {"motion references", referencesOnly, ModelType::kSkeletonAnimated, ModelType::kSkinned,
         ogf::kVertexFormat1LinkMagic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading under the case name puts it into any warning text.
        const std::vector<std::byte> file = ogf::WriteOgf(c.form);
        const ogf::Model model = ogf::ReadModel(file, c.name);
        EXPECT_EQ(Warnings(model), std::vector<std::string>{});
        EXPECT_EQ(model.root.header.formatVersion, ogf::kFormatVersion4);
        EXPECT_EQ(model.root.header.type, c.type);
        for (const ogf::Visual& child : model.root.children) {
            EXPECT_EQ(child.header.type, c.childType);
            // The writer writes no detail windows.
            EXPECT_FALSE(child.detail);
        }
        const std::vector<const ogf::Visual*> meshes = ogf::DrawableMeshes(model);
        ASSERT_FALSE(meshes.empty());
        EXPECT_EQ(meshes.back()->vertices.format, c.format);
        ExpectGeometry(model, c.form);
        ExpectSkeleton(model, c.form);
        // hasBoneNames must follow whether the form has a skeleton, including for the static rows.
        EXPECT_EQ(model.hasBoneNames, !c.form.bones.empty());
        EXPECT_EQ(model.userData, c.form.userData);
        EXPECT_EQ(model.motionRefs, c.form.motionRefs);
        ASSERT_TRUE(model.description);
        EXPECT_EQ(model.description->source, c.form.description.source);
        EXPECT_EQ(model.description->converter, c.form.description.converter);
        EXPECT_EQ(model.description->exportTime, c.form.description.exportTime);
        EXPECT_EQ(model.description->creator, c.form.description.creator);
        EXPECT_EQ(model.description->createTime, c.form.description.createTime);
        EXPECT_EQ(model.motions.has_value(), !c.form.motions.empty());
        if (!c.form.motions.empty()) {
            const ogf::MotionSet set = MotionsOf(model);
            ExpectMotions(set, c.form.motions);
            // The writer stores version 4 parameters with one part named "default" that holds
            // every bone.
            EXPECT_EQ(set.paramsVersion, 4);
            ASSERT_EQ(set.parts.size(), 1u);
            EXPECT_EQ(set.parts[0].name, "default");
            EXPECT_EQ(set.parts[0].boneNames.size(), c.form.bones.size());
        }
    }
}

// With the quads at y = -1 and y = 3 over x, z in [0, 1], the box spans (0, -1, 0) to (1, 3, 1);
// the sphere is centred at (0.5, 1, 0.5) with radius √(0.5² + 2² + 0.5²) = √4.5.
TEST(WriteOgf, HeaderBoxesAndSpheresHoldTheirVertices) {
    ModelForm form;
    form.bones = Skeleton();
    form.meshes = {Quad("a", -1, {0, 0, 0, 0}), Quad("b", 3, {2, 0, 0, 0})};
    const std::vector<std::byte> file = ogf::WriteOgf(form);
    const ogf::Model model = ogf::ReadModel(file);
    ExpectNear(model.root.header.box.min, {0, -1, 0}, 0, "model box");
    ExpectNear(model.root.header.box.max, {1, 3, 1}, 0, "model box");
    ExpectNear(model.root.header.sphere.centre, {0.5f, 1, 0.5f}, 0, "model sphere");
    EXPECT_NEAR(model.root.header.sphere.radius, std::sqrt(4.5f), 1e-6f);
    ASSERT_EQ(model.root.children.size(), 2u);
    // A child's box and sphere hold only its own quad, the one at y = 3.
    ExpectNear(model.root.children[1].header.box.min, {0, 3, 0}, 0, "child box");
    ExpectNear(model.root.children[1].header.sphere.centre, {0.5f, 3, 0.5f}, 0, "child sphere");
}

// The bone box lies in the bone's own space at the bind pose, around the vertices the bone moves
// (with any weight); a bone that moves nothing has an empty box.
TEST(WriteOgf, BoneBoxesHoldTheVerticesEachBoneMoves) {
    // Quad a at y = 2 is fully on spine, and quad b at y = 0 is split half and half between turned
    // and spine; idle moves no vertex.
    ModelForm form;
    // "turned" sits at (0, 1, 2) in the model, turned half a turn about y: x and z change sign.
    form.bones = {{"root", "", {}, {}},
                  {"spine", "root", {}, {0, 1, 0}},
                  {"turned", "spine", {0, std::numbers::pi_v<float>, 0}, {0, 0, 2}},
                  {"idle", "root", {}, {5, 5, 5}}};
    // spine sits at (0, 1, 0), so quad a lies 1 above it and quad b 1 below, which gives its y
    // half size of 1.
    form.meshes = {Quad("a", 2, {1, 0, 0, 0}), Quad("b", 0, {2, 1, 0, 0}, {0.5f, 0.5f, 0, 0})};
    const std::vector<std::byte> file = ogf::WriteOgf(form);
    const ogf::Model model = ogf::ReadModel(file);
    const struct Case {
        std::size_t bone;
        Vec3 centre, half;
    } cases[] = {
        // Both quads: y from -1 to 1 below the bone.
        {1, {0.5f, 0, 0.5f}, {0.5f, 1, 0.5f}},
        // The lower quad, 1 below and 1 to 2 behind the bone, mirrored in x and z.
        {2, {-0.5f, -1, 1.5f}, {0.5f, 0, 0.5f}},
        {3, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bone " + std::to_string(c.bone));
        // Each box is read as 15 little-endian floats: a 3 × 3 rotation, then centre, then half
        // size.
        std::array<float, 15> b{};
        for (std::size_t i = 0; i < 15; ++i) {
            b[i] = ogf::LoadF32(model.bones[c.bone].obb.data() + 4 * i);
        }
        // The box axes are always expected to be the bone's own axes, as an identity matrix.
        EXPECT_EQ((std::array<float, 9>{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]}),
                  (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
        // For turned: quad b's x, z in [0, 1] minus the bone at z = 2 gives z in [-2, -1]; the
        // half turn gives x in [-1, 0] and z in [1, 2], so the centre is (-0.5, -1, 1.5).
        ExpectNear({b[9], b[10], b[11]}, c.centre, 1e-5f, "centre");
        ExpectNear({b[12], b[13], b[14]}, c.half, 1e-5f, "half size");
    }
}

// Tangent and binormal run along the texture's u and v across the normal, mirrored textures
// included; where u and v give no direction they are still a unit pair across the normal.
TEST(WriteOgf, TangentsFollowTheTextureAxes) {
    const struct Case {
        std::string name;
        float (*u)(float x, float z);
        float (*v)(float x, float z);
        Vec3 tangent, binormal;
    } cases[] = {
        {"u along x, v along z",
         [](float x, float) { return x; },
         [](float, float z) { return z; },
         {1, 0, 0},
         {0, 0, 1}},
        {"u mirrored",
         [](float x, float) { return 1 - x; },
         [](float, float z) { return z; },
         {-1, 0, 0},
         {0, 0, 1}},
        {"u along z, v against x",
         [](float, float z) { return z; },
         [](float x, float) { return -x; },
         {0, 0, 1},
         {-1, 0, 0}},
        {"no texture",
         [](float, float) { return 0.0f; },
         [](float, float) { return 0.0f; },
         {1, 0, 0},
         {0, 0, -1}},
    };
    // A form with a single root bone makes the quad skinned, so its records carry a tangent and a
    // binormal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelForm form;
        form.bones = {{"root", "", {}, {}}};
        form.meshes = {Quad("a", 0)};
        for (FormVertex& v : form.meshes[0].vertices) {
            // u and v are set from each vertex's x and z, so each case sets its own texture
            // mapping over the same quad.
            v.u = c.u(v.position.x, v.position.z);
            v.v = c.v(v.position.x, v.position.z);
        }
        const std::vector<std::byte> file = ogf::WriteOgf(form);
        const ogf::Model model = ogf::ReadModel(file);
        const ogf::VertexView& view = model.root.children.at(0).vertices;
        for (std::uint32_t i = 0; i < view.count; ++i) {
            // The vector is read from the raw record at the layout's offsets, because the decoded
            // Vertex does not carry tangents.
            const std::byte* record =
                view.records.data() + std::size_t{i} * view.layout->recordSize;
            auto load = [&](std::uint32_t at) {
                return Vec3{ogf::LoadF32(record + at), ogf::LoadF32(record + at + 4),
                            ogf::LoadF32(record + at + 8)};
            };
            ExpectNear(load(view.layout->tangent), c.tangent, 1e-6f, "tangent");
            ExpectNear(load(view.layout->binormal), c.binormal, 1e-6f, "binormal");
        }
    }
}

TEST(WriteOgf, RefusesWhatItCannotWrite) {
    // A form that writes without error; each case breaks it in one place.
    auto base = [] {
        ModelForm f;
        f.bones = Skeleton();
        f.meshes = {Quad("a", 0)};
        f.motions = {Wave("wave", 3)};
        return f;
    };
    // Each message must match exactly, including the mesh, vertex or bone number and the counts it
    // quotes.
    const struct Case {
        std::string name;
        void (*change)(ModelForm&);
        std::string message;
    } cases[] = {
        {"too many vertices",
         [](ModelForm& f) { f.meshes[0].vertices.resize(65536, f.meshes[0].vertices[0]); },
         "mesh 0: 65536 vertices, more than 65535 in one mesh"},
        {"index out of range", [](ModelForm& f) { f.meshes[0].indices[4] = 4; },
         "mesh 0, index 4: vertex 4 out of range (4 vertices)"},
        {"partial triangle", [](ModelForm& f) { f.meshes[0].indices.pop_back(); },
         "mesh 0: 5 indices do not make whole triangles"},
        {"non-finite position",
         [](ModelForm& f) { f.meshes[0].vertices[2].position.y = std::nanf(""); },
         "mesh 0, vertex 2: a number is not finite"},
        {"bone out of range",
         [](ModelForm& f) {
             f.meshes[0].vertices[1].bones = {0, 4, 0, 0},
             f.meshes[0].vertices[1].weights = {0.5f, 0.5f, 0, 0};
         },
         "mesh 0, vertex 1: bone 4 out of range (4 bones)"},
        {"missing parent", [](ModelForm& f) { f.bones[2].parent = "neck"; },
         "bone 2 (head): parent neck is not an earlier bone"},
        {"later parent", [](ModelForm& f) { f.bones[1].parent = "head"; },
         "bone 1 (spine): parent head is not an earlier bone"},
        {"second root", [](ModelForm& f) { f.bones[3].parent.clear(); },
         "bone 3 (arm): only the first bone may have no parent"},
        {"repeated bone name", [](ModelForm& f) { f.bones[3].name = "head"; },
         "bone 3 (head): the name is used by an earlier bone"},
        {"tracks for other bones", [](ModelForm& f) { f.motions[0].bones.pop_back(); },
         "motion 0 (wave): 3 tracks for 4 bones"},
        {"keys for other frames",
         [](ModelForm& f) { f.motions[0].bones[2].translations.pop_back(); },
         "motion 0 (wave), bone 2: 3 rotations and 2 translations for 3 frames"},
        {"non-finite key", [](ModelForm& f) { f.motions[0].bones[1].rotations[0].w = INFINITY; },
         "motion 0 (wave), bone 1: a rotation is not finite"},
        {"motions without bones", [](ModelForm& f) { f.bones.clear(); },
         "motions: a model without bones has no motions"},
        {"no mesh", [](ModelForm& f) { f.meshes.clear(); }, "model: no mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelForm form = base();
        // The unchanged form must write, so the error can only come from the change.
        EXPECT_NO_THROW(ogf::WriteOgf(form));
        c.change(form);
        try {
            ogf::WriteOgf(form);
            ADD_FAILURE() << "written";
        } catch (const ogf::WriteError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Crc32, IsZlibs) {
    const std::string text = "123456789";
    // The standard check value for "123456789"; no bytes give 0.
    EXPECT_EQ(ogf::Crc32(std::as_bytes(std::span(text))), 0xCBF43926u);
    EXPECT_EQ(ogf::Crc32({}), 0u);
}

// Each key block says what real files say of it: a still rotation is one key, a still translation
// is one value, moving translations are int16 keys; the word before per-frame keys is their CRC.
TEST(WriteOgf, KeyBlocksAreLaidOutAsRealFilesAre) {
    // Wave gives the four bone cases: still, turning, moving, and turning and moving.
    ModelForm form;
    form.bones = Skeleton();
    form.meshes = {Quad("a", 0)};
    form.motions = {Wave("wave", 5)};
    const std::vector<std::byte> file = ogf::WriteOgf(form);
    const ogf::Model model = ogf::ReadModel(file);
    const ogf::MotionSet set = MotionsOf(model);
    ASSERT_EQ(set.motions.size(), 1u);
    // Bone 0: one rotation key and no translation; bone 1: rotation per frame and still
    // translation; bone 2: one rotation key with int16 translations; bone 3: both change.
    const std::uint8_t expected[] = {
        ogf::kKeySingleRotation,
        0,
        ogf::kKeySingleRotation | ogf::kKeyHasTranslation | ogf::kKeyTranslation16,
        ogf::kKeyHasTranslation | ogf::kKeyTranslation16,
    };
    for (std::size_t b = 0; b < 4; ++b) {
        const ogf::BoneKeys& k = set.motions[0].bones[b];
        EXPECT_EQ(k.keyFlags, expected[b]) << b;
        // The CRC stands just before the keys it covers.
        if (!(k.keyFlags & ogf::kKeySingleRotation)) {
            // keys is a view into the file bytes, so the four bytes before it are the stored CRC
            // word.
            EXPECT_EQ(ogf::LoadU32(k.rotations.keys.data() - 4), ogf::Crc32(k.rotations.keys)) << b;
        }
        if (k.keyFlags & ogf::kKeyHasTranslation) {
            EXPECT_EQ(ogf::LoadU32(k.translations.keys.data() - 4), ogf::Crc32(k.translations.keys))
                << b;
        }
    }
}

// A seven-frame and a two-frame motion over the four-bone skeleton.
TEST(WriteOmf, ReadsBackAndMatchesItsSkeletonByName) {
    const std::vector<FormBone> bones = Skeleton();
    const std::vector<FormMotion> motions = {Wave("wave", 7), Wave("nod", 2)};
    const std::vector<std::byte> file = ogf::WriteOmf(motions, bones);
    const ogf::MotionSet set = ogf::ReadMotionFile(file, "new.omf");
    ExpectMotions(set, motions);
    // The mismatch check looks at bone order, so swapping head and arm is a mismatch.
    EXPECT_FALSE(ogf::MotionFileMismatch(set, {"root", "spine", "head", "arm"}));
    EXPECT_TRUE(ogf::MotionFileMismatch(set, {"root", "spine", "arm", "head"}));
    // No motions, or fewer bones than the motions have tracks, must be refused.
    EXPECT_THROW(ogf::WriteOmf({}, bones), ogf::WriteError);
    EXPECT_THROW(ogf::WriteOmf(motions, std::span(bones).first(3)), ogf::WriteError);
}

// An unopened file gives an empty vector; the caller asserts it is not empty.
std::vector<std::byte> ReadRealFile(const std::string& name) {
    std::ifstream in(std::string(REALDATA_DIR) + "/" + name, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(chars.size());
    std::memcpy(out.data(), chars.data(), chars.size());
    return out;
}

// Real files rewritten from their form read back as the same model: every mesh, vertex and
// weight, the skeleton with its bind pose, the information chunks.
TEST(FormFromModel, RealModelsRewrittenReadTheSame) {
    // Both the original and the rewritten model are compared against the same form, so they agree
    // with each other mesh by mesh, vertex by vertex and bone by bone.
    for (const char* name : {"st.ogf", "gl.ogf", "pm_1_link.ogf", "pm_act.ogf"}) {
        SCOPED_TRACE(name);
        const std::vector<std::byte> bytes = ReadRealFile(name);
        ASSERT_FALSE(bytes.empty());
        const ogf::Model original = ogf::ReadModel(bytes, name);
        const ModelForm form = ogf::FormFromModel(original);
        const std::vector<std::byte> rewritten = ogf::WriteOgf(form);
        const ogf::Model again = ogf::ReadModel(rewritten, name);
        EXPECT_EQ(Warnings(again), std::vector<std::string>{});
        ExpectGeometry(again, form);
        ExpectGeometry(original, form);
        ExpectSkeleton(again, form);
        ExpectSkeleton(original, form);
        EXPECT_EQ(again.motionRefs, original.motionRefs);
        EXPECT_EQ(again.userData, original.userData);
        EXPECT_EQ(again.root.header.type, ModelType::kSkeletonAnimated);
    }
}

// A motion read for fewer bones than the model has: the bones beyond its key blocks hold their
// bind pose in every frame of the form, so the written model poses them as the bind pose does.
TEST(FormFromModel, BonesWithoutKeysHoldTheirBindPose) {
    // The two bones with keys stay at their bind pose, so every bone's frame is its bind pose.
    const std::vector<FormBone> bones = {{"root", "", {}, {}},
                                         {"spine", "root", {}, {0, 1, 0}},
                                         {"head", "spine", {0.2f, 0.3f, 0.1f}, {0, 0.5f, 0}},
                                         {"arm", "spine", {-0.5f, 0, 1.2f}, {0.3f, 0.4f, 0}}};
    // Default quaternions and the bind positions of root and spine; only these two bones get keys.
    FormMotion still{.name = "still", .frames = 4, .bones = {}};
    for (std::size_t b = 0; b < 2; ++b) {
        still.bones.push_back({std::vector<Quat>(4), std::vector<Vec3>(4, bones[b].bindPosition)});
    }
    const std::vector<FormMotion> two = {still};
    // The motion file is written for the first two bones only, so it has key blocks for two of the
    // four bones.
    const std::vector<std::byte> omf = ogf::WriteOmf(two, std::span(bones).first(2));
    const ogf::MotionSet read = ogf::ReadMotionFile(omf);
    ASSERT_EQ(read.motions.size(), 1u);

    ModelForm form;
    form.bones = bones;
    form.meshes = {Quad("a", 0, {3, 0, 0, 0})};
    // FormFromMotion gets all four bones and must fill head and arm with their bind pose in every
    // frame.
    form.motions = {ogf::FormFromMotion(read.motions[0], bones)};
    const std::vector<std::byte> file = ogf::WriteOgf(form);
    const ogf::Model model = ogf::ReadModel(file);
    const ogf::MotionSet set = MotionsOf(model);
    ASSERT_EQ(set.motions.size(), 1u);
    const std::vector<ogf::Mat4> bind = ogf::BindPoseMatrices(model);
    for (std::uint32_t f = 0; f < 4; ++f) {
        // Every matrix element of head and arm must stay within 2e-4 of the bind matrix in each
        // frame.
        const std::vector<ogf::Mat4> pose = ogf::FramePoseMatrices(model, set.motions[0], f);
        for (std::size_t b : {2u, 3u}) {
            for (std::size_t i = 0; i < 16; ++i) {
                EXPECT_NEAR(pose[b][i], bind[b][i], 2e-4f) << "frame " << f << ", bone " << b;
            }
        }
    }
}

// The real motion file, rewritten for its bones, plays the same keys.
TEST(FormFromModel, RealMotionsRewrittenPlayTheSame) {
    // The real motion file must read without damage and hold 4 motions.
    const std::vector<std::byte> bytes = ReadRealFile("motions.omf");
    const ogf::MotionSet original = ogf::ReadMotionFile(bytes, "motions.omf");
    ASSERT_FALSE(original.damage);
    ASSERT_EQ(original.motions.size(), 4u);
    std::vector<FormBone> bones;
    // Bones take the order of the parts' bone names, concatenated; the first is the root and every
    // other bone hangs from it.
    for (const ogf::BonePart& part : original.parts) {
        for (const std::string& name : part.boneNames) {
            bones.push_back({name, bones.empty() ? "" : bones.front().name, {}, {}});
        }
    }
    // Each motion must have one key block per named bone, or the form would not match the tracks.
    ASSERT_EQ(bones.size(), original.motions[0].bones.size());
    std::vector<FormMotion> motions;
    for (const ogf::Motion& m : original.motions) motions.push_back(ogf::FormFromMotion(m, bones));
    // The motions go through FormFromMotion, WriteOmf and ReadMotionFile again, and the result
    // must match the forms within the key tolerances.
    const std::vector<std::byte> file = ogf::WriteOmf(motions, bones);
    const ogf::MotionSet again = ogf::ReadMotionFile(file);
    ExpectMotions(again, motions);
}

}  // namespace
