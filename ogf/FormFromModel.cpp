#include "ogf/FormFromModel.h"

#include <cmath>

namespace ogf {
namespace {

// The bind rotation (angles about x, y, z) as the quaternion of a motion key, so that a bone
// without keys holds its bind pose in every frame.
Quat BindQuat(const Vec3& angles) {
    const Mat4 m = BindRotationMatrix(angles);
    // The key's rotation matrix is RotationRows(q): rows 0..2 of the row-vector matrix.
    const float r00 = m[0], r01 = m[1], r02 = m[2];
    const float r10 = m[4], r11 = m[5], r12 = m[6];
    const float r20 = m[8], r21 = m[9], r22 = m[10];
    // RotationRows(q)[i][j] for i != j pairs as (r01 - r10) = -4wz and so on.
    Quat q;
    const float trace = r00 + r11 + r22;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, s / 4};
    } else if (r00 > r11 && r00 > r22) {
        const float s = std::sqrt(1 + r00 - r11 - r22) * 2;
        q = {s / 4, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s};
    } else if (r11 > r22) {
        const float s = std::sqrt(1 + r11 - r00 - r22) * 2;
        q = {(r01 + r10) / s, s / 4, (r12 + r21) / s, (r02 - r20) / s};
    } else {
        const float s = std::sqrt(1 + r22 - r00 - r11) * 2;
        q = {(r02 + r20) / s, (r12 + r21) / s, s / 4, (r10 - r01) / s};
    }
    return q;
}

FormVertex FormFromVertex(const Vertex& v) {
    FormVertex out{.position = v.position, .normal = v.normal, .u = v.u, .v = v.v};
    if (v.links == 0) return out;
    out.weights = {};
    for (std::uint32_t i = 0; i < v.links && i < 4; ++i) {
        // A negative index (a damaged two-link record) names no bone; it keeps bone 0.
        out.bones[i] = static_cast<std::uint16_t>(v.bones[i] < 0 ? 0 : v.bones[i]);
        out.weights[i] = v.weights[i];
    }
    return out;
}

FormMesh FormFromMesh(const Visual& visual) {
    FormMesh out;
    out.texture = visual.texture;
    out.shader = visual.shader;
    out.vertices.reserve(visual.vertices.count);
    for (std::uint32_t i = 0; i < visual.vertices.count; ++i) {
        out.vertices.push_back(FormFromVertex(visual.vertices[i]));
    }
    const std::size_t first = visual.FirstDrawIndex();
    const std::size_t count = visual.DrawIndexCount();
    out.indices.reserve(count);
    for (std::size_t i = first; i < first + count; ++i) out.indices.push_back(visual.indices[i]);
    return out;
}

}  // namespace

FormMotion FormFromMotion(const Motion& motion, std::span<const FormBone> bones) {
    FormMotion out{.name = motion.name, .frames = motion.frameCount, .bones = {}};
    out.bones.resize(bones.size());
    for (std::size_t b = 0; b < bones.size(); ++b) {
        FormTrack& track = out.bones[b];
        track.rotations.reserve(motion.frameCount);
        track.translations.reserve(motion.frameCount);
        for (std::uint32_t f = 0; f < motion.frameCount; ++f) {
            if (b < motion.bones.size()) {
                const BonePose pose = PoseOf(motion, b, f);
                track.rotations.push_back(pose.rotation);
                track.translations.push_back(pose.translation);
            } else {
                track.rotations.push_back(BindQuat(bones[b].bindRotation));
                track.translations.push_back(bones[b].bindPosition);
            }
        }
    }
    return out;
}

ModelForm FormFromModel(const Model& model, std::span<const Motion> motions) {
    ModelForm form;
    for (const Visual* mesh : DrawableMeshes(model)) form.meshes.push_back(FormFromMesh(*mesh));
    for (std::size_t b = 0; b < model.bones.size(); ++b) {
        const BoneInfo& in = model.bones[b];
        form.bones.push_back({.name = in.name,
                              // The first bone is the root whatever its parent field says.
                              .parent = b == 0 ? std::string() : in.parent,
                              .bindRotation = in.bindRotation.value_or(Vec3{}),
                              .bindPosition = in.bindPosition.value_or(Vec3{})});
    }
    for (const Motion& m : motions) form.motions.push_back(FormFromMotion(m, form.bones));
    form.motionRefs = model.motionRefs;
    form.userData = model.userData;
    form.description = model.description.value_or(Description{});
    return form;
}

}  // namespace ogf
