// The glTF export's motion keys: the rotations against the SMD writer's angles over many keys, and
// the key maker's blocks against blocks made directly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "converter/export/MotionKeys.h"
#include "converter/maths/Rotation.h"
#include "ogf_writer/OgfWriter.h"

namespace {

using namespace rigbridge;

// Keys as a file holds them: 8 bytes each.
ogf::test::Buffer KeyBytes(const std::vector<std::array<std::int16_t, 4>>& keys) {
    ogf::test::ByteWriter w;
    for (const auto& k : keys) w.s16(k[0]).s16(k[1]).s16(k[2]).s16(k[3]);
    return w.take();
}

// The exported rotation of every key, taken back into the model's space, is the rotation of the
// angles the SMD writer writes for it: random keys of about unit length, turns about each axis up
// to and past a half turn, and keys on both sides of the branch near the poles, where the angles
// leave out the turn about z. The float work must stay far inside the export's 1e-5.
TEST(MotionKeys, RotationsAreThoseOfTheSmdAngles) {
    std::vector<std::array<std::int16_t, 4>> keys = {
        {0, 0, 0, 32767},  {32767, 0, 0, 0}, {0, 32767, 0, 0}, {0, 0, 32767, 0},
        {0, 0, 0, -32767}, {0, 0, 0, 0},     {1, 0, 0, 0},     {0, 0, -1, 0}};
    auto quantised = [](double x, double y, double z, double w) {
        const double n = std::sqrt(x * x + y * y + z * z + w * w);
        auto c = [n](double v) { return static_cast<std::int16_t>(std::lround(v / n * 32767)); };
        return std::array<std::int16_t, 4>{c(x), c(y), c(z), c(w)};
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 30000; ++i) {
        const double x = unit(random), y = unit(random), z = unit(random), w = unit(random);
        if (x * x + y * y + z * z + w * w > 0.01) keys.push_back(quantised(x, y, z, w));
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (double t = -3.3; t < 3.3; t += 0.01) {
            double q[3] = {0, 0, 0};
            q[axis] = std::sin(t);
            keys.push_back(quantised(q[0], q[1], q[2], std::cos(t)));
        }
    }
    // A quarter turn about y brings x onto z: the first row's length d goes through 0.016 there.
    for (double t = -0.03; t < 0.03; t += 0.0001) {
        const double h = (std::acos(-1.0) / 2 + t) / 2;
        keys.push_back(
            quantised(0.01 * unit(random), std::sin(h), 0.01 * unit(random), std::cos(h)));
    }
    const ogf::test::Buffer bytes = KeyBytes(keys);
    const ogf::RotationKeyView view{bytes, false};
    std::vector<float> out(4 * keys.size());
    ExportedRotations(view, 0, static_cast<std::uint32_t>(keys.size()), out.data());

    std::size_t nearPoles = 0;
    float worst = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const Matrix34 key = QuaternionToMatrix(view[static_cast<std::uint32_t>(k)]);
        const Matrix34 smd = QuaternionToMatrix(AnglesToQuaternion(MatrixToAngles(key)));
        const float* q = &out[4 * k];
        const Matrix34 exported = QuaternionToMatrix({-q[0], -q[1], q[2], q[3]});
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::fabs(exported[r][c] - smd[r][c]));
        }
        ASSERT_LT(worst, 2e-6f) << "key " << k << ": " << keys[k][0] << " " << keys[k][1] << " "
                                << keys[k][2] << " " << keys[k][3];
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 2e-6f) << k;
        nearPoles += std::hypot(key[0][0], key[0][1]) < 0.02f;
    }
    EXPECT_GT(nearPoles, 50u) << "keys on both sides of the branch near the poles";
}

// Random bones: translation keys of each size (or none), one rotation key or one per frame.
struct RandomMotions {
    std::vector<ogf::test::Buffer> bytes;
    std::vector<Motion> motions;

    RandomMotions(std::size_t count, std::size_t bones, std::uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> key(-32767, 32767);
        bytes.reserve(count * bones * 2);
        for (std::size_t m = 0; m < count; ++m) {
            Motion motion;
            motion.frameCount = 1 + static_cast<std::uint32_t>(random() % 300);
            for (std::size_t b = 0; b < bones; ++b) {
                BoneTrack track;
                track.rotations.single = random() % 4 == 0;
                ogf::test::ByteWriter r;
                for (std::uint32_t k = 0; k < (track.rotations.single ? 1 : motion.frameCount); ++k)
                    for (int c = 0; c < 4; ++c) r.s16(static_cast<std::int16_t>(key(random)));
                bytes.push_back(r.take());
                track.rotations.keys = bytes.back();
                track.translations.keySize = std::array<std::size_t, 3>{0, 3, 6}[random() % 3];
                ogf::test::ByteWriter t;
                for (std::size_t i = 0; i < motion.frameCount * track.translations.keySize; ++i)
                    t.u8(static_cast<std::uint8_t>(random()));
                bytes.push_back(t.take());
                track.translations.keys = bytes.back();
                track.translationBase = {0.5f, -0.25f, 2};
                if (track.translations.keySize > 0) track.translationScale = {0.01f, 0.02f, 0.03f};
                motion.bones.push_back(track);
            }
            motions.push_back(std::move(motion));
        }
    }
};

// A motion's block: per bone its translations through the frames, then per bone its rotations, as
// the SMD frames have them.
TEST(MotionKeys, BlocksHoldEachFramesTranslationAndRotation) {
    const RandomMotions random(3, 7, 9);
    for (const Motion& motion : random.motions) {
        std::vector<float> block(MotionKeyFloats(motion));
        FillMotionKeys(motion, block.data());
        const std::size_t frames = motion.frameCount, bones = motion.bones.size();
        for (std::size_t b = 0; b < bones; ++b) {
            const BoneTrack& track = motion.bones[b];
            for (std::uint32_t k = 0; k < frames; ++k) {
                const float* t = &block[3 * (b * frames + k)];
                const ogf::Vec3 v = track.Translation(k);
                ASSERT_EQ(t[0], v.x);
                ASSERT_EQ(t[1], v.y);
                ASSERT_EQ(t[2], -v.z);
                const float* r = &block[3 * bones * frames + 4 * (b * frames + k)];
                float expected[4];
                ExportedRotations(track.rotations, track.rotations.single ? 0 : k, 1, expected);
                ASSERT_EQ(std::memcmp(r, expected, sizeof expected), 0) << b << " " << k;
            }
        }
    }
}

// The maker's parts, whatever its buffers and threads and whether or not the writer takes them
// all, are the blocks made directly, one after the other.
TEST(MotionKeys, TheMakerGivesEveryBlockInOrder) {
    const RandomMotions random(12, 40, 3);
    std::vector<const Motion*> motions;
    std::vector<float> expected;
    for (const Motion& m : random.motions) {
        motions.push_back(&m);
        std::vector<float> block(MotionKeyFloats(m));
        FillMotionKeys(m, block.data());
        expected.insert(expected.end(), block.begin(), block.end());
    }
    const struct {
        std::size_t buffers;
        unsigned threads;
        bool all;
    } cases[] = {{2, 1, true},  {3, 1, true},  {8, 1, true}, {3, 3, true},
                 {40, 2, true}, {2, 2, false}, {8, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.buffers << " buffers, " << c.threads << " threads, all: " << c.all);
        MotionKeyMaker maker(motions, c.buffers, c.threads);
        std::vector<float> made;
        for (std::span<const float> part = maker.Next(); !part.empty(); part = maker.Next()) {
            ASSERT_LE(made.size() + part.size(), expected.size());
            EXPECT_EQ(std::memcmp(part.data(), expected.data() + made.size(), part.size_bytes()), 0)
                << "at float " << made.size();
            made.insert(made.end(), part.begin(), part.end());
            // The writer may stop early (its file could not be written).
            if (!c.all && made.size() > expected.size() / 3) break;
        }
        if (c.all) {
            EXPECT_EQ(made.size(), expected.size());
        }
    }
}

}  // namespace
