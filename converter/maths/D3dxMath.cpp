#include "converter/maths/D3dxMath.h"

#include <cmath>
#include <cstring>

#include "ogf/Motion.h"

namespace rigbridge::d3dx {

namespace {

// Determinant of the 3 x 3 matrix left when row r and column c are removed.
double Minor(const double a[4][4], int r, int c) {
    double s[3][3];
    for (int i = 0, si = 0; i < 4; ++i) {
        if (i == r) continue;
        for (int j = 0, sj = 0; j < 4; ++j) {
            if (j == c) continue;
            s[si][sj++] = a[i][j];
        }
        ++si;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
           s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

}  // namespace

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    // The bind rotation of the format's pose maths: roll, then pitch, then yaw, for row vectors.
    const ogf::Mat4 m = ogf::BindRotationMatrix({pitch, yaw, roll});
    std::memcpy(out->m, m.data(), sizeof out->m);
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* in) {
    // Adjugate over determinant, worked in double precision.
    double a[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) a[r][c] = in->m[r][c];
    }
    double cof[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) cof[r][c] = ((r + c) % 2 ? -1.0 : 1.0) * Minor(a, r, c);
    }
    double det = 0;
    for (int c = 0; c < 4; ++c) det += a[0][c] * cof[0][c];
    if (determinant) *determinant = static_cast<float>(det);
    if (det == 0 || !std::isfinite(det)) return nullptr;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out->m[r][c] = static_cast<float>(cof[c][r] / det);
    }
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* in) {
    // For row vectors the rotation of unit quaternion q has
    //   m12 - m21 = 4zw, m23 - m32 = 4xw, m31 - m13 = 4yw,
    //   m12 + m21 = 4xy, m23 + m32 = 4yz, m31 + m13 = 4xz,
    // and 1 + m11 + m22 + m33 = 4w^2, 1 + m11 - m22 - m33 = 4x^2 and so on. The largest of the four
    // squares is taken first so that the division is well conditioned.
    const auto& m = in->m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;  // 4w
        out->w = 0.25f * s;
        out->x = (m[1][2] - m[2][1]) / s;
        out->y = (m[2][0] - m[0][2]) / s;
        out->z = (m[0][1] - m[1][0]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;  // 4x
        out->x = 0.25f * s;
        out->y = (m[0][1] + m[1][0]) / s;
        out->z = (m[2][0] + m[0][2]) / s;
        out->w = (m[1][2] - m[2][1]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;  // 4y
        out->y = 0.25f * s;
        out->x = (m[0][1] + m[1][0]) / s;
        out->z = (m[1][2] + m[2][1]) / s;
        out->w = (m[2][0] - m[0][2]) / s;
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;  // 4z
        out->z = 0.25f * s;
        out->x = (m[2][0] + m[0][2]) / s;
        out->y = (m[1][2] + m[2][1]) / s;
        out->w = (m[0][1] - m[1][0]) / s;
    }
    return out;
}

}  // namespace rigbridge::d3dx
