#pragma once

// The matrix maths of the glTF skeleton: a bone's local matrix from its rotation and translation,
// the inverse bind matrices, and the bones' parents as a tree.

#include <vector>

#include "converter/model/ConverterModel.h"

namespace rigbridge::gltf {

// Column-major with column vectors, as glTF stores matrices. Read as rows, such a matrix is the
// transpose, so the product A B is ogf::Multiply(B, A) (row-major, row vectors).
using Matrix4 = ogf::Mat4;

Matrix4 FromRotationTranslation(const Quaternion& q, const ogf::Vec3& t);

// The inverse of a rotation followed by a translation.
Matrix4 InverseRigid(const Matrix4& m);

// The bones' parents as a tree: a parent that would close a loop (a bone that is its own
// ancestor through the names) is dropped and the bone becomes a root of its own.
std::vector<int> TreeParents(const std::vector<Bone>& bones);

}  // namespace rigbridge::gltf
