/*
 * Builds a model with one long motion, converts that motion to SMD on one thread and then on 2, 3
 * and 8 threads, and checks that every run writes exactly the same text. SwingMotion supplies
 * three bones whose keys repeat with different periods: a single rotation key, keys with 16-bit
 * translations, and keys with 8-bit translations. ReadText reads a whole file as raw bytes so that
 * the comparison is exact.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter/model/ModelReader.h"
#include "converter/smd/SmdWriters.h"
#include "converter/tests/Fixtures.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace rigbridge;
using namespace rigbridge::testing;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A long motion whose keys come back (a swing, a held pose, a key seen once) on a bone of each
// kind: one rotation key, keys with 16-bit translations, keys with 8-bit translations.
MotionSpec SwingMotion(std::uint32_t frames) {
    MotionSpec m{.name = "swing", .frames = frames};
    m.bones.push_back({.flags = ogf::kKeySingleRotation, .rotations = {{100, -200, 300, 30000}}});
    BoneKeysSpec wide{
        .flags = static_cast<std::uint8_t>(ogf::kKeyHasTranslation | ogf::kKeyTranslation16),
        .scale = {0.25f, 0.5f, 0.125f},
        .base = {1, -2, 3}};
    BoneKeysSpec narrow{.flags = ogf::kKeyHasTranslation, .scale = {0.1f, 0.1f, 0.1f}};
    wide.rotations.clear();
    narrow.rotations.clear();
    for (std::uint32_t k = 0; k < frames; ++k) {
        // The wide bone's rotation repeats every 97 frames. The angle is sin(0.05·(k mod 97)),
        // which lies in [-1, 1], and it gives quaternion components (0.6a, 0.8a, 0, 1) before
        // quantising.
        const float angle = std::sin(0.05f * static_cast<float>(k % 97));
        wide.rotations.push_back(QuantizeRotation(0.6f * angle, 0.8f * angle, 0, 1));
        narrow.rotations.push_back(
            k % 500 < 250 ? kIdentityKey : RotationKey{static_cast<std::int16_t>(k), 0, 0, 32000});
        // v cycles through -105..105 every 211 frames: k = 0 gives -105 and k = 210 gives 105.
        const auto v = static_cast<std::int16_t>(static_cast<int>(k % 211) - 105);
        wide.translations.push_back({v, static_cast<std::int16_t>(-v), 7});
        narrow.translations.push_back({static_cast<std::int16_t>(v / 2), 3, -4});
    }
    m.bones.push_back(std::move(wide));
    m.bones.push_back(std::move(narrow));
    return m;
}

TEST(WriteMotion, FramesSpreadOverThreadsGiveTheSameText) {
    ModelSpec spec = SmallModel();
    // More frames than one block holds, so that several rounds of blocks are written.
    spec.motions = {SwingMotion(23'456)};
    const Buffer file = WriteModel(spec);
    const ConverterModel model = ReadModel(file, "m.ogf");
    ASSERT_EQ(model.Motions.size(), 1u);

    const kestrel::testing::ScratchFolder scratch("rigbridge-motion");
    const fs::path& folder = scratch.path();
    WriteMotion(model, model.Motions[0], folder / "one.smd", 1);
    const std::string once = ReadText(folder / "one.smd");
    // Frames are numbered from 0, so the last of 23456 frames is time 23455.
    EXPECT_NE(once.find("time 23455\n"), std::string::npos);
    EXPECT_EQ(once.substr(once.size() - 4), "end\n");
    for (unsigned threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        const fs::path path = folder / ("spread" + std::to_string(threads) + ".smd");
        WriteMotion(model, model.Motions[0], path, threads);
        // Comparing with == instead of EXPECT_EQ keeps gtest from printing both long texts when
        // they differ.
        EXPECT_TRUE(ReadText(path) == once) << "the text differs";
    }
}

}  // namespace
