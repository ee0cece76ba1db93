// The poses of ogf/Motion.h against the converter's SMD files: a frame line holds the same numbers
// as PoseOf (read back, and as text), and a motion made of the bind pose leaves every bone where
// the reference skeleton puts it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "converter/maths/D3dxMath.h"
#include "converter/maths/Rotation.h"
#include "converter/model/ModelReader.h"
#include "converter/smd/SmdText.h"
#include "converter/smd/SmdWriters.h"
#include "converter/tests/Fixtures.h"
#include "ogf/Model.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace rigbridge;
using namespace rigbridge::testing;
namespace fs = std::filesystem;

using Line = std::array<double, 6>;  // translation x, y, z, angles x, y, z

struct Frame {
    Line numbers{};
    std::string text;  // the whole line with its line feed
};

// The skeleton frames of an SMD file: per time, per bone, its six numbers and its text.
std::map<std::uint32_t, std::map<int, Frame>> ReadFrames(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line != "skeleton") {
    }
    std::map<std::uint32_t, std::map<int, Frame>> frames;
    std::uint32_t time = 0;
    while (std::getline(in, line) && line != "end") {
        std::istringstream s(line);
        if (line.rfind("time ", 0) == 0) {
            s.ignore(5) >> time;
            continue;
        }
        int bone = -1;
        Frame f{.text = line + '\n'};
        Line& v = f.numbers;
        s >> bone >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
        frames[time][bone] = f;
    }
    return frames;
}

// Bone b of an eight-bone chain uses key flags b, with keys that change every frame.
ModelSpec EveryFlagsValue(std::uint32_t frames) {
    ModelSpec spec;
    spec.meshes = {Strip(1)};
    for (int b = 0; b < 8; ++b) {
        spec.bones.push_back({"b" + std::to_string(b),
                              b ? "b" + std::to_string(b - 1) : "",
                              {0.1f * b, -0.2f, 0.3f},
                              {0.5f, 1.0f * b, -0.25f}});
    }
    MotionSpec m{.name = "all", .frames = frames};
    for (std::uint8_t flags = 0; flags <= ogf::kKeyFlagsMax; ++flags) {
        BoneKeysSpec k{.flags = flags,
                       .rotations = {},
                       .scale = {0.013f, -0.021f, 0.0007f},
                       .base = {0.25f, -1.5f, 2.0f + flags}};
        for (std::uint32_t f = 0; f < frames; ++f) {
            const float a = 0.37f * static_cast<float>(f) + 0.5f * flags;
            k.rotations.push_back(QuantizeRotation(
                std::sin(a) * 0.6f, std::sin(a) * 0.8f * (flags % 2 ? -1 : 1), 0, std::cos(a)));
            const auto t = static_cast<std::int16_t>((f * 37 + flags * 11) % 255 - 127);
            k.translations.push_back({t, static_cast<std::int16_t>(-t), 100});
        }
        if (flags & ogf::kKeyTranslation16) k.translations.back() = {-30000, 12345, 32767};
        m.bones.push_back(std::move(k));
    }
    spec.motions = {m};
    return spec;
}

struct Folder {
    const kestrel::testing::ScratchFolder scratch{"rigbridge-pose"};
    const fs::path path = scratch.path();
};

TEST(Pose, EveryFrameLineHoldsThePoseOfThatFrame) {
    constexpr std::uint32_t kFrames = 9;
    const Buffer file = WriteModel(EveryFlagsValue(kFrames));
    const ConverterModel model = ReadModel(file, "m.ogf");
    const Folder out;
    WriteMotion(model, model.Motions.at(0), out.path / "all.smd");
    const auto frames = ReadFrames(out.path / "all.smd");
    ASSERT_EQ(frames.size(), kFrames);
    // The file holds six decimals.
    constexpr double kTolerance = 0.5e-6 + 1e-9;
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        ASSERT_EQ(frames.at(f).size(), 8u);
        for (int b = 0; b < 8; ++b) {
            SCOPED_TRACE("frame " + std::to_string(f) + ", bone " + std::to_string(b));
            const ogf::BonePose pose = ogf::PoseOf(model.Motions[0], b, f);
            const Angles a = MatrixToAngles(QuaternionToMatrix(pose.rotation));
            const Line expected = {
                pose.translation.x, pose.translation.y, pose.translation.z, a.x, a.y, a.z};
            const Frame& got = frames.at(f).at(b);
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(got.numbers[i], expected[i], kTolerance) << i;
            // Parts of a line that stay the same are formatted once; the line is still the one
            // line of the pose's numbers.
            EXPECT_EQ(got.text, NumberLineText(b, {pose.translation.x, pose.translation.y,
                                                   pose.translation.z, a.x, a.y, a.z}));
        }
    }
}

// A motion whose one frame is the bind pose (each bone's rotation as the key the reference file
// derives its angles from, its bind position as the translation) gives the bind pose's matrices.
TEST(Pose, AMotionOfTheBindPoseGivesTheBindMatrices) {
    ModelSpec spec = EveryFlagsValue(1);
    MotionSpec bind{.name = "bind", .frames = 1};
    for (const BoneSpec& b : spec.bones) {
        d3dx::D3DXMATRIX pose, inverse;
        d3dx::D3DXMatrixRotationYawPitchRoll(&pose, b.bindRotation.y, b.bindRotation.x,
                                             b.bindRotation.z);
        ASSERT_TRUE(d3dx::D3DXMatrixInverse(&inverse, nullptr, &pose));
        d3dx::D3DXQUATERNION q;
        d3dx::D3DXQuaternionRotationMatrix(&q, &inverse);
        bind.bones.push_back({.flags = ogf::kKeySingleRotation,
                              .rotations = {QuantizeRotation(q.x, q.y, q.z, q.w)},
                              .base = b.bindPosition});
    }
    spec.motions = {bind};
    const Buffer file = WriteModel(spec);
    const ogf::Model model = ogf::ReadModel(file, "m.ogf");
    const ogf::MotionSet set =
        ogf::ReadMotions(*model.motions, std::nullopt, model.bones.size(), "m.ogf");
    ASSERT_FALSE(set.damage) << *set.damage;
    const std::vector<ogf::Mat4> expected = ogf::BindPoseMatrices(model);
    const std::vector<ogf::Mat4> got = ogf::FramePoseMatrices(model, set.motions.at(0), 0);
    ASSERT_EQ(got.size(), 8u);
    for (std::size_t b = 0; b < got.size(); ++b) {
        for (int i = 0; i < 16; ++i) {
            // Keys hold 15 bits a component; the chain adds up eight bones' errors.
            EXPECT_NEAR(got[b][i], expected[b][i], 2e-3f) << "bone " << b << ", element " << i;
        }
    }
}

}  // namespace
