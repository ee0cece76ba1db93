/*
 * Checks a ModelForm before anything is written, and stops at the first problem by throwing
 * WriteError with a "where: what" message. CheckForm first requires at least one mesh, then runs
 * CheckBones, then checks each mesh against the bone count, then runs CheckMotions with that same
 * count, and finally checks the loose text fields. The bone count is the value shared by these
 * steps: zero turns off the link checks on vertices and forbids motions and motion references.
 */
#include "ogf/FormCheck.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "ogf/ModelWriter.h"

namespace ogf {
namespace {

// Readers keep the bone indices of two-link vertices as signed 16-bit numbers.
constexpr std::size_t kMaxBones = 32767;
// Motion parameters count and index motions in 16 bits.
constexpr std::size_t kMaxMotions = 65535;
// Index chunks hold uint16 indices, so a mesh's vertex count is kept within what they can address.
constexpr std::size_t kMaxMeshVertices = 65535;

// Builds messages such as "mesh 0, vertex 5: a number is not finite". Because it is marked
// noreturn, callers can use it inside a bare if with no else.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw WriteError(where + ": " + what);
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A stored name ends at its first NUL, so one inside would cut it short.
void CheckText(const std::string& text, const std::string& where) {
    if (text.find('\0') != std::string::npos) Fail(where, "the text holds a NUL byte");
}

// Checks run in a fixed order: names, vertex count, index count, index range, then each vertex's
// numbers and links. `boneCount` is the size of the form's skeleton.
void CheckMesh(const FormMesh& mesh, const std::string& where, std::size_t boneCount) {
    CheckText(mesh.texture, where + ", texture");
    CheckText(mesh.shader, where + ", shader");
    if (mesh.vertices.empty()) Fail(where, "no vertices");
    if (mesh.vertices.size() > kMaxMeshVertices) {
        Fail(where, std::to_string(mesh.vertices.size()) + " vertices, more than " +
                        std::to_string(kMaxMeshVertices) + " in one mesh");
    }
    // Empty index lists fail, as do counts that are not a multiple of three. For example, 7
    // indices fail and 6 pass.
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
        Fail(where, std::to_string(mesh.indices.size()) + " indices do not make whole triangles");
    }
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        // An index equal to the vertex count is already out of range, because vertices are
        // numbered from 0.
        if (mesh.indices[i] >= mesh.vertices.size()) {
            Fail(where + ", index " + std::to_string(i),
                 "vertex " + std::to_string(mesh.indices[i]) + " out of range (" +
                     std::to_string(mesh.vertices.size()) + " vertices)");
        }
    }
    for (std::size_t n = 0; n < mesh.vertices.size(); ++n) {
        const FormVertex& v = mesh.vertices[n];
        const std::string at = where + ", vertex " + std::to_string(n);
        if (!Finite(v.position) || !Finite(v.normal) || !std::isfinite(v.u) ||
            !std::isfinite(v.v)) {
            Fail(at, "a number is not finite");
        }
        if (boneCount == 0) continue;  // a static mesh has no links
        float sum = 0;
        // Every slot is checked. A slot with weight 0 may hold any bone index, but a slot with a
        // positive weight must name an existing bone.
        for (std::size_t i = 0; i < v.bones.size(); ++i) {
            if (!std::isfinite(v.weights[i]) || v.weights[i] < 0) {
                Fail(at, "weight " + std::to_string(i) + " is negative or not finite");
            }
            sum += v.weights[i];
            if (v.weights[i] > 0 && v.bones[i] >= boneCount) {
                Fail(at, "bone " + std::to_string(v.bones[i]) + " out of range (" +
                             std::to_string(boneCount) + " bones)");
            }
        }
        // If all of a vertex's weights are zero, the loop above checks none of its bones, so the
        // first bone is still held to range. For example, weights all 0 with bones[0] = 5 and 3
        // bones fails.
        if (sum == 0 && v.bones[0] >= boneCount) {
            Fail(at, "bone " + std::to_string(v.bones[0]) + " out of range (" +
                         std::to_string(boneCount) + " bones)");
        }
    }
}

}  // namespace

// Bones must come parents first. Because `seen` only holds the names of bones already passed,
// looking a parent up in it also proves that the parent comes earlier. For example, bones A, B
// (parent A), C (parent D), D fails at C.
void CheckBones(std::span<const FormBone> bones) {
    if (bones.size() > kMaxBones) {
        Fail("skeleton",
             std::to_string(bones.size()) + " bones, more than " + std::to_string(kMaxBones));
    }
    std::unordered_set<std::string> seen;
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const FormBone& bone = bones[b];
        const std::string where = "bone " + std::to_string(b) + " (" + bone.name + ")";
        CheckText(bone.name, where);
        CheckText(bone.parent, where + ", parent");
        if (bone.name.empty()) Fail(where, "no name");
        // Names are unique, so `seen` can tell bones apart by name alone.
        if (!seen.insert(bone.name).second) Fail(where, "the name is used by an earlier bone");
        if (!Finite(bone.bindRotation) || !Finite(bone.bindPosition)) {
            Fail(where, "a bind-pose number is not finite");
        }
        // Readers take the first bone as the one root and hang a bone without a parent on it.
        if (b == 0 && !bone.parent.empty()) Fail(where, "the first bone is the root: no parent");
        if (b > 0 && bone.parent.empty()) Fail(where, "only the first bone may have no parent");
        if (b > 0 && !seen.contains(bone.parent)) {
            Fail(where, "parent " + bone.parent + " is not an earlier bone");
        }
        // This check is needed because the bone's own name is put into `seen` before its parent is
        // looked up. A bone naming itself as parent would therefore pass the lookup above.
        if (bone.parent == bone.name && b > 0) Fail(where, "the bone is its own parent");
    }
}

// Each motion must carry exactly one track per bone, and each track must hold exactly `frames`
// rotations and `frames` translations.
void CheckMotions(std::span<const FormMotion> motions, std::size_t boneCount) {
    if (motions.size() > kMaxMotions) {
        Fail("motions",
             std::to_string(motions.size()) + " motions, more than " + std::to_string(kMaxMotions));
    }
    // A bone count of zero with no motions passes, so a static model needs no motion data.
    if (!motions.empty() && boneCount == 0) Fail("motions", "a model without bones has no motions");
    for (std::size_t m = 0; m < motions.size(); ++m) {
        const FormMotion& motion = motions[m];
        const std::string where = "motion " + std::to_string(m) + " (" + motion.name + ")";
        CheckText(motion.name, where);
        if (motion.frames == 0) Fail(where, "no frames");
        if (motion.frames > kMaxMotionFrames) {
            Fail(where, std::to_string(motion.frames) + " frames, more than " +
                            std::to_string(kMaxMotionFrames));
        }
        // For example, 2 tracks for 3 bones fails, whether the extra bones were meant to hold
        // their bind pose or not.
        if (motion.bones.size() != boneCount) {
            Fail(where, std::to_string(motion.bones.size()) + " tracks for " +
                            std::to_string(boneCount) + " bones");
        }
        for (std::size_t b = 0; b < motion.bones.size(); ++b) {
            const FormTrack& track = motion.bones[b];
            const std::string at = where + ", bone " + std::to_string(b);
            if (track.rotations.size() != motion.frames ||
                track.translations.size() != motion.frames) {
                Fail(at, std::to_string(track.rotations.size()) + " rotations and " +
                             std::to_string(track.translations.size()) + " translations for " +
                             std::to_string(motion.frames) + " frames");
            }
            for (const Quat& q : track.rotations) {
                if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
                    !std::isfinite(q.w)) {
                    Fail(at, "a rotation is not finite");
                }
            }
            for (const Vec3& t : track.translations) {
                if (!Finite(t)) Fail(at, "a translation is not finite");
            }
        }
    }
}

// Meshes are checked only after CheckBones, so the bone count they are checked against comes from
// a skeleton that has already been validated.
void CheckForm(const ModelForm& form) {
    if (form.meshes.empty()) Fail("model", "no mesh");
    CheckBones(form.bones);
    for (std::size_t m = 0; m < form.meshes.size(); ++m) {
        CheckMesh(form.meshes[m], "mesh " + std::to_string(m), form.bones.size());
    }
    CheckMotions(form.motions, form.bones.size());
    if (form.bones.empty() && !form.motionRefs.empty()) {
        Fail("motion references", "a model without bones plays no motions");
    }
    for (std::size_t r = 0; r < form.motionRefs.size(); ++r) {
        CheckText(form.motionRefs[r], "motion reference " + std::to_string(r));
    }
    if (form.userData) CheckText(*form.userData, "user data");
    const Description& d = form.description;
    // All four description strings share the one location "description" in error messages.
    for (const std::string* text : {&d.source, &d.converter, &d.creator, &d.editor}) {
        CheckText(*text, "description");
    }
}

}  // namespace ogf
