#include "converter/maths/Rotation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "converter/maths/D3dxMath.h"
#include "converter/maths/Sse2.h"

namespace rigbridge {

Matrix34 QuaternionToMatrix(const Quaternion& q) {
    const auto rows = ogf::RotationRows(q);
    Matrix34 m{};
    for (int r = 0; r < 3; ++r) m[r] = {rows[r][0], rows[r][1], rows[r][2], 0};
    return m;
}

namespace {

// atan(t), 0 <= t <= 1, as the cubic of its Taylor series at the nearest point c = k / 256, so
// |t - c| <= 1/512. The remainder, the fourth derivative at some s between c and t over 4! times
// (t - c)^4, is s (1 - s^2) / (1 + s^2)^4 (t - c)^4 with s <= 2t: below 2t (1/512)^4, which is
// under 4e-11 of atan(t) (at least t pi / 4). One division and a few products, where the library
// takes twice as long.
constexpr int kArcSteps = 256;

struct ArcPoint {
    double a0, a1, a2, a3;  // atan(c), then the derivatives at c over 1!, 2!, 3!
};

const std::array<ArcPoint, kArcSteps + 1> kArcPoints = [] {
    std::array<ArcPoint, kArcSteps + 1> points{};
    for (int k = 0; k <= kArcSteps; ++k) {
        const double c = static_cast<double>(k) / kArcSteps, q = 1 + c * c;
        points[static_cast<std::size_t>(k)] = {std::atan(c), 1 / q, -c / (q * q),
                                               (3 * c * c - 1) / (3 * q * q * q)};
    }
    return points;
}();

// How far from the arc tangent the value above may lie, relative to it: the remainder with room
// for the rounding of the steps and of the library's own double.
constexpr double kArcMargin = 1e-10;

float LibraryArcTangent(float y, float x) {
    return static_cast<float>(std::atan2(double{y}, double{x}));
}

// `yes` when `condition` holds, else `no`, without a branch.
double Select(bool condition, double yes, double no) {
    const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(condition);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(yes) & mask) |
                                 (std::bit_cast<std::uint64_t>(no) & ~mask));
}

// ArcTangent, made to be inlined where several are taken at once: their long chains of
// dependent operations then run side by side.
inline float FastArcTangent(float y, float x) {
    const float ay = std::fabs(y), ax = std::fabs(x);
    // Zeros, infinities, NaN (every comparison false) and values near the ends of the float range
    // go to the library, which has the rules for them.
    if (!(ay > 0x1p-100f && ax > 0x1p-100f && ay < 0x1p100f && ax < 0x1p100f)) {
        return LibraryArcTangent(y, x);
    }
    const double t = double{std::min(ay, ax)} / double{std::max(ay, ax)};
    const int k = static_cast<int>(t * kArcSteps + 0.5);
    const ArcPoint& p = kArcPoints[static_cast<std::size_t>(k)];
    const double d = t - static_cast<double>(k) / kArcSteps;
    double r = p.a0 + d * (p.a1 + d * (p.a2 + d * p.a3));
    // The quadrant is chosen by masks rather than branches: the signs of moving bones' angles
    // change unpredictably.
    r = Select(ay > ax, std::numbers::pi / 2 - r, r);
    r = Select(x < 0, std::numbers::pi - r, r);
    r = std::copysign(r, double{y});  // r > 0 here
    // When everything within the margin of r rounds to one float, the library's double, which is
    // within the margin too, rounds to that float. Otherwise (a few in a thousand) it decides.
    const auto f = static_cast<float>(r);
    const double margin = std::fabs(r) * kArcMargin;
    if (static_cast<float>(r - margin) != f || static_cast<float>(r + margin) != f) {
        return LibraryArcTangent(y, x);
    }
    return f;
}

#if KESTREL_SSE2
// FastArcTangent on two pairs at once in the two lanes of the processor's 128-bit registers: the
// same operations in the same order, so the same floats; a lane whose arguments are special or
// whose value lies near a rounding boundary is left to the library.
void ArcTangentPair(const float* y, const float* x, float* out) {
    auto load = [](const float* p) {
        double two = 0;
        std::memcpy(&two, p, sizeof two);
        return _mm_cvtps_pd(_mm_castpd_ps(_mm_set_sd(two)));
    };
    auto select = [](__m128d mask, __m128d yes, __m128d no) {
        return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
    };
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d yd = load(y), xd = load(x);
    const __m128d ay = _mm_andnot_pd(sign, yd), ax = _mm_andnot_pd(sign, xd);
    const __m128d low = _mm_set1_pd(0x1p-100), high = _mm_set1_pd(0x1p100);
    const __m128d ordinary = _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(ay, low), _mm_cmpgt_pd(ax, low)),
                                        _mm_and_pd(_mm_cmplt_pd(ay, high), _mm_cmplt_pd(ax, high)));
    // A special lane's quotient may be anything; 0 keeps its table index in range.
    const __m128d t = _mm_and_pd(ordinary, _mm_div_pd(_mm_min_pd(ay, ax), _mm_max_pd(ay, ax)));
    const __m128i k =
        _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(t, _mm_set1_pd(kArcSteps)), _mm_set1_pd(0.5)));
    const ArcPoint& p0 = kArcPoints[static_cast<std::size_t>(_mm_cvtsi128_si32(k))];
    const ArcPoint& p1 =
        kArcPoints[static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1)))];
    const __m128d a01a = _mm_loadu_pd(&p0.a0), a01b = _mm_loadu_pd(&p1.a0);
    const __m128d a23a = _mm_loadu_pd(&p0.a2), a23b = _mm_loadu_pd(&p1.a2);
    const __m128d a0 = _mm_unpacklo_pd(a01a, a01b), a1 = _mm_unpackhi_pd(a01a, a01b);
    const __m128d a2 = _mm_unpacklo_pd(a23a, a23b), a3 = _mm_unpackhi_pd(a23a, a23b);
    const __m128d d = _mm_sub_pd(t, _mm_div_pd(_mm_cvtepi32_pd(k), _mm_set1_pd(kArcSteps)));
    __m128d r = _mm_add_pd(
        a0, _mm_mul_pd(d, _mm_add_pd(a1, _mm_mul_pd(d, _mm_add_pd(a2, _mm_mul_pd(d, a3))))));
    r = select(_mm_cmpgt_pd(ay, ax), _mm_sub_pd(_mm_set1_pd(std::numbers::pi / 2), r), r);
    r = select(_mm_cmplt_pd(xd, _mm_setzero_pd()), _mm_sub_pd(_mm_set1_pd(std::numbers::pi), r), r);
    r = _mm_or_pd(_mm_andnot_pd(sign, r), _mm_and_pd(sign, yd));
    const __m128d margin = _mm_mul_pd(_mm_andnot_pd(sign, r), _mm_set1_pd(kArcMargin));
    const __m128 f = _mm_cvtpd_ps(r);
    const __m128 same = _mm_and_ps(_mm_cmpeq_ps(_mm_cvtpd_ps(_mm_sub_pd(r, margin)), f),
                                   _mm_cmpeq_ps(_mm_cvtpd_ps(_mm_add_pd(r, margin)), f));
    const int decided = _mm_movemask_pd(ordinary) & _mm_movemask_ps(same);
    const double both = _mm_cvtsd_f64(_mm_castps_pd(f));
    std::memcpy(out, &both, sizeof both);
    for (int i = 0; i < 2; ++i) {
        if (!(decided >> i & 1)) out[i] = LibraryArcTangent(y[i], x[i]);
    }
}
#endif

// The arguments (y, x) of the arc tangents of the angles about x, y and z that MatrixToAngles
// takes. Near the poles (the x axis turned almost onto z) the z angle is not defined; it is taken
// as 0 and the whole turn about the other axes goes into x.
struct AngleArguments {
    std::array<float, 3> y, x;
    bool pole = false;  // the z angle is 0; its arguments are not used
};

AngleArguments ArgumentsOf(const Matrix34& m) {
    const auto sum = static_cast<float>(double{m[0][0]} * m[0][0] + double{m[0][1]} * m[0][1]);
    const auto d = static_cast<float>(std::sqrt(double{sum}));
    if (double{d} > 0.016) return {{m[1][2], -m[0][2], m[0][1]}, {m[2][2], d, m[0][0]}, false};
    return {{-m[2][1], -m[0][2], m[0][1]}, {m[1][1], d, m[0][0]}, true};
}

}  // namespace

float ArcTangent(float y, float x) {
    return FastArcTangent(y, x);
}

void ArcTangents(const float* y, const float* x, float* out, std::size_t n) {
    std::size_t i = 0;
#if KESTREL_SSE2
    for (; i + 2 <= n; i += 2) ArcTangentPair(y + i, x + i, out + i);
#endif
    for (; i < n; ++i) out[i] = FastArcTangent(y[i], x[i]);
}

void KeysToAngles(std::span<const Quaternion> keys, std::span<Angles> out) {
    // The arguments of a run of keys are laid out side by side so that the arc tangents can be
    // taken several at once; the decisions are those of MatrixToAngles.
    constexpr std::size_t kRun = 128;
    std::array<float, 3 * kRun> y, x, a;
    std::array<bool, kRun> pole;
    for (std::size_t first = 0; first < keys.size(); first += kRun) {
        const std::size_t n = std::min(kRun, keys.size() - first);
        for (std::size_t i = 0; i < n; ++i) {
            const AngleArguments args = ArgumentsOf(QuaternionToMatrix(keys[first + i]));
            pole[i] = args.pole;
            for (std::size_t j = 0; j < 3; ++j) {
                y[j * n + i] = args.y[j];
                x[j * n + i] = args.x[j];
            }
        }
        ArcTangents(y.data(), x.data(), a.data(), 3 * n);
        for (std::size_t i = 0; i < n; ++i) {
            out[first + i] = {a[i], a[n + i], pole[i] ? 0.0f : a[2 * n + i]};
        }
    }
}

Angles MatrixToAngles(const Matrix34& m) {
    const AngleArguments a = ArgumentsOf(m);
    return {FastArcTangent(a.y[0], a.x[0]), FastArcTangent(a.y[1], a.x[1]),
            a.pole ? 0.0f : FastArcTangent(a.y[2], a.x[2])};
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
    const AngleArguments a = ArgumentsOf(m);
    return FromHalves(HalfOfAtan2(a.y[0], a.x[0]), HalfOfAtan2(a.y[1], a.x[1]),
                      a.pole ? Half{} : HalfOfAtan2(a.y[2], a.x[2]));
}

Angles BindAngles(const Bone& bone) {
    using namespace d3dx;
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
