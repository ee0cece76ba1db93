#pragma once

// Small skinned models with motions, and motion files (.omf), for the tests of playing motions.
// Made with the project's OGF writer.

#include <cmath>
#include <string>
#include <vector>

#include "ogf/Format.h"
#include "ogf_writer/OgfWriter.h"

namespace kestrel::testing {

namespace ot = ogf::test;

// A rotation key for a turn of `degrees` about z.
inline ot::RotationKey TurnZ(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return ot::QuantizeRotation(0, 0, std::sin(half), std::cos(half));
}

// Two bones: "root" at the origin and "arm" at (1,0,0) below it. Two meshes of one-link vertices:
// a square on the root (x -1..0) and a square on the arm (x 1..2), both in the z = 0 plane, so a
// motion that turns the arm moves the second mesh alone. Motions: "raise" turns the arm about z
// by 0, 45 and 90 degrees over three frames; "still" keeps both bones as they are for two frames.
inline ot::ModelSpec ArmModel() {
    ot::ModelSpec spec;
    spec.bones = {{"root"}, {"arm", "root", {}, {1, 0, 0}}};
    auto square = [](float x0, std::int32_t bone, const char* texture) {
        ot::MeshSpec mesh;
        mesh.format = ogf::kVertexFormat1LinkMagic;
        mesh.texture = texture;
        for (const auto& [x, y] : {std::pair{0.f, -0.5f}, {1.f, -0.5f}, {1.f, 0.5f}, {0.f, 0.5f}}) {
            ot::VertexSpec v;
            v.position = {x0 + x, y, 0};
            v.normal = {0, 0, 1};
            v.u = x;
            v.v = y + 0.5f;
            v.bones = {bone};
            mesh.vertices.push_back(v);
        }
        mesh.indices = {0, 1, 2, 0, 2, 3};
        return mesh;
    };
    spec.meshes = {square(-1, 0, "arm\\body"), square(1, 1, "arm\\arm")};
    ot::BoneKeysSpec root;  // one identity rotation, no translation
    root.flags = ogf::kKeySingleRotation;
    ot::BoneKeysSpec arm;
    arm.flags = 0;
    arm.rotations = {TurnZ(0), TurnZ(45), TurnZ(90)};
    arm.base = {1, 0, 0};
    spec.motions = {{"raise", 3, {root, arm}}};
    ot::BoneKeysSpec armStill;
    armStill.flags = ogf::kKeySingleRotation;
    armStill.base = {1, 0, 0};
    spec.motions.push_back({"still", 2, {root, armStill}});
    return spec;
}

// A motion file whose parameters name these bones (one part holding them all, in order).
inline ot::Buffer MotionFile(const std::vector<std::string>& boneNames,
                             const std::vector<ot::MotionSpec>& motions) {
    std::vector<ot::BoneSpec> bones;
    for (const std::string& name : boneNames) bones.push_back({name});
    return ot::WriteMotionFile(motions, ot::DefaultMotionParams(bones, motions));
}

// A motion for the arm model: the arm turned by `degrees` about z in each of `frames` frames.
inline ot::MotionSpec ArmMotion(const std::string& name, float degrees, std::uint32_t frames) {
    ot::BoneKeysSpec root;
    root.flags = ogf::kKeySingleRotation;
    ot::BoneKeysSpec arm;
    arm.flags = ogf::kKeySingleRotation;
    arm.rotations = {TurnZ(degrees)};
    arm.base = {1, 0, 0};
    return {name, frames, {root, arm}};
}

// A chain of eight bones, each one unit along x from its parent, and one motion "flags" of four
// frames in which bone k's keys use key flags k (every value 0 to 7): rotations about a different
// axis per frame, translations (when present) moving along y by the frame number.
inline ot::ModelSpec EveryKeyFlagModel() {
    ot::ModelSpec spec;
    constexpr std::uint32_t kFrames = 4;
    ot::MotionSpec motion{"flags", kFrames, {}};
    for (std::uint8_t k = 0; k <= ogf::kKeyFlagsMax; ++k) {
        const std::string name = "bone" + std::to_string(k);
        spec.bones.push_back(
            {name, k == 0 ? "" : "bone" + std::to_string(k - 1), {}, {k == 0 ? 0.f : 1.f, 0, 0}});
        ot::BoneKeysSpec keys;
        keys.flags = k;
        keys.rotations.clear();
        for (std::uint32_t f = 0; f < kFrames; ++f) {
            const float half = 0.1f * float(f + 1) + 0.05f * float(k);
            keys.rotations.push_back(
                f % 2 == 0 ? ot::QuantizeRotation(std::sin(half), 0, 0, std::cos(half))
                           : ot::QuantizeRotation(0, std::sin(half), 0, std::cos(half)));
            keys.translations.push_back({0, static_cast<std::int16_t>(10 * f + k), 0});
        }
        keys.scale = {0.01f, 0.01f, 0.01f};
        keys.base = {k == 0 ? 0.f : 1.f, 0, 0};
        motion.bones.push_back(keys);
    }
    spec.motions = {motion};
    // One vertex on each bone, at the bone's bind origin, in a mesh of four-link records whose
    // other links carry no weight.
    ot::MeshSpec mesh;
    mesh.format = ogf::kVertexFormat4Link;
    for (std::int32_t b = 0; b <= ogf::kKeyFlagsMax; ++b) {
        ot::VertexSpec v;
        v.position = {float(b), 0, 0};
        v.bones = {b, 0, 0, 0};
        v.weights = {{1, 0, 0}};
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 3, 4, 5};
    spec.meshes = {mesh};
    return spec;
}

}  // namespace kestrel::testing
