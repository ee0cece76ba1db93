// The pose half of ogf/Motion.h: a bone's frame numbers and the model-space matrices of the bind
// pose and of a motion frame.

#include <algorithm>
#include <cmath>

#include "ogf/Model.h"
#include "ogf/Motion.h"

namespace ogf {

namespace {

Mat4 Identity() {
    Mat4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

// Elementary rotation about axis 0 (x), 1 (y) or 2 (z) for row vectors: a positive angle turns y
// towards z, z towards x and x towards y respectively.
Mat4 AxisRotation(int axis, float a) {
    Mat4 m = Identity();
    const int j = (axis + 1) % 3, k = (axis + 2) % 3;
    const float c = std::cos(a), s = std::sin(a);
    m[j * 4 + j] = c;
    m[j * 4 + k] = s;
    m[k * 4 + j] = -s;
    m[k * 4 + k] = c;
    return m;
}

void SetTranslation(Mat4& m, const Vec3& t) {
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

// Model-space matrices from the bones' local ones, each taken by its parent's. Bone 0 and a bone
// whose parent chain returns to itself are roots.
std::vector<Mat4> ToModelSpace(std::span<const BoneInfo> bones, std::vector<Mat4> local) {
    enum class State : std::uint8_t { kNew, kOnPath, kDone };
    std::vector<State> state(bones.size(), State::kNew);
    std::vector<Mat4> world(bones.size());
    std::vector<std::size_t> path;
    auto parentOf = [&](std::size_t i) -> std::optional<std::size_t> {
        const std::int32_t p = bones[i].parentIndex;
        if (i == 0 || p < 0 || static_cast<std::size_t>(p) >= bones.size()) return std::nullopt;
        return static_cast<std::size_t>(p);
    };
    for (std::size_t start = 0; start < bones.size(); ++start) {
        // Walk up to a bone already placed (or a root), then place the path top down.
        for (std::size_t i = start; state[i] == State::kNew;) {
            state[i] = State::kOnPath;
            path.push_back(i);
            const std::optional<std::size_t> p = parentOf(i);
            if (!p) break;
            i = *p;
        }
        while (!path.empty()) {
            const std::size_t i = path.back();
            path.pop_back();
            const std::optional<std::size_t> p = parentOf(i);
            world[i] = p && state[*p] == State::kDone ? Multiply(local[i], world[*p]) : local[i];
            state[i] = State::kDone;
        }
    }
    return world;
}

std::vector<Mat4> BindLocal(std::span<const BoneInfo> bones) {
    std::vector<Mat4> local;
    local.reserve(bones.size());
    for (const BoneInfo& b : bones) {
        Mat4 m = BindRotationMatrix(b.bindRotation.value_or(Vec3{}));
        SetTranslation(m, b.bindPosition.value_or(Vec3{}));
        local.push_back(m);
    }
    return local;
}

}  // namespace

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
    }
    return out;
}

Mat4 BindRotationMatrix(const Vec3& rotation) {
    // Row vectors: the first rotation applied is the leftmost factor.
    return Multiply(Multiply(AxisRotation(2, rotation.z), AxisRotation(0, rotation.x)),
                    AxisRotation(1, rotation.y));
}

std::array<std::array<float, 3>, 3> RotationRows(const Quat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y},
             {2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x},
             {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y}}};
}

BonePose PoseOf(const Motion& motion, std::size_t bone, std::uint32_t frame) {
    const BoneKeys& k = motion.bones.at(bone);
    if (motion.frameCount == 0) {
        return {k.rotations.single ? k.rotations[0] : Quat{}, k.translationBase};
    }
    frame = std::min(frame, motion.frameCount - 1);
    return {k.rotations[frame], k.Translation(frame)};
}

std::vector<Mat4> BindPoseMatrices(std::span<const BoneInfo> bones) {
    return ToModelSpace(bones, BindLocal(bones));
}

std::vector<Mat4> BindPoseMatrices(const Model& model) {
    return BindPoseMatrices(model.bones);
}

std::vector<Mat4> FramePoseMatrices(std::span<const BoneInfo> bones, const Motion& motion,
                                    std::uint32_t frame) {
    std::vector<Mat4> local = BindLocal(bones);
    for (std::size_t b = 0; b < std::min(bones.size(), motion.bones.size()); ++b) {
        const BonePose pose = PoseOf(motion, b, frame);
        Quat q = pose.rotation;
        const float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = norm > 0 ? Quat{q.x / norm, q.y / norm, q.z / norm, q.w / norm} : Quat{};
        const auto rows = RotationRows(q);
        Mat4 m = Identity();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m[r * 4 + c] = rows[r][c];
        }
        SetTranslation(m, pose.translation);
        local[b] = m;
    }
    return ToModelSpace(bones, std::move(local));
}

std::vector<Mat4> FramePoseMatrices(const Model& model, const Motion& motion, std::uint32_t frame) {
    return FramePoseMatrices(model.bones, motion, frame);
}

}  // namespace ogf
