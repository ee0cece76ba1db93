#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "converter/maths/Rotation.h"
#include "ogf_writer/OgfWriter.h"

namespace {

using namespace rigbridge;

TEST(Rotation, IdentityKeyDecodesToIdentityMatrix) {
    const ogf::test::Buffer key = ogf::test::ByteWriter().s16(0).s16(0).s16(0).s16(32767).take();
    const Quaternion q = RotationKeyView{key, true}[5];
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    const Matrix34 m = QuaternionToMatrix(q);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], r == c ? 1.0f : 0.0f) << r << c;
    }
}

TEST(Rotation, KeyComponentsAreDividedBy32767) {
    const ogf::test::Buffer keys = ogf::test::ByteWriter()
                                       .s16(1)
                                       .s16(2)
                                       .s16(3)
                                       .s16(4)
                                       .s16(-32767)
                                       .s16(16384)
                                       .s16(-1)
                                       .s16(0)
                                       .take();
    const Quaternion q = RotationKeyView{keys, false}[1];
    EXPECT_EQ(q.x, -1.0f);
    EXPECT_EQ(q.y, static_cast<float>(16384 / 32767.0));
    EXPECT_EQ(q.z, static_cast<float>(-1 / 32767.0));
    EXPECT_EQ(q.w, 0.0f);
}

TEST(Rotation, EveryKeyComponentIsTheDoubleQuotientRoundedToFloat) {
    // The SMD text depends on every bit of the decoded key: each int16 is checked, not a sample.
    ogf::test::ByteWriter writer;
    for (int v = -32768; v <= 32767; ++v) writer.s16(static_cast<std::int16_t>(v));
    const ogf::test::Buffer keys = writer.take();
    const RotationKeyView view{keys, false};
    int wrong = 0;
    for (std::uint32_t k = 0; k < 65536 / 4; ++k) {
        const Quaternion q = view[k];
        const float got[4] = {q.x, q.y, q.z, q.w};
        for (int c = 0; c < 4; ++c) {
            const int v = static_cast<int>(4 * k) + c - 32768;
            const auto want = static_cast<float>(v / 32767.0);
            if (std::memcmp(&got[c], &want, sizeof want) != 0 && ++wrong < 5) {
                ADD_FAILURE() << v << ": " << got[c] << " != " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Rotation, QuaternionToMatrixFollowsItsTable) {
    // Not normalised on purpose: the table's products must appear as they are.
    const Matrix34 m = QuaternionToMatrix({1, 2, 3, 4});
    const float want[3][3] = {
        {1 - 8 - 18, 4 - 24, 6 + 16}, {4 + 24, 1 - 2 - 18, 12 - 8}, {6 - 16, 12 + 8, 1 - 2 - 8}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m[r][c], want[r][c]) << r << c;
        EXPECT_EQ(m[r][3], 0.0f);
    }
}

TEST(Rotation, MatrixToAnglesSwitchesBranchAbove0016) {
    // m[0][0] = 0.016f: d is the float nearest 0.016 (0.0160000008), which is above the double
    // 0.016, so the first branch gives angle z = atan2(m01, m00) = 0 and x from m12, m22.
    Matrix34 first{};
    first[0] = {0.016f, 0, 0.5f, 0};
    first[1] = {0, 0.3f, 1, 0};
    first[2] = {0, 7, 1, 0};
    const Angles a = MatrixToAngles(first);
    EXPECT_EQ(a.x, static_cast<float>(std::atan2(1.0, 1.0)));
    EXPECT_EQ(a.y, static_cast<float>(std::atan2(-0.5, double{0.016f})));
    EXPECT_EQ(a.z, 0.0f);

    // Just below: the second branch takes x from m21, m11 and sets z to 0.
    Matrix34 second = first;
    second[0][0] = std::nextafter(0.016f, 0.0f);
    second[0][1] = 0;
    const Angles b = MatrixToAngles(second);
    EXPECT_EQ(b.x, static_cast<float>(std::atan2(-7.0, double{0.3f})));
    EXPECT_EQ(b.z, 0.0f);

    // With m00 = m01 = 0 the second branch gives z = 0 whatever else the matrix holds.
    Matrix34 pole{};
    pole[0][2] = -1;
    pole[1][1] = 1;
    pole[2][1] = 0.5f;
    const Angles c = MatrixToAngles(pole);
    EXPECT_EQ(c.z, 0.0f);
    EXPECT_EQ(c.y, static_cast<float>(std::atan2(1.0, 0.0)));
    EXPECT_EQ(c.x, static_cast<float>(std::atan2(-0.5, 1.0)));
}

TEST(Rotation, BindAnglesOfOneAxisAreThatAngle) {
    // The inverse of a turn about one axis, turned back into angles, gives the turn itself.
    const struct {
        ogf::Vec3 rotation;
    } cases[] = {{{0.4f, 0, 0}}, {{0, 0.4f, 0}}, {{0, 0, 0.4f}}, {{-1.2f, 0, 0}}, {{0, 0, 2.5f}}};
    for (const auto& c : cases) {
        Bone b;
        b.BindRotation = c.rotation;
        b.BindPosition = {3, -4, 5};
        const Angles a = BindAngles(b);
        EXPECT_NEAR(a.x, c.rotation.x, 1e-6f);
        EXPECT_NEAR(a.y, c.rotation.y, 1e-6f);
        EXPECT_NEAR(a.z, c.rotation.z, 1e-6f);
    }
}

TEST(Rotation, TranslationIsScaleTimesKeyPlusBase) {
    const ogf::test::Buffer keys = ogf::test::ByteWriter().u8(2).u8(0xFC).u8(0).take();  // 2, -4, 0
    BoneTrack t;
    t.translations = {keys, 3};
    t.translationScale = {0.5f, 0.5f, 0.5f};
    const ogf::Vec3 v = t.Translation(0);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 0.0f);

    BoneTrack still;  // no keys: (1, 1, 1) x 0 + base
    still.translationBase = {1, 2, 3};
    EXPECT_EQ(still.Translation(9).z, 3.0f);

    const ogf::test::Buffer wide = ogf::test::ByteWriter().s16(-300).s16(1000).s16(7).take();
    BoneTrack w;
    w.translations = {wide, 6};
    w.translationScale = {0.01f, 0.001f, 1};
    w.translationBase = {1, 0, 0};
    EXPECT_EQ(w.Translation(0).x, static_cast<float>(double{0.01f} * -300 + 1));
    EXPECT_EQ(w.Translation(0).y, static_cast<float>(double{0.001f} * 1000));
    EXPECT_EQ(w.Translation(0).z, 7.0f);
}

// ArcTangent must give the library's float in every case: the special values, the range of the
// matrix entries it is used on (with both signs, near the axes and the diagonals, near the poles
// where one argument is tiny), and random bit patterns of every exponent.
TEST(Rotation, ArcTangentIsTheLibrarysFloatBitForBit) {
    auto library = [](float y, float x) {
        return static_cast<float>(std::atan2(double{y}, double{x}));
    };
    // Every pair is also kept for the batch form, checked on all of them at the end.
    std::vector<float> ys, xs;
    auto check = [&](float y, float x) {
        ys.push_back(y);
        xs.push_back(x);
        const float got = ArcTangent(y, x), want = library(y, x);
        return std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want);
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float special[] = {0.0f,   -0.0f, 1.0f,   -1.0f,  kInf,   -kInf, kNaN, 1e-45f, -1e-45f,
                             1e-38f, 3e38f, -3e38f, 0.016f, 1e-30f, 1e30f, 0.5f, 2.0f};
    for (float y : special) {
        for (float x : special) ASSERT_TRUE(check(y, x)) << y << ", " << x;
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_int_distribution<int> tinyExponent(-60, 0);
    for (int i = 0; i < 400000; ++i) {
        const float y = entry(rng), x = entry(rng);
        ASSERT_TRUE(check(y, x)) << y << ", " << x;
        // Near the diagonals and the axes, and a tiny argument against an ordinary one.
        const float tiny = std::ldexp(entry(rng), tinyExponent(rng));
        ASSERT_TRUE(check(y, std::nextafter(y, x))) << y;
        ASSERT_TRUE(check(tiny, x)) << tiny << ", " << x;
        ASSERT_TRUE(check(y, tiny)) << y << ", " << tiny;
        const float a = std::bit_cast<float>(bits(rng)), b = std::bit_cast<float>(bits(rng));
        ASSERT_TRUE(check(a, b)) << a << ", " << b;
    }
    // The table points k / 256, the halfway points between them (farthest from both), and their
    // neighbours.
    for (int k = 0; k <= 512; ++k) {
        for (float x : {1.0f, -3.0f, 0.125f}) {
            const float y = x * static_cast<float>(k) / 512;
            for (float v : {y, std::nextafter(y, 0.0f), std::nextafter(y, 10.0f)}) {
                ASSERT_TRUE(check(v, x)) << v << ", " << x;
                ASSERT_TRUE(check(x, v)) << x << ", " << v;
            }
        }
    }
    EXPECT_GT(ys.size(), 2000000u);
    // An odd count leaves a last pair to the single form.
    ys.pop_back();
    xs.pop_back();
    std::vector<float> batch(ys.size());
    ArcTangents(ys.data(), xs.data(), batch.data(), ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const float want = library(ys[i], xs[i]);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(batch[i]), std::bit_cast<std::uint32_t>(want))
            << ys[i] << ", " << xs[i];
    }
}

// The batch form of the key's angles decides as MatrixToAngles does, bit for bit: keys as files
// hold them (not of unit length), zero and non-finite ones, and keys on both sides of the pole
// branch; the count is not a whole number of the runs the batch works in.
TEST(Rotation, KeysToAnglesIsMatrixToAnglesBitForBit) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> component(-32767, 32767);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<Quaternion> keys = {{0, 0, 0, 1},
                                    {0, 0, 0, 0},
                                    {kNaN, 0, 0, 1},
                                    {0, 0.7071f, 0, 0.7071f},
                                    {0, -0.7071f, 0, 0.7071f},
                                    {0.5f, 0.5f, 0.5f, 0.5f},
                                    {0.0f, 0.7071f, 0.001f, 0.7071f}};
    for (int i = 0; i < 1000; ++i) {
        keys.push_back({component(rng) / 32767.0f, component(rng) / 32767.0f,
                        component(rng) / 32767.0f, component(rng) / 32767.0f});
        // A turn of about a quarter about y: the x axis lands near z, around the branch.
        const float tilt = static_cast<float>(component(rng)) * 1e-6f;
        keys.push_back({tilt, 0.7071f + tilt, -tilt, 0.7071f});
    }
    std::vector<Angles> batch(keys.size());
    KeysToAngles(keys, batch);
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Angles want = MatrixToAngles(QuaternionToMatrix(keys[i]));
        ASSERT_EQ(bits(batch[i].x), bits(want.x)) << i;
        ASSERT_EQ(bits(batch[i].y), bits(want.y)) << i;
        ASSERT_EQ(bits(batch[i].z), bits(want.z)) << i;
    }
}

}  // namespace

namespace rigbridge {
namespace {

// The quaternion made from an SMD line's angles must give those angles back, for turns about
// every axis and mixed ones, on both sides of the branch near the poles.
TEST(Rotation, AnglesToQuaternionGivesTheAnglesBack) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    std::uniform_real_distribution<float> pitch(-1.5f, 1.5f);
    std::vector<Angles> cases = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.2f, 2.5f}};
    for (int i = 0; i < 200; ++i) cases.push_back({angle(random), pitch(random), angle(random)});
    for (const Angles& a : cases) {
        const Quaternion q = AnglesToQuaternion(a);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
        const Angles back = MatrixToAngles(QuaternionToMatrix(q));
        EXPECT_NEAR(back.x, a.x, 2e-5f) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(back.y, a.y, 2e-5f) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(back.z, a.z, 2e-5f) << a.x << " " << a.y << " " << a.z;
    }
}

}  // namespace
}  // namespace rigbridge

namespace rigbridge {
namespace {

// The fast way from a key's matrix to the quaternion of its SMD angles gives the roundabout way's
// rotation: random keys as stored (not of unit length), turns near and at a half turn about each
// axis, and keys on both sides of the branch near the poles.
TEST(Rotation, MatrixAnglesQuaternionIsTheQuaternionOfTheAngles) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> component(-32767, 32767);
    std::vector<Quaternion> keys = {{0, 0, 0, 1},
                                    {1, 0, 0, 0},
                                    {0, 1, 0, 0},
                                    {0, 0, 1, 0},
                                    {0, 0, 0, -1},
                                    {0.7071f, 0, 0, 0.7071f},
                                    {0, 0.7071f, 0, 0.7071f},
                                    {0, 0.7072f, 0, 0.7070f},
                                    {0, 0.7060f, 0, 0.7082f},
                                    {0.5f, 0.5f, 0.5f, 0.5f}};
    for (int i = 0; i < 20000; ++i) {
        Quaternion q{component(random) / 32767.0f, component(random) / 32767.0f,
                     component(random) / 32767.0f, component(random) / 32767.0f};
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (n < 0.1f) continue;
        // Keys as a file holds them: unit length to within the 16-bit rounding.
        auto quantise = [n](float v) { return std::round(v / n * 32767.0f) / 32767.0f; };
        keys.push_back({quantise(q.x), quantise(q.y), quantise(q.z), quantise(q.w)});
    }
    for (const Quaternion& key : keys) {
        const Matrix34 m = QuaternionToMatrix(key);
        const Quaternion slow = AnglesToQuaternion(MatrixToAngles(m));
        const Quaternion fast = MatrixAnglesQuaternion(m);
        const Matrix34 a = QuaternionToMatrix(slow), b = QuaternionToMatrix(fast);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(a[r][c], b[r][c], 2e-6f)
                    << key.x << " " << key.y << " " << key.z << " " << key.w;
            }
        }
        EXPECT_NEAR(fast.x * fast.x + fast.y * fast.y + fast.z * fast.z + fast.w * fast.w, 1.0f,
                    1e-6f);
    }
}

}  // namespace
}  // namespace rigbridge
