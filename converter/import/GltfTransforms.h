#pragma once

// Transforms of the glTF scene and their meaning in the model's space.
//
// glTF matrices are column-major and act on column vectors, right-handed with Y up. The model's
// space mirrors Z, and a bone's rotation is stored the way our glTF export writes it: the export
// turns a stored rotation (x, y, z, w) into the node rotation (-x, -y, z, w), and this is its
// inverse, so a model taken out to glTF and back keeps its skeleton and keys.

#include <array>
#include <optional>

#include "ogf/ByteReader.h"
#include "ogf/Motion.h"

namespace rigbridge::gltfin {

using Matrix = std::array<double, 16>;  // column-major, column vectors

struct Rigid {
    std::array<double, 4> rotation{0, 0, 0, 1};  // x, y, z, w, unit
    std::array<double, 3> translation{};
};

Matrix Identity();
Matrix Multiply(const Matrix& a, const Matrix& b);  // a b: b applies first
Matrix FromTrs(const std::array<double, 3>& t, const std::array<double, 4>& r,
               const std::array<double, 3>& s);
// The inverse of an affine matrix; nothing when it has none.
std::optional<Matrix> InverseAffine(const Matrix& m);
double Determinant3(const Matrix& m);
ogf::Vec3 TransformPoint(const Matrix& m, const ogf::Vec3& p);
// The rigid part of an affine matrix: its rotation with the scale (and a mirroring) taken out,
// and its translation.
Rigid RigidPart(const Matrix& m);
Matrix FromRigid(const Rigid& r);
// a^-1 b for rigid transforms.
Rigid Relative(const Rigid& a, const Rigid& b);

// A local rigid transform of the glTF scene as the model stores it: the key's quaternion and the
// translation, Z mirrored.
ogf::Quat ModelRotation(const std::array<double, 4>& r);
ogf::Vec3 ModelTranslation(const std::array<double, 3>& t);
// The three bind angles (about x, y, z, as the bone data stores them) of a key's quaternion: the
// angles whose ogf::BindRotationMatrix is the key's rotation matrix.
ogf::Vec3 BindAngles(const ogf::Quat& q);

// The key quaternion of a bind rotation given as angles (the inverse of BindAngles).
ogf::Quat BindKey(const ogf::Vec3& angles);

// Unit quaternions: spherical interpolation (the shorter way) and normalising.
std::array<double, 4> Slerp(const std::array<double, 4>& a, const std::array<double, 4>& b,
                            double t);
std::array<double, 4> Normalised(const std::array<double, 4>& q);

}  // namespace rigbridge::gltfin
