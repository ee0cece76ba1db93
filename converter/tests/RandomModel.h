/*
 * Builds a random skinned ModelSpec from a seed. For one standard library the result is fixed by
 * the seed, because every draw comes from a single seeded mt19937 in a fixed order. The
 * distributions' outputs are implementation-defined, so models may differ between libraries. Bones
 * are made first, then meshes whose vertices pick bone indices and weights, then motions with one
 * key track per bone.
 */
#pragma once

// Seeded random skinned models for the export tests: a bone tree with random bind poses, meshes in
// every skinned vertex format (and static ones), random weights and triangles, and motions whose
// bones use random key flags and keys.

#include <cmath>
#include <random>
#include <string>

#include "ogf_writer/OgfWriter.h"

namespace rigbridge::testing {

inline ogf::test::ModelSpec RandomModel(std::uint32_t seed) {
    using namespace ogf::test;
    std::mt19937 random(seed);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    // below(n) draws uniformly from 0..n-1. Every call passes n of at least 1.
    auto below = [&](std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
    };
    ModelSpec spec;
    const std::uint32_t bones = 1 + below(12);
    for (std::uint32_t i = 0; i < bones; ++i) {
        BoneSpec b;
        // Some names in Windows-1251, as older models have them.
        b.name = (seed % 4 == 0 && i % 2 == 1 ? std::string("\xea\xee\xf1\xf2\xfc") : "bone") +
                 std::to_string(i);
        // Each parent is drawn from the bones already made, so the tree has no cycles and bone 0
        // is always the root.
        if (i > 0) b.parent = spec.bones[below(i)].name;
        b.bindRotation = {uniform(-3, 3), uniform(-1.4f, 1.4f), uniform(-3, 3)};
        b.bindPosition = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        spec.bones.push_back(b);
    }
    const std::uint32_t formats[] = {ogf::kVertexFormat1LinkMagic, ogf::kVertexFormat2LinkMagic,
                                     ogf::kVertexFormat3Link, ogf::kVertexFormat4Link,
                                     ogf::kVertexFormatStatic};
    const std::uint32_t meshes = 1 + below(3);
    for (std::uint32_t m = 0; m < meshes; ++m) {
        MeshSpec mesh{.format = formats[below(5)],
                      .texture = "rnd\\tex" + std::to_string(below(2))};
        const std::uint32_t vertices = 3 + below(40);
        for (std::uint32_t v = 0; v < vertices; ++v) {
            VertexSpec vs;
            vs.position = {uniform(-2, 2), uniform(0, 2), uniform(-2, 2)};
            vs.normal = {uniform(-1, 1), uniform(-1, 1), uniform(0.1f, 1)};
            vs.u = uniform(0, 1);
            vs.v = uniform(0, 1);
            // Every bone slot of the vertex takes some valid bone index, whatever the mesh format
            // uses.
            for (auto& b : vs.bones) b = static_cast<std::int32_t>(below(bones));
            // Each weight is drawn from what the earlier ones leave: a in [0,1), b in [0,1-a), c
            // in [0,1-a-b). Their sum therefore stays below 1, for example 0.5, 0.3, 0.1.
            const float a = uniform(0, 1), b = uniform(0, 1 - a), c = uniform(0, 1 - a - b);
            vs.weights = std::array<float, 3>{a, b, c};
            mesh.vertices.push_back(vs);
        }
        const std::uint32_t triangles = 1 + below(30);
        // Three indices are drawn per triangle, each below the vertex count. Repeated indices, and
        // so degenerate triangles, can occur.
        for (std::uint32_t t = 0; t < 3 * triangles; ++t) {
            mesh.indices.push_back(static_cast<std::uint16_t>(below(vertices)));
        }
        spec.meshes.push_back(mesh);
    }
    // From zero to three motions, so some models have none.
    const std::uint32_t motions = below(4);
    for (std::uint32_t m = 0; m < motions; ++m) {
        MotionSpec motion{.name = "motion " + std::to_string(m), .frames = 1 + below(30)};
        for (std::uint32_t b = 0; b < bones; ++b) {
            BoneKeysSpec keys;
            // Flags take every value from 0 to 7.
            keys.flags = static_cast<std::uint8_t>(below(8));
            keys.rotations.clear();
            for (std::uint32_t f = 0; f < motion.frames; ++f) {
                float x = uniform(-1, 1), y = uniform(-1, 1), z = uniform(-1, 1),
                      w = uniform(-1, 1);
                // Adding 1e-3 to the length avoids dividing by zero. As a result the keys come out
                // slightly shorter than unit length.
                const float n = std::sqrt(x * x + y * y + z * z + w * w) + 1e-3f;
                keys.rotations.push_back(QuantizeRotation(x / n, y / n, z / n, w / n));
            }
            // Translation keys lie in [-limit, limit]: ±32767 with 16-bit translations, ±127
            // otherwise.
            const int limit = (keys.flags & ogf::kKeyTranslation16) ? 32767 : 127;
            for (std::uint32_t f = 0; f < motion.frames; ++f) {
                auto key = [&] {
                    return static_cast<std::int16_t>(static_cast<int>(below(2 * limit + 1)) -
                                                     limit);
                };
                keys.translations.push_back({key(), key(), key()});
            }
            // Translation scales lie in [0, 0.01), so a 16-bit key of 32767 moves a bone by less
            // than about 328 units.
            keys.scale = {uniform(0, 0.01f), uniform(0, 0.01f), uniform(0, 0.01f)};
            keys.base = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            motion.bones.push_back(keys);
        }
        spec.motions.push_back(motion);
    }
    return spec;
}

}  // namespace rigbridge::testing
