/*
 * Matrix helpers for the skeleton: a rigid matrix from rotation and translation, its inverse, and
 * bone parents made into a tree without cycles.
 */
#include "converter/export/GltfMaths.h"

namespace rigbridge::gltf {

Matrix4 FromRotationTranslation(const Quaternion& q, const ogf::Vec3& t) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The matrix is column-major with the translation in elements 12 to 14, and it is a rotation
    // only for a unit quaternion.
    return {1 - 2 * (y * y + z * z),
            2 * (x * y + w * z),
            2 * (x * z - w * y),
            0,
            2 * (x * y - w * z),
            1 - 2 * (x * x + z * z),
            2 * (y * z + w * x),
            0,
            2 * (x * z + w * y),
            2 * (y * z - w * x),
            1 - 2 * (x * x + y * y),
            0,
            t.x,
            t.y,
            t.z,
            1};
}

Matrix4 InverseRigid(const Matrix4& m) {
    Matrix4 out{};
    for (int r = 0; r < 3; ++r) {
        // For a rigid matrix, the inverse rotation is the transpose, and the inverse translation
        // is the transposed rotation applied to −t.
        for (int c = 0; c < 3; ++c) out[c * 4 + r] = m[r * 4 + c];
    }
    for (int r = 0; r < 3; ++r) {
        out[12 + r] = -(out[r] * m[12] + out[4 + r] * m[13] + out[8 + r] * m[14]);
    }
    out[15] = 1;
    return out;
}

std::vector<int> TreeParents(const std::vector<Bone>& bones) {
    const int n = static_cast<int>(bones.size());
    std::vector<int> parent(bones.size(), -1);
    // Bone 0 always stays a root, and a parent index out of range makes the bone a root.
    for (int i = 1; i < n; ++i) {
        const int p = bones[static_cast<std::size_t>(i)].ParentIndex;
        if (p < 0 || p >= n) continue;
        int walk = p;
        int steps = 0;
        // Following the parents already set, reaching i would close a cycle, so i is left a root.
        // `steps` bounds the walk.
        while (walk >= 0 && walk != i && steps++ <= n)
            walk = parent[static_cast<std::size_t>(walk)];
        if (walk != i) parent[static_cast<std::size_t>(i)] = p;
    }
    return parent;
}

}  // namespace rigbridge::gltf
