#include "converter/model/BrokenValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ogf/FormatError.h"

namespace rigbridge {

namespace {

// A float that is not a finite number, named as C's printf names it.
std::string NumberText(float v) {
    return std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
}

// The first component of `v` that is not finite: "x is nan", or an empty string.
std::string BrokenComponent(const ogf::Vec3& v) {
    const float c[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(c[i])) return std::string(1, "xyz"[i]) + " is " + NumberText(c[i]);
    }
    return {};
}

std::string BoneText(std::span<const Bone> bones, std::size_t i) {
    std::string text = "bone " + std::to_string(i);
    if (i < bones.size()) text += " \"" + bones[i].Name + "\"";
    return text;
}

// A bone index as the record stores it: a 32-bit index is unsigned (2^31, not -2^31).
std::string BoneIndexText(const ogf::VertexLayout& layout, std::int32_t index) {
    return layout.boneIndexType == ogf::BoneIndexType::kUint32
               ? std::to_string(static_cast<std::uint32_t>(index))
               : std::to_string(index);
}

std::string FirstBrokenVertex(const Mesh& mesh, std::size_t boneCount, WrittenParts parts) {
    const std::size_t count = mesh.Vertices.size() / mesh.Layout->recordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const ogf::Vertex v = mesh.Vertex(static_cast<std::uint32_t>(i));
        std::string what;
        if (std::string c = BrokenComponent(v.position); !c.empty()) {
            what = "position " + c;
        } else if (c = BrokenComponent(v.normal); !c.empty()) {
            what = "normal " + c;
        } else if (!std::isfinite(v.u)) {
            what = "texture coordinate u is " + NumberText(v.u);
        } else if (!std::isfinite(v.v)) {
            what = "texture coordinate v is " + NumberText(v.v);
        } else if (parts != WrittenParts::kGeometry) {
            const std::uint32_t links =
                parts == WrittenParts::kGeometryAndFirstLinks ? std::min(v.links, 1u) : v.links;
            for (std::uint32_t k = 0; k < links && what.empty(); ++k) {
                const std::int32_t bone = v.bones[k];
                if (bone >= 0 && static_cast<std::size_t>(bone) < boneCount) continue;
                what = "bone index " + BoneIndexText(*mesh.Layout, bone) +
                       (v.links > 1 ? " of link " + std::to_string(k) : std::string()) +
                       " is outside the skeleton of " + std::to_string(boneCount) +
                       (boneCount == 1 ? " bone" : " bones");
            }
        }
        if (!what.empty()) return "vertex " + std::to_string(i) + ": " + what;
    }
    return {};
}

std::string FirstBrokenMesh(const ConverterModel& model, WrittenParts parts) {
    for (std::size_t m = 0; m < model.Meshes.size(); ++m) {
        const Mesh& mesh = model.Meshes[m];
        // A mesh without triangles is written by none of the writers.
        if ((mesh.TriangleCount == 0 && mesh.SmdTriangleCount == 0) || mesh.Layout == nullptr) {
            continue;
        }
        const std::string what = FirstBrokenVertex(mesh, model.Bones.size(), parts);
        if (!what.empty()) {
            return "mesh " + std::to_string(m) + " (" + mesh.MaterialName + "), " + what;
        }
    }
    return {};
}

// Every bone's parents lead to bone 0, the one root: the reader resolves a parent by the first
// bone of its name, so a bone named as its own parent, or bones naming each other, go round in a
// circle. The SMD skeleton and the glTF skin need one tree.
std::string FirstBrokenParent(std::span<const Bone> bones) {
    const std::size_t n = bones.size();
    enum class State : std::uint8_t { kNew, kOnPath, kRooted };
    std::vector<State> state(n, State::kNew);
    if (n > 0) state[0] = State::kRooted;
    std::vector<std::size_t> path;
    for (std::size_t start = 1; start < n; ++start) {
        path.clear();
        std::size_t i = start;
        while (state[i] == State::kNew) {
            state[i] = State::kOnPath;
            path.push_back(i);
            const std::int32_t p = bones[i].ParentIndex;
            if (p < 0 || static_cast<std::size_t>(p) >= n) {
                return BoneText(bones, i) + ": its parent index " + std::to_string(p) +
                       " is outside the skeleton";
            }
            if (static_cast<std::size_t>(p) == i) return BoneText(bones, i) + " is its own parent";
            i = static_cast<std::size_t>(p);
        }
        if (state[i] == State::kOnPath) {
            std::string circle;
            bool on = false;
            for (std::size_t b : path) {
                on = on || b == i;
                if (on) circle += "\"" + bones[b].Name + "\" > ";
            }
            circle += "\"" + bones[i].Name + "\"";
            return BoneText(bones, start) + ": its parents go round in a circle (" + circle +
                   ") and never reach the root bone";
        }
        for (std::size_t b : path) state[b] = State::kRooted;
    }
    return {};
}

// The bind positions add up along the parents to at most the distance of each bone from the
// root (the rotations keep lengths). Near the end of the float range a bone's place, or the
// inverse the glTF skin holds, is no longer a number; half the range leaves room for the rounding
// of the matrices that join them. Needs every bone rooted.
std::string FirstFarBone(std::span<const Bone> bones) {
    constexpr double kFarthest = FLT_MAX / 2.0;
    std::vector<double> reach(bones.size(), -1);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < bones.size(); ++start) {
        path.clear();
        for (std::size_t i = start; reach[i] < 0;) {
            path.push_back(i);
            const std::int32_t p = bones[i].ParentIndex;
            if (i == 0 || p < 0) break;
            i = static_cast<std::size_t>(p);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const Bone& b = bones[*it];
            const ogf::Vec3& t = b.BindPosition;
            const double length =
                std::sqrt(double{t.x} * t.x + double{t.y} * t.y + double{t.z} * t.z);
            const double above = *it == 0 || b.ParentIndex < 0
                                     ? 0.0
                                     : reach[static_cast<std::size_t>(b.ParentIndex)];
            reach[*it] = above + length;
            if (reach[*it] > kFarthest) {
                return BoneText(bones, *it) +
                       ": its bind position lies more than half the range of a float from the root";
            }
        }
    }
    return {};
}

std::string FirstBrokenBone(std::span<const Bone> bones) {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (std::string c = BrokenComponent(bones[i].BindRotation); !c.empty()) {
            return BoneText(bones, i) + ": bind rotation " + c;
        }
        if (std::string c = BrokenComponent(bones[i].BindPosition); !c.empty()) {
            return BoneText(bones, i) + ": bind position " + c;
        }
    }
    if (std::string what = FirstBrokenParent(bones); !what.empty()) return what;
    return FirstFarBone(bones);
}

// Rotation keys are 16-bit fractions and always finite; a translation is scale x key + base.
std::string FirstBrokenKey(const BoneTrack& track, std::uint32_t frames) {
    if (frames == 0) return {};
    if (track.translations.keys.empty()) {
        const std::string c = BrokenComponent(track.Translation(0));
        return c.empty() ? c : ": translation " + c + " in every frame";
    }
    // Keys are at most 32,768 in size: within these bounds no frame leaves the float range (a
    // scale or base that is not finite fails the comparison).
    const ogf::Vec3 s = track.translationScale, b = track.translationBase;
    auto within = [](float scale, float base) {
        return std::fabs(double{scale}) * 32768 + std::fabs(double{base}) <= FLT_MAX;
    };
    if (within(s.x, b.x) && within(s.y, b.y) && within(s.z, b.z)) return {};
    for (std::uint32_t k = 0; k < frames; ++k) {
        if (std::string c = BrokenComponent(track.Translation(k)); !c.empty()) {
            return ", key " + std::to_string(k) + ": translation " + c;
        }
    }
    return {};
}

}  // namespace

std::string FirstBrokenMotionValue(std::span<const Motion> motions, std::span<const Bone> bones) {
    for (const Motion& m : motions) {
        for (std::size_t b = 0; b < m.bones.size(); ++b) {
            const std::string what = FirstBrokenKey(m.bones[b], m.frameCount);
            if (!what.empty()) return "motion \"" + m.name + "\", " + BoneText(bones, b) + what;
        }
    }
    return {};
}

std::string FirstBrokenValue(const ConverterModel& model, WrittenParts parts) {
    if (std::string what = FirstBrokenMesh(model, parts); !what.empty()) return what;
    if (parts == WrittenParts::kGeometry) return {};
    if (std::string what = FirstBrokenBone(model.Bones); !what.empty()) return what;
    return FirstBrokenMotionValue(model.Motions, model.Bones);
}

void RefuseBrokenValues(const ConverterModel& model, WrittenParts parts,
                        std::string_view fileName) {
    const std::string what = FirstBrokenValue(model, parts);
    if (!what.empty()) throw ogf::FormatError(std::string(fileName) + ": " + what);
}

void RefuseBrokenMotions(std::span<const Motion> motions, std::span<const Bone> bones,
                         std::string_view fileName) {
    const std::string what = FirstBrokenMotionValue(motions, bones);
    if (!what.empty()) throw ogf::FormatError(std::string(fileName) + ": " + what);
}

}  // namespace rigbridge
