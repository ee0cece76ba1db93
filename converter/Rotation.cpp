#include "converter/Rotation.h"

#include <cmath>
#include <limits>

#include "converter/engine/D3dxMath.h"

namespace rigbridge {

Matrix34 QuaternionToMatrix(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix34 m{};
    m[0] = {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y, 0};
    m[1] = {2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, 0};
    m[2] = {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0};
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

Quaternion AnglesToQuaternion(const Angles& a) {
    // MatrixToAngles reads a matrix as the transpose of Rz(z) Ry(y) Rx(x): the quaternion is the
    // conjugate of qz qy qx, from the half angles.
    const double hx = 0.5 * double{a.x}, hy = 0.5 * double{a.y}, hz = 0.5 * double{a.z};
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    return {static_cast<float>(-(cz * cy * sx - sz * sy * cx)),
            static_cast<float>(-(cx * cz * sy + cy * sz * sx)),
            static_cast<float>(-(cx * cy * sz - cz * sy * sx)),
            static_cast<float>(cz * cy * cx + sz * sy * sx)};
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
