/*
 * Transform helpers: 4x4 column-major matrices built from translation, rotation and scale, then
 * multiplied and inverted as affine maps. A matrix can be reduced to a rigid rotation and
 * translation, which are converted into the model's space with Z mirrored, and bind angles are
 * converted to and from key quaternions through ogf's matrices. Quaternions are {x, y, z, w}.
 */
#include "converter/import/GltfTransforms.h"

#include <algorithm>
#include <cmath>

namespace rigbridge::gltfin {

namespace {

// Column-major element column x 4 + row: the translation's x is element 12 (row 0, column 3).
double& At(Matrix& m, int row, int column) {
    return m[static_cast<std::size_t>(column * 4 + row)];
}
double At(const Matrix& m, int row, int column) {
    return m[static_cast<std::size_t>(column * 4 + row)];
}

// The unit quaternion of a rotation matrix given by rows (column vectors).
std::array<double, 4> QuaternionOf(const double r[3][3]) {
    // The branch follows the largest of the trace and the diagonal, keeping s away from zero. The
    // identity has trace 3, s = 4 and q = (0, 0, 0, 1).
    const double trace = r[0][0] + r[1][1] + r[2][2];
    std::array<double, 4> q;
    if (trace > 0) {
        const double s = 2 * std::sqrt(trace + 1);
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, s / 4};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = 2 * std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]);
        q = {s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] > r[2][2]) {
        const double s = 2 * std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]);
        q = {(r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        const double s = 2 * std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]);
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[1][0] - r[0][1]) / s};
    }
    return Normalised(q);
}

}  // namespace

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Gives a x b for column vectors, so b applies first, as in parent world x local.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += At(a, r, k) * At(b, k, c);
            At(out, r, c) = s;
        }
    }
    return out;
}

// The rotation is normalised first. Each rotation column is scaled by its scale, and the
// translation fills column 3, giving T x R x S.
Matrix FromTrs(const std::array<double, 3>& t, const std::array<double, 4>& rotation,
               const std::array<double, 3>& s) {
    const std::array<double, 4> q = Normalised(rotation);
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    Matrix m = Identity();
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) At(m, row, c) = r[row][c] * s[static_cast<std::size_t>(c)];
        At(m, row, 3) = t[static_cast<std::size_t>(row)];
    }
    return m;
}

// Only the upper-left 3 x 3 block counts.
double Determinant3(const Matrix& m) {
    return At(m, 0, 0) * (At(m, 1, 1) * At(m, 2, 2) - At(m, 1, 2) * At(m, 2, 1)) -
           At(m, 0, 1) * (At(m, 1, 0) * At(m, 2, 2) - At(m, 1, 2) * At(m, 2, 0)) +
           At(m, 0, 2) * (At(m, 1, 0) * At(m, 2, 1) - At(m, 1, 1) * At(m, 2, 0));
}

// Treats the bottom row as 0 0 0 1 without reading it. A determinant that is not finite, or below
// 1e-30 in size, gives no inverse. The linear part is the adjugate over the determinant, and the
// translation is minus that times the old translation.
std::optional<Matrix> InverseAffine(const Matrix& m) {
    const double det = Determinant3(m);
    if (!std::isfinite(det) || std::fabs(det) < 1e-30) return std::nullopt;
    Matrix out = Identity();
    auto cof = [&](int r0, int r1, int c0, int c1) {
        return At(m, r0, c0) * At(m, r1, c1) - At(m, r0, c1) * At(m, r1, c0);
    };
    At(out, 0, 0) = cof(1, 2, 1, 2) / det;
    At(out, 0, 1) = -cof(0, 2, 1, 2) / det;
    At(out, 0, 2) = cof(0, 1, 1, 2) / det;
    At(out, 1, 0) = -cof(1, 2, 0, 2) / det;
    At(out, 1, 1) = cof(0, 2, 0, 2) / det;
    At(out, 1, 2) = -cof(0, 1, 0, 2) / det;
    At(out, 2, 0) = cof(1, 2, 0, 1) / det;
    At(out, 2, 1) = -cof(0, 2, 0, 1) / det;
    At(out, 2, 2) = cof(0, 1, 0, 1) / det;
    for (int r = 0; r < 3; ++r) {
        At(out, r, 3) = -(At(out, r, 0) * At(m, 0, 3) + At(out, r, 1) * At(m, 1, 3) +
                          At(out, r, 2) * At(m, 2, 3));
    }
    return out;
}

// Transforms a point with w = 1; the bottom row is not read, and the result is rounded to float.
ogf::Vec3 TransformPoint(const Matrix& m, const ogf::Vec3& p) {
    const double v[3] = {p.x, p.y, p.z};
    double o[3];
    for (int r = 0; r < 3; ++r) {
        o[r] = At(m, r, 0) * v[0] + At(m, r, 1) * v[1] + At(m, r, 2) * v[2] + At(m, r, 3);
    }
    return {static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2])};
}

Rigid RigidPart(const Matrix& m) {
    // Gram-Schmidt on the columns: the scale and any shear go, a mirroring turns the third axis.
    double c[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 3; ++r) c[k][r] = At(m, r, k);
    }
    auto dot = [](const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    auto normalise = [&](double* a, const double* fallback) {
        const double n = std::sqrt(dot(a, a));
        // A column of zero length, or one that is not finite, is replaced by the fallback axis.
        if (!(n > 1e-30) || !std::isfinite(n)) {
            for (int i = 0; i < 3; ++i) a[i] = fallback[i];
        } else {
            for (int i = 0; i < 3; ++i) a[i] /= n;
        }
    };
    const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
    normalise(c[0], ex);
    const double d01 = dot(c[0], c[1]);
    for (int i = 0; i < 3; ++i) c[1][i] -= d01 * c[0][i];
    // The fallback avoids lying near the first axis: Y, unless the first axis is close to Y, then
    // X.
    normalise(c[1], std::fabs(c[0][1]) < 0.9 ? ey : ex);
    // A fallback axis need not be perpendicular to the first, so it is straightened once more.
    if (std::fabs(dot(c[0], c[1])) > 1e-6) {
        const double d = dot(c[0], c[1]);
        for (int i = 0; i < 3; ++i) c[1][i] -= d * c[0][i];
        normalise(c[1], ey);
    }
    // The third axis is the cross product of the first two, so the source's third column is not
    // used and the result always turns right-handed.
    c[2][0] = c[0][1] * c[1][2] - c[0][2] * c[1][1];
    c[2][1] = c[0][2] * c[1][0] - c[0][0] * c[1][2];
    c[2][2] = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    double rows[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) rows[r][k] = c[k][r];
    }
    Rigid out;
    out.rotation = QuaternionOf(rows);
    out.translation = {At(m, 0, 3), At(m, 1, 3), At(m, 2, 3)};
    return out;
}

Matrix FromRigid(const Rigid& r) {
    return FromTrs(r.translation, r.rotation, {1, 1, 1});
}

// Expresses b in a's frame as inverse(a) x b. With a at (1, 0, 0) and b at (3, 0, 0), both
// unrotated, the result is (2, 0, 0).
Rigid Relative(const Rigid& a, const Rigid& b) {
    const std::optional<Matrix> inverse = InverseAffine(FromRigid(a));
    return RigidPart(Multiply(inverse.value_or(Identity()), FromRigid(b)));
}

// Keeps the rotation consistent with ModelTranslation's Z flip by negating x and y while keeping z
// and w.
ogf::Quat ModelRotation(const std::array<double, 4>& r) {
    return {static_cast<float>(-r[0]), static_cast<float>(-r[1]), static_cast<float>(r[2]),
            static_cast<float>(r[3])};
}

ogf::Vec3 ModelTranslation(const std::array<double, 3>& t) {
    return {static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(-t[2])};
}

ogf::Vec3 BindAngles(const ogf::Quat& key) {
    // The bind rotation matrix is Rz Rx Ry for row vectors (ogf::BindRotationMatrix); the key's
    // matrix is ogf::RotationRows. Row 2 is (cos x sin y, -sin x, cos x cos y) and column 1 of
    // rows 0 and 1 (sin z cos x, cos z cos x).
    const auto m = ogf::RotationRows(key);
    // Rounding can push the element just past 1, which asin would turn into NaN, so it is clamped.
    const double sx = std::clamp(-double{m[2][1]}, -1.0, 1.0);
    const double x = std::asin(sx);
    double y = 0, z = 0;
    if (std::fabs(sx) < 0.9999999) {
        y = std::atan2(double{m[2][0]}, double{m[2][2]});
        z = std::atan2(double{m[0][1]}, double{m[1][1]});
    } else {
        // x is a quarter turn: only y - z (or y + z) is defined; z is taken as 0, and row 0 is
        // then (cos y, 0, -sin y).
        y = std::atan2(-double{m[0][2]}, double{m[0][0]});
    }
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Undoes BindAngles: ogf's bind matrix is read as rows at r x 4 + c, and its upper 3 x 3 becomes
// the key quaternion.
ogf::Quat BindKey(const ogf::Vec3& angles) {
    const ogf::Mat4 m = ogf::BindRotationMatrix(angles);
    double rows[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) rows[r][c] = m[static_cast<std::size_t>(r * 4 + c)];
    }
    const std::array<double, 4> q = QuaternionOf(rows);
    return {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
            static_cast<float>(q[3])};
}

std::array<double, 4> Normalised(const std::array<double, 4>& q) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A zero or non-finite quaternion becomes the identity rotation.
    if (!(n > 1e-30) || !std::isfinite(n)) return {0, 0, 0, 1};
    return {q[0] / n, q[1] / n, q[2] / n, q[3] / n};
}

// b is flipped to a's side of the sphere so the blend takes the short way. At t = 0.5 from the
// identity to a quarter turn about Z, the angle is 45 degrees and both weights are sin 22.5 / sin
// 45, about 0.541, giving an eighth turn.
std::array<double, 4> Slerp(const std::array<double, 4>& a, const std::array<double, 4>& b0,
                            double t) {
    std::array<double, 4> b = b0;
    double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (d < 0) {
        for (double& x : b) x = -x;
        d = -d;
    }
    double wa = 1 - t, wb = t;
    // Near-equal rotations use a linear blend, later normalised, because sin(angle) would be close
    // to zero.
    if (d < 0.9995) {
        const double angle = std::acos(std::min(d, 1.0));
        const double s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Normalised({wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2],
                       wa * a[3] + wb * b[3]});
}

}  // namespace rigbridge::gltfin
