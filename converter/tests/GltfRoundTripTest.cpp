// OGF -> glTF (rigbridge --gltf) -> OGF (rigbridge --ogf) over every kind of model the writer
// makes, the bundled sample and the real files: the SMD files of the model written back hold the
// same skeleton (names, parents, bind pose), the same triangles (six decimals) and the same
// motions, frame by frame, within the keys' stored precision.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converter/tests/RunConverter.h"
#include "ogf/Model.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace rigbridge::testing;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Two SMD files line by line: words equal, numbers within `tolerance`. Texture lines are left out:
// a texture comes back as its file name alone, below the folder given. So is the first number of
// a triangle's corner, the vertex's main bone, which glTF has no place for when its link carries
// no weight (ExpectSameLinks compares the links that do).
void ExpectSameSmd(const fs::path& a, const fs::path& b, double tolerance) {
    const std::vector<std::string> la = Lines(a), lb = Lines(b);
    ASSERT_EQ(la.size(), lb.size()) << a.filename();
    int reported = 0;
    // In the triangles section each triangle is four lines: the texture, then three corners.
    std::size_t triangleLine = 0;
    bool triangles = false;
    for (std::size_t i = 0; i < la.size() && reported < 5; ++i) {
        if (la[i] == "end") triangles = false;
        const std::size_t role = triangles ? triangleLine++ % 4 : 4;
        if (la[i] == "triangles") triangles = true;
        if (role == 0) continue;
        std::istringstream wa(la[i]), wb(lb[i]);
        std::string x, y;
        bool same = true;
        if (role < 4) {
            wa >> x;
            wb >> y;
        }
        while (wa >> x) {
            if (!(wb >> y)) {
                same = false;
                break;
            }
            char* endX = nullptr;
            char* endY = nullptr;
            const double nx = std::strtod(x.c_str(), &endX), ny = std::strtod(y.c_str(), &endY);
            const bool numbers = *endX == '\0' && *endY == '\0' && !x.empty() && !y.empty();
            if (numbers ? std::fabs(nx - ny) > tolerance : x != y) same = false;
        }
        if (wb >> y) same = false;
        if (!same) {
            ADD_FAILURE() << a.filename() << " line " << i + 1 << ":\n  " << la[i] << "\n  "
                          << lb[i];
            ++reported;
        }
    }
}

std::vector<ogf::Vertex> Corners(const ogf::Visual& v) {
    std::vector<ogf::Vertex> corners;
    if (v.IsMesh()) {
        for (std::size_t i = 0; i < v.DrawIndexCount(); ++i) {
            corners.push_back(v.vertices[v.indices[v.FirstDrawIndex() + i]]);
        }
    }
    for (const ogf::Visual& c : v.children) {
        const std::vector<ogf::Vertex> more = Corners(c);
        corners.insert(corners.end(), more.begin(), more.end());
    }
    return corners;
}

// The links with weight of every triangle corner, bone by bone.
void ExpectSameLinks(const ogf::test::Buffer& a, const fs::path& b) {
    std::ifstream in(b, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const ogf::Model ma = ogf::ReadModel(ogf::Bytes(a.data(), a.size()));
    const ogf::Model mb =
        ogf::ReadModel(ogf::Bytes(reinterpret_cast<const std::byte*>(text.data()), text.size()));
    if (ma.bones.empty()) return;
    const std::vector<ogf::Vertex> ca = Corners(ma.root), cb = Corners(mb.root);
    ASSERT_EQ(ca.size(), cb.size());
    // A static mesh of a skeleton (drawn at the bind pose) comes back held by the root bone.
    auto links = [](const ogf::Vertex& v) {
        std::map<std::int32_t, float> out;
        if (v.links == 0) return std::map<std::int32_t, float>{{0, 1.0f}};
        for (std::uint32_t k = 0; k < v.links; ++k) {
            if (v.weights[k] > 1e-6f) out[v.bones[k]] += v.weights[k];
        }
        return out;
    };
    int reported = 0;
    for (std::size_t i = 0; i < ca.size() && reported < 5; ++i) {
        const auto la = links(ca[i]), lb = links(cb[i]);
        bool same = la.size() == lb.size();
        for (auto x = la.begin(), y = lb.begin(); same && x != la.end(); ++x, ++y) {
            same = x->first == y->first && std::fabs(x->second - y->second) < 1e-5f;
        }
        if (!same) {
            ADD_FAILURE() << "corner " << i << ": the links differ: bone " << la.begin()->first
                          << " / " << (lb.empty() ? -1 : lb.begin()->first) << ", " << la.size()
                          << " / " << lb.size() << " links";
            ++reported;
        }
    }
}

struct Case {
    std::string name;
    ogf::test::Buffer bytes;
};

std::vector<Case> Cases() {
    using ogf::test::Kind;
    std::vector<Case> cases;
    for (const Kind kind : {Kind::kStatic, Kind::kHierarchy, Kind::kProgressive, Kind::kSkeleton,
                            Kind::kShortOneLink, Kind::kRigid}) {
        cases.push_back({std::string(ogf::test::KindName(kind)), ogf::test::MakeKind(kind)});
    }
    cases.push_back({"sample", ogf::test::WriteModel(ogf::test::MakeSampleModel())});
    for (const char* real : {"gl", "pm_1_link", "pm_act", "st"}) {
        std::ifstream in(fs::path(REALDATA_DIR) / (std::string(real) + ".ogf"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ogf::test::Buffer bytes(text.size());
        std::memcpy(bytes.data(), text.data(), text.size());
        cases.push_back({real, std::move(bytes)});
    }
    return cases;
}

TEST(GltfRoundTrip, KeepsSkeletonTrianglesAndMotions) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempDir first, second;
        ogf::test::SaveFile(first.work() / "model.ogf", c.bytes);
        Result r = RunIn(first, {"--gltf", "model.glb", "model.ogf"});
        ASSERT_EQ(r.code, 0) << r.err;
        fs::copy_file(first.work() / "model.glb", second.work() / "model.glb");
        r = RunIn(second, {"--ogf", "model.ogf", "model.glb"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(RunIn(first, {"model.ogf"}).code, 0);
        r = RunIn(second, {"model.ogf"});
        ASSERT_EQ(r.code, 0) << r.err;
        ExpectSameLinks(c.bytes, second.work() / "model.ogf");
        const fs::path smdA = first.work() / "smd", smdB = second.work() / "smd";
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(smdA)) files.push_back(e.path().filename());
        std::size_t filesB = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(smdB)) ++filesB;
        EXPECT_EQ(files.size(), filesB);
        for (const std::string& f : files) {
            ASSERT_TRUE(fs::exists(smdB / f)) << f;
            // Positions keep their six decimals; motion keys come back within their quantisation
            // (rotations in steps of 1/32767, translations in steps of their range / 65535).
            ExpectSameSmd(smdA / f, smdB / f, f == "reference.smd" ? 1.01e-6 : 2e-3);
        }
    }
}

}  // namespace
