/*
 * Tests the D3DX-style matrix helpers: building a rotation from yaw, pitch and roll, inverting a
 * matrix, and taking a quaternion from a rotation matrix. Each test checks results through
 * `Transform`, by where points end up, rather than by comparing matrix entries one by one.
 * Quaternions are compared up to sign, since q and -q give the same turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "converter/maths/D3dxMath.h"

namespace {

using namespace rigbridge::d3dx;
// A quarter turn: its sine and cosine come out as 1 and 0 only up to float rounding, so the checks
// compare with a tolerance.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

struct V3 {
    float x, y, z;
};

// Row vector times matrix, with the fourth component 1.
V3 Transform(V3 v, const D3DXMATRIX& m) {
    // c(j) is column j of [x y z 1] times m, so row 3 adds a translation; for example, with
    // m.m[3][0] = 5 every x gains 5.
    auto c = [&](int j) { return v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + m.m[3][j]; };
    return {c(0), c(1), c(2)};
}

void ExpectNear(V3 got, V3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
    EXPECT_NEAR(got.z, want.z, 1e-6f);
}

TEST(D3dxMath, YawPitchRollTurnsRollThenPitchThenYaw) {
    struct Case {
        float yaw, pitch, roll;
        V3 in, out;
    };
    const Case cases[] = {
        {kHalfPi, 0, 0, {1, 0, 0}, {0, 0, -1}},  // yaw about y
        {kHalfPi, 0, 0, {0, 0, 1}, {1, 0, 0}},
        {0, kHalfPi, 0, {0, 1, 0}, {0, 0, 1}},  // pitch about x
        {0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},  // roll about z
        // x -roll-> y -pitch-> z -yaw-> x;  y -roll-> -x -pitch-> -x -yaw-> z
        {kHalfPi, kHalfPi, kHalfPi, {1, 0, 0}, {1, 0, 0}},
        {kHalfPi, kHalfPi, kHalfPi, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        D3DXMATRIX m;
        // The function returns its output pointer; ASSERT ends this case at once if it does not.
        ASSERT_EQ(D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll), &m);
        ExpectNear(Transform(c.in, m), c.out);
        // The last column stays 0 0 0 1, so the matrix stays affine.
        EXPECT_EQ(m.m[3][3], 1.0f);
        EXPECT_EQ(m.m[0][3], 0.0f);
    }
}

TEST(D3dxMath, InverseUndoesAPoseWithTranslation) {
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, 0.3f, -1.1f, 2.0f);
    m.m[3][0] = 5;
    m.m[3][1] = -2;
    m.m[3][2] = 0.5f;
    D3DXMATRIX inv;
    float det = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
    // A rotation has determinant 1, and the translation row does not change it.
    EXPECT_NEAR(det, 1.0f, 1e-5f);
    for (V3 v : {V3{1, 2, 3}, V3{-4, 0, 0.25f}}) ExpectNear(Transform(Transform(v, m), inv), v);
}

TEST(D3dxMath, SingularMatrixHasNoInverse) {
    D3DXMATRIX m{};  // all zero
    D3DXMATRIX inv{};
    // These are sentinel values, so the test sees that det is set to 0 and that out is left as it
    // was.
    inv.m[0][0] = 7;
    float det = 1;
    EXPECT_EQ(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(inv.m[0][0], 7.0f) << "out is left alone";
}

TEST(D3dxMath, QuaternionOfRotationsAboutEachAxis) {
    // Angles near pi make the trace negative and take the branch of each axis in turn.
    struct Case {
        float yaw, pitch, roll;
        D3DXQUATERNION q;
    };
    // The angle b = 3.0 is near pi, so the trace is 1 + 2cos 3, about -0.98, which is negative.
    const float a = 0.7f, b = 3.0f;
    const float sa = std::sin(a / 2), ca = std::cos(a / 2), sb = std::sin(b / 2),
                cb = std::cos(b / 2);
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0, 1}},   {0, a, 0, {sa, 0, 0, ca}},   {a, 0, 0, {0, sa, 0, ca}},
        {0, 0, a, {0, 0, sa, ca}}, {0, b, 0, {sb, 0, 0, cb}},   {b, 0, 0, {0, sb, 0, cb}},
        {0, 0, b, {0, 0, sb, cb}}, {0, -b, 0, {-sb, 0, 0, cb}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll);
        D3DXQUATERNION q;
        ASSERT_EQ(D3DXQuaternionRotationMatrix(&q, &m), &q);
        // q and -q are the same rotation.
        const float sign =
            (q.w * c.q.w + q.x * c.q.x + q.y * c.q.y + q.z * c.q.z) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * q.x, c.q.x, 1e-6f);
        EXPECT_NEAR(sign * q.y, c.q.y, 1e-6f);
        EXPECT_NEAR(sign * q.z, c.q.z, 1e-6f);
        EXPECT_NEAR(sign * q.w, c.q.w, 1e-6f);
    }
}

}  // namespace
