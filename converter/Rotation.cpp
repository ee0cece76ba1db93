#include "converter/Rotation.h"

#include <cmath>
#include <limits>

#include "converter/engine/D3dxMath.h"

namespace rigbridge {

Matrix34 QuaternionToMatrix(const Quaternion& q) {
    const auto rows = ogf::RotationRows(q);
    Matrix34 m{};
    for (int r = 0; r < 3; ++r) m[r] = {rows[r][0], rows[r][1], rows[r][2], 0};
    return m;
}

Angles MatrixToAngles(const Matrix34& m) {
    const auto sum = static_cast<float>(double{m[0][0]} * m[0][0] + double{m[0][1]} * m[0][1]);
    const auto d = static_cast<float>(std::sqrt(double{sum}));
    auto angle = [](float a, float b) {
        return static_cast<float>(std::atan2(double{a}, double{b}));
    };
    // Near the poles (the x axis turned almost onto z) the z angle is not defined; it is taken as 0
    // and the whole turn about the other axes goes into x.
    if (double{d} > 0.016) {
        return {angle(m[1][2], m[2][2]), angle(-m[0][2], d), angle(m[0][1], m[0][0])};
    }
    return {angle(-m[2][1], m[1][1]), angle(-m[0][2], d), 0.0f};
}

Angles BindAngles(const Bone& bone) {
    using namespace engine;
    D3DXMATRIX pose;
    D3DXMatrixRotationYawPitchRoll(&pose, bone.BindRotation.y, bone.BindRotation.x,
                                   bone.BindRotation.z);
    pose.m[3][0] = bone.BindPosition.x;
    pose.m[3][1] = bone.BindPosition.y;
    pose.m[3][2] = bone.BindPosition.z;
    D3DXMATRIX inverse;
    // A rotation with a translation always has an inverse; only non-finite input has none, and
    // then the angles are not numbers either.
    if (!D3DXMatrixInverse(&inverse, nullptr, &pose)) {
        constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
        return {kNaN, kNaN, kNaN};
    }
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &inverse);
    return MatrixToAngles(QuaternionToMatrix({q.x, q.y, q.z, q.w}));
}

}  // namespace rigbridge
