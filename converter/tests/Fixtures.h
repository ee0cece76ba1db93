#pragma once

// Small models for the converter's tests, made with the OGF writer.

#include <string>
#include <vector>

#include "ogf_writer/OgfWriter.h"

namespace rigbridge::testing {

using namespace ogf::test;

// A mesh of `triangles` triangles over 3 x triangles vertices; vertex i sits at (i, 2i, 3i) with
// bone i % 3 (its other links on bones 2, 1 and 0: every link within Skeleton()), normal (0, 0, 1),
// u = i / 4 and v = i / 8.
inline MeshSpec Strip(int triangles, std::uint32_t format = ogf::kVertexFormat2LinkMagic,
                      std::string texture = "act\\head") {
    MeshSpec m{.format = format, .texture = std::move(texture)};
    for (int i = 0; i < 3 * triangles; ++i) {
        const auto f = static_cast<float>(i);
        m.vertices.push_back({{f, 2 * f, 3 * f}, {0, 0, 1}, f / 4, f / 8, {i % 3, 2, 1, 0}});
        m.indices.push_back(static_cast<std::uint16_t>(i));
    }
    return m;
}

// Bones root > spine > head at positions (0, i, 0).
inline std::vector<BoneSpec> Skeleton() {
    return {{"root", "", {}, {0, 0, 0}},
            {"spine", "root", {}, {0, 1, 0}},
            {"head", "spine", {}, {0, 2, 0}}};
}

// A model of the skeleton and one strip of two triangles.
inline ModelSpec SmallModel() {
    ModelSpec spec;
    spec.bones = Skeleton();
    spec.meshes = {Strip(2)};
    return spec;
}

// Keys for every bone of the skeleton that keep it still for `frames` frames.
inline MotionSpec StillMotion(std::string name, std::uint32_t frames, std::size_t bones = 3) {
    MotionSpec m{.name = std::move(name), .frames = frames};
    m.bones.assign(bones, BoneKeysSpec{.flags = ogf::kKeySingleRotation});
    return m;
}

}  // namespace rigbridge::testing
