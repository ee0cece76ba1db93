// Models whose values would make a broken output, through the built rigbridge in each of its
// outputs: glTF refuses every one of them, SMD all but the bone index of a vertex's second, third
// or fourth link (which it never writes), OBJ (no skeleton) the broken geometry only. A refusal is
// exit code 1, one line naming the first offending value, and no output at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "converter/tests/Fixtures.h"
#include "converter/tests/RunConverter.h"

namespace {

using namespace rigbridge::testing;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// The small model of the fixtures (bones root > spine > head, one strip of two triangles on six
// vertices) with one change.
ModelSpec Changed(const std::function<void(ModelSpec&)>& change) {
    ModelSpec spec = SmallModel();
    change(spec);
    return spec;
}

std::function<void(ModelSpec&)> Format(std::uint32_t format,
                                       std::function<void(VertexSpec&)> vertex, std::size_t at) {
    return [=](ModelSpec& spec) {
        spec.meshes[0].format = format;
        vertex(spec.meshes[0].vertices[at]);
    };
}

// Translation keys of bone 1 in a motion "walk" of three frames: key 1 is 100 times the scale.
ModelSpec WithTranslationScale(float scale) {
    return Changed([scale](ModelSpec& spec) {
        spec.motions = {StillMotion("walk", 3)};
        spec.motions[0].bones[1] = {.flags = ogf::kKeySingleRotation | ogf::kKeyHasTranslation,
                                    .translations = {{0, 0, 0}, {100, 0, 0}, {0, 0, 0}},
                                    .scale = {scale, 0, 0}};
    });
}

TEST(BrokenValues, EveryOutputRefusesWithOneLineNamingTheFirstOffendingValue) {
    // Which outputs refuse the model.
    enum Refused : std::uint8_t {
        kAll,        // broken geometry
        kWithBones,  // the skeleton: SMD and glTF
        kEveryLink,  // a link after the first: glTF alone
    };
    const struct {
        const char* name;
        ModelSpec model;
        Refused refused;
        std::string what;
    } cases[] = {
        {"position nan", Changed([](ModelSpec& s) { s.meshes[0].vertices[1].position.x = kNan; }),
         kAll, "mesh 0 (head.dds), vertex 1: position x is nan"},
        {"position -inf", Changed([](ModelSpec& s) { s.meshes[0].vertices[4].position.z = -kInf; }),
         kAll, "mesh 0 (head.dds), vertex 4: position z is -inf"},
        {"normal inf", Changed([](ModelSpec& s) { s.meshes[0].vertices[2].normal.y = kInf; }), kAll,
         "mesh 0 (head.dds), vertex 2: normal y is inf"},
        {"texture u nan", Changed([](ModelSpec& s) { s.meshes[0].vertices[0].u = kNan; }), kAll,
         "mesh 0 (head.dds), vertex 0: texture coordinate u is nan"},
        {"texture v inf", Changed([](ModelSpec& s) { s.meshes[0].vertices[5].v = kInf; }), kAll,
         "mesh 0 (head.dds), vertex 5: texture coordinate v is inf"},
        {"the first of two", Changed([](ModelSpec& s) {
             s.meshes = {Strip(1), Strip(1, ogf::kVertexFormat2LinkMagic, "act\\body")};
             s.meshes[1].vertices[0].position.y = kNan;
             s.meshes[1].vertices[2].normal.x = kNan;
         }),
         kAll, "mesh 1 (body.dds), vertex 0: position y is nan"},
        {"bone index 1000",
         Changed(Format(
             ogf::kVertexFormat1LinkMagic, [](VertexSpec& v) { v.bones[0] = 1000; }, 3)),
         kWithBones,
         "mesh 0 (head.dds), vertex 3: bone index 1000 is outside the skeleton of 3 bones"},
        {"bone index 2^31",
         Changed(Format(
             ogf::kVertexFormat1LinkMagic,
             [](VertexSpec& v) { v.bones[0] = std::numeric_limits<std::int32_t>::min(); }, 0)),
         kWithBones,
         "mesh 0 (head.dds), vertex 0: bone index 2147483648 is outside the skeleton of 3 bones"},
        {"bone index 5 of the first of two links",
         Changed(Format(
             ogf::kVertexFormat2LinkMagic, [](VertexSpec& v) { v.bones[0] = 5; }, 4)),
         kWithBones,
         "mesh 0 (head.dds), vertex 4: bone index 5 of link 0 is outside the skeleton of 3 "
         "bones"},
        {"bone index -2 of a second link",
         Changed(Format(
             ogf::kVertexFormat2LinkMagic, [](VertexSpec& v) { v.bones[1] = -2; }, 1)),
         kEveryLink,
         "mesh 0 (head.dds), vertex 1: bone index -2 of link 1 is outside the skeleton of 3 "
         "bones"},
        {"bone index 3 of a fourth link",
         Changed(Format(
             ogf::kVertexFormat4Link, [](VertexSpec& v) { v.bones[3] = 3; }, 2)),
         kEveryLink,
         "mesh 0 (head.dds), vertex 2: bone index 3 of link 3 is outside the skeleton of 3 "
         "bones"},
        {"bind rotation nan", Changed([](ModelSpec& s) { s.bones[2].bindRotation.y = kNan; }),
         kWithBones, "bone 2 \"head\": bind rotation y is nan"},
        {"bind position inf", Changed([](ModelSpec& s) { s.bones[1].bindPosition.x = kInf; }),
         kWithBones, "bone 1 \"spine\": bind position x is inf"},
        {"own parent", Changed([](ModelSpec& s) { s.bones[1].parent = "spine"; }), kWithBones,
         "bone 1 \"spine\" is its own parent"},
        // A parent is the first bone of its name: the first "spine" names itself, though a
        // second one hangs on the root.
        {"own parent by a repeated name", Changed([](ModelSpec& s) {
             s.bones[1].parent = "spine";
             s.bones[2] = {"spine", "root", {}, {0, 2, 0}};
         }),
         kWithBones, "bone 1 \"spine\" is its own parent"},
        {"parents in a circle", Changed([](ModelSpec& s) {
             s.bones.push_back({"arm", "head", {}, {1, 2, 0}});
             s.bones[1].parent = "arm";
         }),
         kWithBones,
         "bone 1 \"spine\": its parents go round in a circle (\"spine\" > \"arm\" > \"head\" > "
         "\"spine\") and never reach the root bone"},
        {"bind positions beyond half the float range", Changed([](ModelSpec& s) {
             s.bones[1].bindPosition = {1e38f, 0, 0};
             s.bones[2].bindPosition = {1e38f, 0, 0};
         }),
         kWithBones,
         "bone 2 \"head\": its bind position lies more than half the range of a float from the "
         "root"},
        {"translation key inf", WithTranslationScale(1e37f), kWithBones,
         "motion \"walk\", bone 1 \"spine\", key 1: translation x is inf"},
        {"translation scale nan", WithTranslationScale(kNan), kWithBones,
         "motion \"walk\", bone 1 \"spine\", key 0: translation x is nan"},
        {"constant translation nan", Changed([](ModelSpec& s) {
             s.motions = {StillMotion("walk", 3)};
             s.motions[0].bones[2].base = {0, kNan, 0};
         }),
         kWithBones, "motion \"walk\", bone 2 \"head\": translation y is nan in every frame"},
    };
    for (const auto& c : cases) {
        const ogf::test::Buffer file = WriteModel(c.model);
        for (const char* output : {"smd", "glb", "obj"}) {
            SCOPED_TRACE(std::string(c.name) + " (" + output + ")");
            const std::string format = output;
            const bool refused = c.refused == kAll || (format == "glb") ||
                                 (format == "smd" && c.refused == kWithBones);
            {
                TempDir dir;
                SaveFile(dir.work() / "model.ogf", file);
                const Result r =
                    format == "smd"
                        ? RunIn(dir, {"model.ogf"})
                        : RunIn(dir, {"--" + std::string(format == "glb" ? "gltf" : "obj"),
                                      "out." + format, "model.ogf"});
                if (refused) {
                    EXPECT_EQ(r.code, 1);
                    EXPECT_EQ(r.out, "");
                    EXPECT_EQ(r.err, "rigbridge: model.ogf: " + c.what + "\n");
                    EXPECT_EQ(FilesIn(dir.work()), std::set<std::string>{"model.ogf"});
                } else {
                    EXPECT_EQ(r.code, 0) << r.err;
                    EXPECT_EQ(r.err, "");
                    const std::set<std::string> written =
                        format == "smd" ? std::set<std::string>{"model.ogf", "smd"}
                                        : std::set<std::string>{"model.ogf", "out.obj", "out.mtl"};
                    EXPECT_EQ(FilesIn(dir.work()), written);
                }
            }
            // A folder run holds each model to the same: a refusal in its report, no output.
            TempDir dir;
            SaveFile(dir.work() / "model.ogf", file);
            const std::string option = format == "glb" ? "--gltf-dir" : "--" + format + "-dir";
            const Result r = RunIn(dir, {option, "out", "model.ogf"});
            EXPECT_EQ(r.code, refused ? 1 : 0) << r.err;
            const std::string report = ReadText(dir.work() / "out" / "rigbridge-report.txt");
            EXPECT_EQ(report.find("\nmodel.ogf: " + c.what + "\n") != std::string::npos, refused)
                << report;
            // The report, and the model's output: a .glb, a folder of SMD files, or .obj and .mtl.
            const std::size_t written = refused ? 0 : format == "obj" ? 2 : 1;
            EXPECT_EQ(FilesIn(dir.work() / "out").size(), 1 + written) << report;
        }
    }
}

// Only what is written is held to it: a mesh with no triangle is written by no output, and the
// weights of a glTF skin are made whole from what the links hold.
TEST(BrokenValues, ValuesNoOutputWritesAreLeftAlone) {
    ModelSpec spec = SmallModel();
    spec.meshes.push_back(Strip(1, ogf::kVertexFormat2LinkMagic, "act\\empty"));
    spec.meshes[1].vertices[0].position.x = kNan;
    spec.meshes[1].indices.clear();
    spec.meshes[0].vertices[1].weights = std::array<float, 3>{kNan, 0, 0};
    for (const std::vector<std::string>& args : {std::vector<std::string>{"model.ogf"},
                                                 {"--gltf", "out.glb", "model.ogf"},
                                                 {"--obj", "out.obj", "model.ogf"}}) {
        SCOPED_TRACE(args.front());
        TempDir dir;
        SaveFile(dir.work() / "model.ogf", WriteModel(spec));
        const Result r = RunIn(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// A motion file's keys go into the glTF file as the model's do; the line names the motion file.
TEST(BrokenValues, AMotionFileWithABrokenKeyIsRefused) {
    TempDir dir;
    SaveFile(dir.work() / "model.ogf", WriteModel(SmallModel()));
    ModelSpec withMotion = WithTranslationScale(-1e37f);
    SaveFile(dir.work() / "walk.omf", WriteMotionFile(withMotion.motions, std::nullopt));
    const Result r = RunIn(dir, {"--gltf", "out.glb", "--omf", "walk.omf", "model.ogf"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "rigbridge: walk.omf: motion \"walk\", bone 1 \"spine\", key 1: translation x "
              "is -inf\n");
    EXPECT_EQ(FilesIn(dir.work()), (std::set<std::string>{"model.ogf", "walk.omf"}));
}

}  // namespace
