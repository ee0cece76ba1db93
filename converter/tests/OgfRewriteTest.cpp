// Models read, turned into the writer's form and written again convert to the same SMD files as
// the originals; the bundled sample's arm is linked to the bone that waves it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converter/tests/RunConverter.h"
#include "ogf/FormFromModel.h"
#include "ogf/Model.h"
#include "ogf/ModelWriter.h"
#include "ogf/Motion.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace rigbridge::testing;

std::vector<std::byte> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) out[i] = static_cast<std::byte>(chars[i]);
    return out;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The SMD files of a model file, by name.
std::map<std::string, std::string> SmdOf(const std::vector<std::byte>& model) {
    TempDir dir;
    ogf::test::SaveFile(dir.work() / "model.ogf", model);
    const Result r = RunIn(dir, {"model.ogf"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir.work() / "smd")) {
        out[e.path().filename().string()] = ReadText(e.path());
    }
    return out;
}

// The same lines, word for word, except numbers that may differ by `tolerance`.
void ExpectSameSmd(const std::string& a, const std::string& b, double tolerance,
                   const std::string& what) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    std::size_t line = 0;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(ia, la));
        const bool moreB = static_cast<bool>(std::getline(ib, lb));
        ASSERT_EQ(moreA, moreB) << what << ": line counts differ at " << line;
        if (!moreA) return;
        ++line;
        if (la == lb) continue;
        const std::vector<std::string> wa = Words(la), wb = Words(lb);
        ASSERT_EQ(wa.size(), wb.size()) << what << ", line " << line << ": " << la << " / " << lb;
        for (std::size_t i = 0; i < wa.size(); ++i) {
            if (wa[i] == wb[i]) continue;
            char* endA = nullptr;
            char* endB = nullptr;
            const double da = std::strtod(wa[i].c_str(), &endA);
            const double db = std::strtod(wb[i].c_str(), &endB);
            ASSERT_TRUE(*endA == '\0' && *endB == '\0')
                << what << ", line " << line << ": " << la << " / " << lb;
            EXPECT_NEAR(da, db, tolerance)
                << what << ", line " << line << ": " << la << " / " << lb;
        }
    }
}

// A rewritten real model: same nodes, bind pose and triangles, to the SMD's six decimals.
TEST(OgfRewrite, RealModelsGiveTheSameSmd) {
    for (const char* name : {"st.ogf", "gl.ogf", "pm_1_link.ogf", "pm_act.ogf"}) {
        SCOPED_TRACE(name);
        const std::vector<std::byte> original = ReadBytes(fs::path(REALDATA_DIR) / name);
        const ogf::Model model = ogf::ReadModel(original, name);
        const std::vector<std::byte> rewritten = ogf::WriteOgf(ogf::FormFromModel(model));
        const auto before = SmdOf(original);
        const auto after = SmdOf(rewritten);
        ASSERT_EQ(before.size(), 1u);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.at("reference.smd"), before.at("reference.smd"));
    }
}

// The sample rewritten with its motions: the same reference, and motion frames within the keys'
// quantisation.
TEST(OgfRewrite, ModelWithMotionsGivesTheSameSmd) {
    const std::vector<std::byte> original = ogf::test::WriteModel(ogf::test::MakeSampleModel());
    const ogf::Model model = ogf::ReadModel(original);
    const ogf::MotionSet set =
        ogf::ReadMotions(*model.motions, model.motionParams, model.bones.size());
    const std::vector<std::byte> rewritten = ogf::WriteOgf(ogf::FormFromModel(model, set.motions));
    const auto before = SmdOf(original);
    const auto after = SmdOf(rewritten);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at("reference.smd"), before.at("reference.smd"));
    for (const char* motion : {"idle.smd", "wave.smd"}) {
        ExpectSameSmd(after.at(motion), before.at(motion), 2e-6, motion);
    }
}

// In the bundled sample's SMD every vertex of the arms (the only vertices between heights 1.35
// and 1.45) is linked to its arm's bone: arm_r (4) on the right (x < 0), arm_l (3) on the left.
TEST(OgfRewrite, SampleArmsAreLinkedToTheirBones) {
    const auto smd = SmdOf(ReadBytes(SAMPLE_MODEL));
    const std::string& reference = smd.at("reference.smd");
    std::istringstream in(reference.substr(reference.find("\ntriangles\n")));
    std::size_t right = 0, left = 0;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = Words(line);
        if (w.size() != 9) continue;
        const double x = std::stod(w[1]), y = std::stod(w[2]);
        if (y < 1.35 - 1e-6 || y > 1.45 + 1e-6) continue;
        if (x < 0) {
            ++right;
            EXPECT_EQ(w[0], "4") << line;
        } else {
            ++left;
            EXPECT_EQ(w[0], "3") << line;
        }
    }
    // Six faces of two triangles: 36 vertex lines an arm.
    EXPECT_EQ(right, 36u);
    EXPECT_EQ(left, 36u);
}

}  // namespace
