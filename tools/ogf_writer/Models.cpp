/*
 * Builds whole test models: a small skinned figure as a ModelForm, a large skinned benchmark
 * ModelSpec and a hierarchy ModelSpec without a skeleton. The local helpers append geometry to
 * meshes: boxes from BoxFaces, whose per-corner bone links come from a lambda; UV spheres; and
 * grid triangles taken from a countdown of cells that can be shared across meshes. The figure's
 * motions start from StillForm, which fills every bone with per-frame keys, and then overwrite a
 * few bones' frames. The large model quantizes its rotations with QuantizeRotation and cycles
 * through key-flag values, so each value from 0 to 7 is encoded.
 */
#include "ogf_writer/Models.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "ogf_writer/BoxFaces.h"
#include "ogf_writer/Kinds.h"

namespace ogf::test {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Rotation key of `angle` radians about a unit axis.
RotationKey AxisAngle(Vec3 axis, float angle) {
    // This is the half-angle quaternion (axis * sin(angle / 2), cos(angle / 2)), and it is of unit
    // length only for a unit axis. For example, angle pi gives s = 1 and w near 0.
    const float s = std::sin(angle / 2);
    return QuantizeRotation(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

// Appends a UV sphere of (kStacks + 1) x (kSlices + 1) = 117 vertices and 8 * 12 * 2 = 192
// triangles. The seam column and the pole rows are duplicated so that the texture coordinates can
// run from 0 to 1, and every vertex is bound to `bone`. The indices are uint16, so the mesh must
// stay under 65536 vertices.
void AddSphere(MeshSpec& mesh, Vec3 centre, float radius, std::int32_t bone) {
    constexpr int kStacks = 8, kSlices = 12;
    const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int i = 0; i <= kStacks; ++i) {
        // Theta runs from 0, the +y pole because cos(0) = 1, down to pi at the -y pole.
        const float theta = kPi * static_cast<float>(i) / kStacks;
        for (int j = 0; j <= kSlices; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / kSlices;
            const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi)};
            mesh.vertices.push_back(
                {{centre.x + radius * n.x, centre.y + radius * n.y, centre.z + radius * n.z},
                 n,
                 static_cast<float>(j) / kSlices,
                 static_cast<float>(i) / kStacks,
                 {bone}});
        }
    }
    for (int i = 0; i < kStacks; ++i) {
        for (int j = 0; j < kSlices; ++j) {
            // `a` is vertex j of ring i and `b` is the same column one ring down. The row stride
            // is kSlices + 1 because of the duplicated seam column.
            const int a = i * (kSlices + 1) + j, b = a + kSlices + 1;
            // Around the outward normal as the boxes' faces: (b - a) x (c - a) points out.
            for (int k : {a, a + 1, b, a + 1, b + 1, b}) {
                // Adding `base` lets the sphere follow vertices that are already in the mesh.
                mesh.indices.push_back(static_cast<std::uint16_t>(base + k));
            }
        }
    }
}

// Two triangles for each cell of a grid of (rows + 1) x (cols + 1) vertices, row by row, while
// `left` (counted down) lasts.
void AddGridCells(MeshSpec& mesh, std::uint32_t rows, std::uint32_t cols, std::uint32_t& left) {
    // Writes indices only. It assumes the grid's vertices start at index 0 of the mesh, row-major
    // with cols + 1 per row. `left` counts down once per cell and can stop mid-row. For example,
    // rows 2, cols 250 and left 300 give 250 cells in row 0 and 50 in row 1, and leave left at 0.
    for (std::uint32_t r = 0; r < rows && left > 0; ++r) {
        for (std::uint32_t c = 0; c < cols && left > 0; ++c, --left) {
            const std::uint32_t a = r * (cols + 1) + c, b = a + cols + 1;
            // The cells face +z, the grids' normal.
            for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) {
                mesh.indices.push_back(static_cast<std::uint16_t>(i));
            }
        }
    }
}

// This is the same half-angle formula as AxisAngle, kept as a float quaternion for FormMotion keys
// without quantization.
Quat AxisAngleQuat(Vec3 axis, float angle) {
    const float s = std::sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

// Appends an axis-aligned box, four vertices per face so that each face has the whole texture;
// `links` gives each corner its bones and weights.
template <class Links>
void AddFormBox(FormMesh& mesh, Vec3 lo, Vec3 hi, Links links) {
    for (const BoxFace& f : BoxFaces(lo, hi)) {
        const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
        for (int i = 0; i < 4; ++i) {
            FormVertex v{.position = f.corners[i],
                         .normal = f.normal,
                         .u = kBoxFaceUv[i][0],
                         .v = kBoxFaceUv[i][1]};
            // `links` runs after the position is set, so a link rule can depend on where the
            // corner is, as ArmLinks does.
            links(v);
            mesh.vertices.push_back(v);
        }
        for (int i : kBoxFaceTriangles)
            mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

// Gives one link to the bone. The weights keep FormVertex's defaults.
auto OnBone(std::uint16_t bone) {
    return [bone](FormVertex& v) { v.bones = {bone, 0, 0, 0}; };
}

// An arm from the shoulder at x = `shoulder` outwards: the corners at the shoulder bend with the
// spine as well, so the body mesh needs two links.
auto ArmLinks(std::uint16_t arm, std::uint16_t spine, float shoulder) {
    return [=](FormVertex& v) {
        // The exact float comparison matches the corners whose x is the box bound that was passed
        // in as `shoulder`, as in the calls in MakeSampleModel (0.25f and -0.25f).
        if (v.position.x == shoulder) {
            v.bones = {arm, spine, 0, 0};
            // The arm takes 0.7 and the spine 0.3; the unused slots stay 0.
            v.weights = {0.7f, 0.3f, 0, 0};
        } else {
            v.bones = {arm, 0, 0, 0};
        }
    };
}

// Builds the sphere in a scratch MeshSpec and copies it over with one link.
void AddFormSphere(FormMesh& mesh, Vec3 centre, float radius, std::uint16_t bone) {
    MeshSpec sphere;
    AddSphere(sphere, centre, radius, bone);
    for (const VertexSpec& v : sphere.vertices) {
        mesh.vertices.push_back(
            {.position = v.position, .normal = v.normal, .u = v.u, .v = v.v, .bones = {bone}});
    }
    // The indices replace the mesh's own and count from the scratch mesh's vertex 0, so this is
    // used on an empty mesh, as for the head.
    mesh.indices = sphere.indices;
}

// A motion in which every bone keeps its bind pose.
FormMotion StillForm(const std::string& name, std::uint32_t frames,
                     std::span<const FormBone> bones) {
    // Each bone gets `frames` default-constructed rotations and its bindPosition repeated `frames`
    // times, in the order of `bones`, so callers can index motion bones by bone number.
    FormMotion m{.name = name, .frames = frames, .bones = {}};
    for (const FormBone& b : bones) {
        m.bones.push_back({std::vector<Quat>(frames), std::vector<Vec3>(frames, b.bindPosition)});
    }
    return m;
}

}  // namespace

ModelForm MakeSampleModel() {
    ModelForm form;
    form.description = {.source = "sample.ogf",
                        .converter = "ogfgen",
                        .exportTime = 0,
                        .creator = "Kestrel",
                        .createTime = 0,
                        .editor = "",
                        .editTime = 0};
    // These values follow the order of form.bones, so they index both the bones and each motion's
    // bone keys.
    enum : std::uint16_t { kRoot, kSpine, kHead, kArmL, kArmR };
    // Bind positions are relative to the parent: the arms sit at spine 0.8 + 0.6 = 1.4, the middle
    // of the arm boxes (y 1.35 to 1.45), and the head at 0.8 + 0.75 = 1.55.
    form.bones = {
        {"root", "", {}, {0, 0, 0}},
        {"spine", "root", {}, {0, 0.8f, 0}},
        {"head", "spine", {}, {0, 0.75f, 0}},
        {"arm_l", "spine", {}, {0.25f, 0.6f, 0}},
        {"arm_r", "spine", {}, {-0.25f, 0.6f, 0}},
    };

    FormMesh body{.texture = "sample\\body"};
    AddFormBox(body, {-0.25f, 0.8f, -0.15f}, {0.25f, 1.5f, 0.15f}, OnBone(kSpine));  // torso
    // The inner face lies at x = 0.25, the same value as `shoulder`, so every corner on that plane
    // gets two links.
    AddFormBox(body, {0.25f, 1.35f, -0.06f}, {0.75f, 1.45f, 0.06f}, ArmLinks(kArmL, kSpine, 0.25f));
    AddFormBox(body, {-0.75f, 1.35f, -0.06f}, {-0.25f, 1.45f, 0.06f},
               ArmLinks(kArmR, kSpine, -0.25f));
    AddFormBox(body, {0.04f, 0, -0.08f}, {0.2f, 0.8f, 0.08f}, OnBone(kRoot));  // legs
    AddFormBox(body, {-0.2f, 0, -0.08f}, {-0.04f, 0.8f, 0.08f}, OnBone(kRoot));
    FormMesh head{.texture = "sample\\head"};
    AddFormSphere(head, {0, 1.72f, 0}, 0.2f, kHead);
    // The body is mesh 0 and the head is mesh 1.
    form.meshes = {body, head};

    // idle: the spine breathes, the root bobs.
    FormMotion idle = StillForm("idle", 30, form.bones);
    for (std::uint32_t k = 0; k < idle.frames; ++k) {
        // With k / frames, the last frame (k = 29) stops just short of 2 pi, so the loop does not
        // repeat its first pose.
        const float t = 2 * kPi * static_cast<float>(k) / static_cast<float>(idle.frames);
        idle.bones[kSpine].rotations[k] = AxisAngleQuat({1, 0, 0}, 0.05f * std::sin(t));
        // Only the root's translation changes, by ±0.02 in y; every other bone keeps its bind
        // translation.
        idle.bones[kRoot].translations[k] = {0, 0.02f * std::sin(t), 0};
    }

    // wave: the right arm, raised above the shoulder, swings to and fro; the head nods.
    FormMotion wave = StillForm("wave", 40, form.bones);
    for (std::uint32_t k = 0; k < wave.frames; ++k) {
        const float t = 2 * kPi * static_cast<float>(k) / static_cast<float>(wave.frames);
        // The arm rotates about z by 1.2 ± 0.4 rad; sin(2t) gives two swings per loop.
        wave.bones[kArmR].rotations[k] = AxisAngleQuat({0, 0, 1}, 1.2f + 0.4f * std::sin(2 * t));
        wave.bones[kHead].rotations[k] = AxisAngleQuat({1, 0, 0}, 0.15f * std::sin(t));
        // The key replaces the whole translation, so it restates the bind y of 0.75 and adds a
        // sway in z.
        wave.bones[kHead].translations[k] = {0, 0.75f, 0.02f * std::sin(t)};
    }
    form.motions = {idle, wave};
    return form;
}

ModelSpec MakeLargeModel(const LargeModelSize& size) {
    ModelSpec spec;
    spec.description = "Kestrel benchmark model";
    for (std::uint32_t b = 0; b < size.bones; ++b) {
        // Bone b's parent is bone (b - 1) / 2, which gives a binary tree: bones 1 and 2 under 0,
        // bones 3 and 4 under 1. That parent has always been pushed already.
        const std::string parent = b == 0 ? "" : spec.bones[(b - 1) / 2].name;
        spec.bones.push_back({"bone_" + std::to_string(b),
                              parent,
                              {0.01f * static_cast<float>(b), 0.5f, -0.25f},
                              {0.1f, 0.2f * static_cast<float>(b % 7), 0.05f}});
    }

    // Grids of 250 x 100 cells (50,000 triangles, 25,351 vertices) and a smaller last one.
    constexpr std::uint32_t kCols = 250, kMaxRows = 100;
    // An odd triangle count rounds down, and 0 or 1 triangles make no mesh. With the default
    // 100000 triangles, left is 50000 cells, which makes two full 100-row grids.
    std::uint32_t left = size.triangles / 2;  // cells still to make
    for (std::uint32_t m = 0; left > 0; ++m) {
        // This is the ceiling of left / kCols, capped at 100. Full rows of vertices are written
        // even when the last row is only partly triangulated.
        const std::uint32_t rows = std::min(kMaxRows, (left + kCols - 1) / kCols);
        // Even meshes use the two-link format and odd meshes the one-link format.
        MeshSpec mesh{.format = m % 2 ? kVertexFormat1LinkMagic : kVertexFormat2LinkMagic,
                      .texture = "bench\\grid_" + std::to_string(m)};
        for (std::uint32_t r = 0; r <= rows; ++r) {
            for (std::uint32_t c = 0; c <= kCols; ++c) {
                const float x = static_cast<float>(c) * 0.01f, y = static_cast<float>(r) * 0.01f;
                // The bone changes each row and is shifted by the mesh number. max(..., 1u) keeps
                // the modulo defined when there are no bones.
                const auto bone = static_cast<std::int32_t>((r + m) % std::max(size.bones, 1u));
                mesh.vertices.push_back(
                    {{x, y, 0.001f * static_cast<float>(m)}, {0, 0, 1}, x, y, {bone}});
            }
        }
        AddGridCells(mesh, rows, kCols, left);
        spec.meshes.push_back(std::move(mesh));
    }

    // The values 0 to 7 all appear, and 1 appears three times. Indexing by b + i gives a bone
    // different flags in different motions.
    const std::uint8_t flagCycle[] = {1, 1, 1, 5, 0, 2, 3, 7, 4, 6};
    for (std::uint32_t i = 0; i < size.motions; ++i) {
        MotionSpec motion{.name = "motion_" + std::to_string(i), .frames = size.frames};
        for (std::uint32_t b = 0; b < size.bones; ++b) {
            BoneKeysSpec keys{.flags = flagCycle[(b + i) % std::size(flagCycle)],
                              .rotations = {},
                              .scale = {0.01f, 0.02f, 0.005f},
                              .base = spec.bones[b].bindPosition};
            // Only the first rotation key is written under kKeySingleRotation, so only one is
            // made.
            const std::uint32_t rotations = keys.flags & kKeySingleRotation ? 1 : size.frames;
            for (std::uint32_t k = 0; k < rotations; ++k) {
                // The angle sin(t) stays within [-1, 1] rad. The axis (0.6, 0.8, 0) has unit
                // length because 0.36 + 0.64 = 1.
                const float t = 0.01f * static_cast<float>(k) + 0.1f * static_cast<float>(b + i);
                keys.rotations.push_back(AxisAngle({0.6f, 0.8f, 0}, std::sin(t)));
            }
            if (keys.flags & kKeyHasTranslation) {
                for (std::uint32_t k = 0; k < size.frames; ++k) {
                    // v stays within [-100, 99], and -v within [-99, 100], so both fit the int8
                    // storage used without kKeyTranslation16. For example, k = 0 and b = 0 give
                    // {-100, 100, 3}.
                    const auto v =
                        static_cast<std::int16_t>(static_cast<int>((k * 7 + b) % 200) - 100);
                    keys.translations.push_back({v, static_cast<std::int16_t>(-v), 3});
                }
            }
            motion.bones.push_back(std::move(keys));
        }
        spec.motions.push_back(std::move(motion));
    }
    return spec;
}

ModelSpec MakeHierarchyModel(std::uint32_t meshes, std::uint32_t triangles) {
    ModelSpec spec{.description = "Kestrel benchmark hierarchy",
                   .headerWord = HeaderWord(1),
                   .skeleton = false};
    // Each mesh a grid of about triangles / meshes triangles, 100 cells wide.
    constexpr std::uint32_t kCols = 100;
    // perMesh is at least 2, so every mesh gets at least one cell, and max(meshes, 1u) avoids a
    // division by zero. For example, 1000 triangles over 4 meshes give perMesh 250, 125 cells,
    // rows 2 and 303 vertices per mesh.
    const std::uint32_t perMesh = std::max(2u, triangles / std::max(meshes, 1u));
    const std::uint32_t rows = (perMesh / 2 + kCols - 1) / kCols;
    for (std::uint32_t m = 0; m < meshes; ++m) {
        MeshSpec mesh{.format = kVertexFormatStatic,
                      .texture = "bench\\part_" + std::to_string(m),
                      .headerWord = HeaderWord(0)};
        for (std::uint32_t r = 0; r <= rows; ++r) {
            for (std::uint32_t c = 0; c <= kCols; ++c) {
                const float x = static_cast<float>(c) * 0.01f, y = static_cast<float>(r) * 0.01f;
                // Each mesh is shifted by m in x, so the meshes lie side by side. There are no
                // bone links, matching the static format and the model without a skeleton.
                mesh.vertices.push_back({{x + static_cast<float>(m), y, 0}, {0, 0, 1}, x, y, {}});
            }
        }
        // Each mesh counts its cells from a fresh countdown, unlike MakeLargeModel's shared one.
        std::uint32_t left = perMesh / 2;
        AddGridCells(mesh, rows, kCols, left);
        spec.meshes.push_back(std::move(mesh));
    }
    return spec;
}

}  // namespace ogf::test
