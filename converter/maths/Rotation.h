#pragma once

// The rotation conversions of the SMD writers: quaternion to matrix, matrix to the three angles an
// SMD skeleton line holds, and the angles of a bone's bind pose.

#include <array>
#include <cstddef>
#include <span>

#include "converter/model/ConverterModel.h"

namespace rigbridge {

// Rows 0 to 2, columns 0 to 3; column 3 is always 0.
using Matrix34 = std::array<std::array<float, 4>, 3>;

struct Angles {
    float x = 0, y = 0, z = 0;
};

// The quaternion is used as it is, without normalising.
Matrix34 QuaternionToMatrix(const Quaternion& q);

Angles MatrixToAngles(const Matrix34& m);

// static_cast<float>(std::atan2(double{y}, double{x})), bit for bit, mostly without calling the
// library: a table-and-series arc tangent in double precision whose error is far below the gap
// between floats decides the float unless the value lies too near a rounding boundary (or an
// argument is zero, not finite or extreme); then the library decides.
float ArcTangent(float y, float x);

// ArcTangent(y[i], x[i]) into out[i] for i < n, several at a time.
void ArcTangents(const float* y, const float* x, float* out, std::size_t n);

// MatrixToAngles(QuaternionToMatrix(keys[i])) into out[i], bit for bit, several keys at a time.
void KeysToAngles(std::span<const Quaternion> keys, std::span<Angles> out);

// The unit quaternion of the rotation that MatrixToAngles reads as `a`: the rotation an SMD line
// with these angles stands for, with the parent's rotation applied after it.
Quaternion AnglesToQuaternion(const Angles& a);

// AnglesToQuaternion(MatrixToAngles(m)) without the angles: the half angles' sines and cosines
// come from the matrix entries by square roots, which is several times faster than the arc
// tangents, sines and cosines; the result differs from the roundabout one by float rounding.
Quaternion MatrixAnglesQuaternion(const Matrix34& m);

// The angles written for a bone in the reference skeleton: those of the inverse of its bind pose.
Angles BindAngles(const Bone& bone);

}  // namespace rigbridge
