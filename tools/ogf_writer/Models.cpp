#include "ogf_writer/Models.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "ogf_writer/BoxFaces.h"
#include "ogf_writer/Kinds.h"

namespace ogf::test {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Rotation key of `angle` radians about a unit axis.
RotationKey AxisAngle(Vec3 axis, float angle) {
    const float s = std::sin(angle / 2);
    return QuantizeRotation(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

// Appends an axis-aligned box, four vertices per face so that each face has the whole texture.
void AddBox(MeshSpec& mesh, Vec3 lo, Vec3 hi, std::int32_t bone) {
    for (const BoxFace& f : BoxFaces(lo, hi)) {
        const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
        for (int i = 0; i < 4; ++i) {
            mesh.vertices.push_back(
                {f.corners[i], f.normal, kBoxFaceUv[i][0], kBoxFaceUv[i][1], {bone}});
        }
        for (int i : kBoxFaceTriangles)
            mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

void AddSphere(MeshSpec& mesh, Vec3 centre, float radius, std::int32_t bone) {
    constexpr int kStacks = 8, kSlices = 12;
    const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int i = 0; i <= kStacks; ++i) {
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
            const int a = i * (kSlices + 1) + j, b = a + kSlices + 1;
            // Around the outward normal as the boxes' faces: (b - a) x (c - a) points out.
            for (int k : {a, a + 1, b, a + 1, b + 1, b}) {
                mesh.indices.push_back(static_cast<std::uint16_t>(base + k));
            }
        }
    }
}

// Two triangles for each cell of a grid of (rows + 1) x (cols + 1) vertices, row by row, while
// `left` (counted down) lasts.
void AddGridCells(MeshSpec& mesh, std::uint32_t rows, std::uint32_t cols, std::uint32_t& left) {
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

// Key block of a bone that keeps its bind rotation and position.
BoneKeysSpec Still(const BoneSpec& bone) {
    return {.flags = kKeySingleRotation, .rotations = {kIdentityKey}, .base = bone.bindPosition};
}

}  // namespace

ModelSpec MakeSampleModel() {
    ModelSpec spec;
    spec.description = "Kestrel sample figure";
    spec.bones = {
        {"root", "", {}, {0, 0, 0}},
        {"spine", "root", {}, {0, 0.8f, 0}},
        {"head", "spine", {}, {0, 0.75f, 0}},
        {"arm_l", "spine", {}, {0.25f, 0.6f, 0}},
        {"arm_r", "spine", {}, {-0.25f, 0.6f, 0}},
    };

    MeshSpec body{.format = kVertexFormat2LinkMagic, .texture = "sample\\body"};
    AddBox(body, {-0.25f, 0.8f, -0.15f}, {0.25f, 1.5f, 0.15f}, 1);     // torso
    AddBox(body, {0.25f, 1.35f, -0.06f}, {0.75f, 1.45f, 0.06f}, 3);    // left arm
    AddBox(body, {-0.75f, 1.35f, -0.06f}, {-0.25f, 1.45f, 0.06f}, 4);  // right arm
    AddBox(body, {0.04f, 0, -0.08f}, {0.2f, 0.8f, 0.08f}, 0);          // legs
    AddBox(body, {-0.2f, 0, -0.08f}, {-0.04f, 0.8f, 0.08f}, 0);
    MeshSpec head{.format = kVertexFormat1LinkMagic,
                  .texture = "sample\\head",
                  .headerWord = kMeshHeaderWordProgressive};
    AddSphere(head, {0, 1.72f, 0}, 0.2f, 2);
    spec.meshes = {body, head};

    // idle: the spine breathes (a rotation per frame), the root bobs (translation keys).
    MotionSpec idle{.name = "idle", .frames = 30};
    for (const BoneSpec& b : spec.bones) idle.bones.push_back(Still(b));
    BoneKeysSpec& root = idle.bones[0];
    root = {.flags = kKeySingleRotation | kKeyHasTranslation,
            .rotations = {kIdentityKey},
            .scale = {0, 0.001f, 0},
            .base = {0, 0, 0}};
    BoneKeysSpec& spine = idle.bones[1];
    spine = {.flags = 0, .rotations = {}, .base = spec.bones[1].bindPosition};
    for (std::uint32_t k = 0; k < idle.frames; ++k) {
        const float t = 2 * kPi * static_cast<float>(k) / static_cast<float>(idle.frames);
        spine.rotations.push_back(AxisAngle({1, 0, 0}, 0.05f * std::sin(t)));
        root.translations.push_back(
            {0, static_cast<std::int16_t>(std::lround(20 * std::sin(t))), 0});
    }

    // wave: the right arm swings up and down, the head nods.
    MotionSpec wave{.name = "wave", .frames = 40};
    for (const BoneSpec& b : spec.bones) wave.bones.push_back(Still(b));
    BoneKeysSpec& arm = wave.bones[4];
    arm = {.flags = 0, .rotations = {}, .base = spec.bones[4].bindPosition};
    BoneKeysSpec& nod = wave.bones[2];
    nod = {.flags = kKeyHasTranslation,
           .rotations = {},
           .scale = {0, 0, 0.0005f},
           .base = spec.bones[2].bindPosition};
    for (std::uint32_t k = 0; k < wave.frames; ++k) {
        const float t = 2 * kPi * static_cast<float>(k) / static_cast<float>(wave.frames);
        arm.rotations.push_back(AxisAngle({0, 0, 1}, -1.2f - 0.4f * std::sin(2 * t)));
        nod.rotations.push_back(AxisAngle({1, 0, 0}, 0.15f * std::sin(t)));
        nod.translations.push_back(
            {0, 0, static_cast<std::int16_t>(std::lround(40 * std::sin(t)))});
    }
    spec.motions = {idle, wave};
    return spec;
}

ModelSpec MakeLargeModel(const LargeModelSize& size) {
    ModelSpec spec;
    spec.description = "Kestrel benchmark model";
    for (std::uint32_t b = 0; b < size.bones; ++b) {
        const std::string parent = b == 0 ? "" : spec.bones[(b - 1) / 2].name;
        spec.bones.push_back({"bone_" + std::to_string(b),
                              parent,
                              {0.01f * static_cast<float>(b), 0.5f, -0.25f},
                              {0.1f, 0.2f * static_cast<float>(b % 7), 0.05f}});
    }

    // Grids of 250 x 100 cells (50,000 triangles, 25,351 vertices) and a smaller last one.
    constexpr std::uint32_t kCols = 250, kMaxRows = 100;
    std::uint32_t left = size.triangles / 2;  // cells still to make
    for (std::uint32_t m = 0; left > 0; ++m) {
        const std::uint32_t rows = std::min(kMaxRows, (left + kCols - 1) / kCols);
        MeshSpec mesh{.format = m % 2 ? kVertexFormat1LinkMagic : kVertexFormat2LinkMagic,
                      .texture = "bench\\grid_" + std::to_string(m)};
        for (std::uint32_t r = 0; r <= rows; ++r) {
            for (std::uint32_t c = 0; c <= kCols; ++c) {
                const float x = static_cast<float>(c) * 0.01f, y = static_cast<float>(r) * 0.01f;
                const auto bone = static_cast<std::int32_t>((r + m) % std::max(size.bones, 1u));
                mesh.vertices.push_back(
                    {{x, y, 0.001f * static_cast<float>(m)}, {0, 0, 1}, x, y, {bone}});
            }
        }
        AddGridCells(mesh, rows, kCols, left);
        spec.meshes.push_back(std::move(mesh));
    }

    const std::uint8_t flagCycle[] = {1, 1, 1, 5, 0, 2, 3, 7, 4, 6};
    for (std::uint32_t i = 0; i < size.motions; ++i) {
        MotionSpec motion{.name = "motion_" + std::to_string(i), .frames = size.frames};
        for (std::uint32_t b = 0; b < size.bones; ++b) {
            BoneKeysSpec keys{.flags = flagCycle[(b + i) % std::size(flagCycle)],
                              .rotations = {},
                              .scale = {0.01f, 0.02f, 0.005f},
                              .base = spec.bones[b].bindPosition};
            const std::uint32_t rotations = keys.flags & kKeySingleRotation ? 1 : size.frames;
            for (std::uint32_t k = 0; k < rotations; ++k) {
                const float t = 0.01f * static_cast<float>(k) + 0.1f * static_cast<float>(b + i);
                keys.rotations.push_back(AxisAngle({0.6f, 0.8f, 0}, std::sin(t)));
            }
            if (keys.flags & kKeyHasTranslation) {
                for (std::uint32_t k = 0; k < size.frames; ++k) {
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
    const std::uint32_t perMesh = std::max(2u, triangles / std::max(meshes, 1u));
    const std::uint32_t rows = (perMesh / 2 + kCols - 1) / kCols;
    for (std::uint32_t m = 0; m < meshes; ++m) {
        MeshSpec mesh{.format = kVertexFormatStatic,
                      .texture = "bench\\part_" + std::to_string(m),
                      .headerWord = HeaderWord(0)};
        for (std::uint32_t r = 0; r <= rows; ++r) {
            for (std::uint32_t c = 0; c <= kCols; ++c) {
                const float x = static_cast<float>(c) * 0.01f, y = static_cast<float>(r) * 0.01f;
                mesh.vertices.push_back({{x + static_cast<float>(m), y, 0}, {0, 0, 1}, x, y, {}});
            }
        }
        std::uint32_t left = perMesh / 2;
        AddGridCells(mesh, rows, kCols, left);
        spec.meshes.push_back(std::move(mesh));
    }
    return spec;
}

}  // namespace ogf::test
