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

namespace {

// The sine and cosine of half an angle.
struct Half {
    double s = 0, c = 1;
};

Half HalfOf(double angle) {
    return {std::sin(0.5 * angle), std::cos(0.5 * angle)};
}

// Half of atan2(a, b), from a and b alone: cos(t/2) = sqrt((1 + cos t) / 2) and
// sin(t) = 2 sin(t/2) cos(t/2), taking the root of whichever of the two is far from 0.
Half HalfOfAtan2(double a, double b) {
    const double r = std::sqrt(a * a + b * b);
    if (!(r > 0)) return {};
    const double c = b / r, s = a / r;
    Half h;
    if (c > -0.5) {
        h.c = std::sqrt(0.5 * (1 + c));
        h.s = s / (2 * h.c);
    } else {
        // Near a half turn atan2 gives +pi or -pi by the sign of a (of a zero too).
        h.s = std::copysign(std::sqrt(0.5 * (1 - c)), a);
        h.c = s / (2 * h.s);
    }
    return h;
}

// MatrixToAngles reads a matrix as the transpose of Rz(z) Ry(y) Rx(x): the quaternion is the
// conjugate of qz qy qx.
Quaternion FromHalves(const Half& x, const Half& y, const Half& z) {
    return {static_cast<float>(-(z.c * y.c * x.s - z.s * y.s * x.c)),
            static_cast<float>(-(x.c * z.c * y.s + y.c * z.s * x.s)),
            static_cast<float>(-(x.c * y.c * z.s - z.c * y.s * x.s)),
            static_cast<float>(z.c * y.c * x.c + z.s * y.s * x.s)};
}

}  // namespace

Quaternion AnglesToQuaternion(const Angles& a) {
    return FromHalves(HalfOf(a.x), HalfOf(a.y), HalfOf(a.z));
}

Quaternion MatrixAnglesQuaternion(const Matrix34& m) {
    // The same decisions as MatrixToAngles, on the same float values.
    const auto sum = static_cast<float>(double{m[0][0]} * m[0][0] + double{m[0][1]} * m[0][1]);
    const auto d = static_cast<float>(std::sqrt(double{sum}));
    if (double{d} > 0.016) {
        return FromHalves(HalfOfAtan2(m[1][2], m[2][2]), HalfOfAtan2(-m[0][2], d),
                          HalfOfAtan2(m[0][1], m[0][0]));
    }
    return FromHalves(HalfOfAtan2(-m[2][1], m[1][1]), HalfOfAtan2(-m[0][2], d), Half{});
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
