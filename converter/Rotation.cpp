#include "converter/Rotation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "converter/engine/D3dxMath.h"

namespace rigbridge {

Matrix34 QuaternionToMatrix(const Quaternion& q) {
    const auto rows = ogf::RotationRows(q);
    Matrix34 m{};
    for (int r = 0; r < 3; ++r) m[r] = {rows[r][0], rows[r][1], rows[r][2], 0};
    return m;
}

namespace {

constexpr int kArcSteps = 16;  // table points c = k / 16, k = 0 .. 16

// atan(k / 16), from the library once.
const std::array<double, kArcSteps + 1>& ArcTable() {
    static const std::array<double, kArcSteps + 1> table = [] {
        std::array<double, kArcSteps + 1> t{};
        for (int k = 0; k <= kArcSteps; ++k) t[k] = std::atan(static_cast<double>(k) / kArcSteps);
        return t;
    }();
    return table;
}

}  // namespace

float ArcTangent(float y, float x) {
    const double ay = std::fabs(double{y}), ax = std::fabs(double{x});
    // Zeros, infinities, NaN (every comparison false) and values near the ends of the float range
    // go to the library, which has the rules for them.
    if (!(ay > 0x1p-100 && ax > 0x1p-100 && ay < 0x1p100 && ax < 0x1p100)) {
        return static_cast<float>(std::atan2(double{y}, double{x}));
    }
    const double lo = std::min(ay, ax), hi = std::max(ay, ax);
    // atan(lo / hi) = atan(c) + atan(u), u = (lo - c hi) / (hi + c lo), with c = k / 16 nearest
    // the ratio: |u| <= 1/32 + a little. c hi and c lo are exact (24 + 5 bits), and so are the
    // difference and the sum (their exponents are close), so u carries one rounding.
    const int k =
        static_cast<int>(static_cast<float>(lo) / static_cast<float>(hi) * kArcSteps + 0.5f);
    const double c = static_cast<double>(k) / kArcSteps;
    const double u = (lo - c * hi) / (hi + c * lo);
    const double u2 = u * u;
    // The series to u^11: the first term left out, u^13 / 13, is below 3e-21.
    const double series =
        u +
        u * u2 * (-1.0 / 3 + u2 * (1.0 / 5 + u2 * (-1.0 / 7 + u2 * (1.0 / 9 + u2 * (-1.0 / 11)))));
    double r = ArcTable()[static_cast<std::size_t>(k)] + series;
    if (ay > ax) r = std::numbers::pi / 2 - r;
    if (x < 0) r = std::numbers::pi - r;
    if (y < 0) r = -r;
    // r is within a few units of 1e-16 (relative) of the arc tangent, and so is the library's
    // double; when everything within 1e-12 of r rounds to one float, that float is theirs too.
    const auto f = static_cast<float>(r);
    const double margin = std::fabs(r) * 1e-12;
    if (static_cast<float>(r - margin) != f || static_cast<float>(r + margin) != f) {
        return static_cast<float>(std::atan2(double{y}, double{x}));
    }
    return f;
}

Angles MatrixToAngles(const Matrix34& m) {
    const auto sum = static_cast<float>(double{m[0][0]} * m[0][0] + double{m[0][1]} * m[0][1]);
    const auto d = static_cast<float>(std::sqrt(double{sum}));
    auto angle = [](float a, float b) { return ArcTangent(a, b); };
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
