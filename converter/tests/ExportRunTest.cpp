// Runs rigbridge --gltf and --obj over generated and real models and checks the files with the
// Khronos validator, an independent importer (assimp) and against the converter's own SMD output.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "converter/export/TinyGltf.h"
#include "converter/maths/Rotation.h"
#include "converter/model/ModelReader.h"
#include "converter/smd/SmdWriters.h"
#include "converter/tests/ExternalChecks.h"
#include "converter/tests/Fixtures.h"
#include "converter/tests/RandomModel.h"
#include "converter/tests/RunConverter.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Models.h"
#include "textures/testing/DdsBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace rigbridge;
using namespace rigbridge::testing;

constexpr float kTolerance = 1e-5f;

// What a model should come out as.
struct Expected {
    std::string name{};  // file stem in the corpus folder
    std::size_t meshes = 0, skinnedMeshes = 0, bones = 0, animations = 0, triangles = 0;
    bool compareWithSmd = false;  // generated here: every frame is checked against the SMD run
    // Motions from the model's .omf file (<name>.omf): the SMD run converts <name>_all.ogf, the
    // model with those motions after its own.
    bool withMotionFile = false;
};

Expected FromSpec(std::string name, const ModelSpec& spec) {
    Expected e{.name = std::move(name), .compareWithSmd = true};
    e.bones = spec.bones.size();
    for (const MeshSpec& m : spec.meshes) {
        ++e.meshes;
        if (m.format != ogf::kVertexFormatStatic) ++e.skinnedMeshes;
        e.triangles += m.indices.size() / 3;
    }
    for (const MotionSpec& m : spec.motions) e.animations += m.frames > 0 ? 1 : 0;
    return e;
}

Expected FromForm(std::string name, const ogf::ModelForm& form) {
    Expected e{.name = std::move(name), .compareWithSmd = true};
    e.bones = form.bones.size();
    e.meshes = form.meshes.size();
    e.skinnedMeshes = form.bones.empty() ? 0 : form.meshes.size();
    for (const ogf::FormMesh& m : form.meshes) e.triangles += m.indices.size() / 3;
    e.animations = form.motions.size();
    return e;
}

std::string NodeValidator() {
    return std::string(KESTREL_GLTF_CHECK_DIR) + "/validate.js";
}

tinygltf::Model LoadGlb(const fs::path& file) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string err, warn;
    EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, file.string())) << err;
    return model;
}

// The values of a float, uint16 or uint8 accessor, as floats, tightly packed.
std::vector<float> Values(const tinygltf::Model& m, int accessor) {
    const tinygltf::Accessor& a = m.accessors.at(static_cast<std::size_t>(accessor));
    const tinygltf::BufferView& v = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const unsigned char* data =
        m.buffers.at(static_cast<std::size_t>(v.buffer)).data.data() + v.byteOffset + a.byteOffset;
    const std::size_t n = a.count * static_cast<std::size_t>(tinygltf::GetNumComponentsInType(
                                        static_cast<std::uint32_t>(a.type)));
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            std::memcpy(&out[i], data + 4 * i, 4);
        } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t u;
            std::memcpy(&u, data + 2 * i, 2);
            out[i] = u;
        } else {
            out[i] = data[i];
        }
    }
    return out;
}

// The numbers of the lines of an SMD section ("time 3" or "triangles"), up to the next "time" or
// "end"; a material line in the triangles section becomes an empty row.
std::vector<std::vector<float>> SmdRows(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    std::vector<std::vector<float>> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside) {
            inside = line == start;
            continue;
        }
        if (line == "end" || line.starts_with("time ")) break;
        std::istringstream words(line);
        std::vector<float> row;
        for (float v; words >> v;) row.push_back(v);
        if (!words.eof()) row.clear();
        rows.push_back(row);
    }
    return rows;
}

// The rotation an SMD line's angles stand for, as a row-major 3x3 matrix.
Matrix34 AnglesMatrix(float x, float y, float z) {
    return QuaternionToMatrix(AnglesToQuaternion({x, y, z}));
}

// A glTF rotation taken back into the model's space.
Matrix34 UnmirroredMatrix(const float* q) {
    return QuaternionToMatrix({-q[0], -q[1], q[2], q[3]});
}

void ExpectSameMatrix(const Matrix34& a, const Matrix34& b, const std::string& where) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[r][c], b[r][c], kTolerance) << where;
    }
}

void ExpectSmdLine(const std::vector<float>& smd, const float* t, const float* q,
                   const std::string& where) {
    ASSERT_EQ(smd.size(), 7u) << where;
    EXPECT_NEAR(t[0], smd[1], kTolerance) << where;
    EXPECT_NEAR(t[1], smd[2], kTolerance) << where;
    EXPECT_NEAR(-t[2], smd[3], kTolerance) << where;
    ExpectSameMatrix(UnmirroredMatrix(q), AnglesMatrix(smd[4], smd[5], smd[6]), where);
}

// Every model of the corpus exported once, to glTF, OBJ and SMD, in one folder.
class ExportCorpus : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        expected_ = new std::vector<Expected>;
        auto add = [](const Buffer& file, Expected e) {
            SaveFile(dir_->work() / (e.name + ".ogf"), file);
            expected_->push_back(std::move(e));
        };
        add(WriteModel(ogf::test::MakeSampleModel()),
            FromForm("sample", ogf::test::MakeSampleModel()));
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            const ModelSpec spec = RandomModel(seed);
            add(WriteModel(spec), FromSpec("random" + std::to_string(seed), spec));
        }
        // Random models whose later motions (all of them, for some) come from an .omf file.
        for (std::uint32_t seed = 21; seed <= 26; ++seed) {
            ModelSpec spec = RandomModel(seed);
            if (spec.motions.empty()) spec.motions = {StillMotion("still", 3, spec.bones.size())};
            const std::string name = "omf" + std::to_string(seed);
            SaveFile(dir_->work() / (name + "_all.ogf"), WriteModel(spec));
            Expected e = FromSpec(name, spec);
            e.withMotionFile = true;
            ModelSpec own = spec;
            own.motions.resize(seed % 2 == 0 ? 0 : spec.motions.size() / 2);
            const std::vector<MotionSpec> rest(spec.motions.begin() + own.motions.size(),
                                               spec.motions.end());
            SaveFile(dir_->work() / (name + ".omf"), WriteMotionFile(rest, std::nullopt));
            add(WriteModel(own), e);
        }
        // The real files: three bones, skinned meshes, no motions.
        const std::pair<const char*, std::size_t> real[] = {
            {"st", 1}, {"pm_1_link", 1}, {"pm_act", 2}, {"gl", 1}};
        for (const auto& [name, meshes] : real) {
            fs::copy_file(fs::path(REALDATA_DIR) / (std::string(name) + ".ogf"),
                          dir_->work() / (std::string(name) + ".ogf"));
            expected_->push_back({.name = name,
                                  .meshes = meshes,
                                  .skinnedMeshes = meshes,
                                  .bones = 3,
                                  .triangles = 44});
        }
        // The kinds that hold geometry: meshes, skinned meshes, bones, motions, triangles.
        const struct {
            Kind kind;
            Expected e;
        } kinds[] = {
            {Kind::kStatic, {.meshes = 1, .triangles = 2}},
            {Kind::kHierarchy, {.meshes = 5, .triangles = 10}},
            {Kind::kProgressive, {.meshes = 1, .triangles = 2}},
            {Kind::kProgressiveOld, {.meshes = 1, .triangles = 2}},
            {Kind::kSkeleton, {.meshes = 7, .skinnedMeshes = 7, .bones = 5, .triangles = 14}},
            {Kind::kReordered, {.meshes = 7, .skinnedMeshes = 7, .bones = 5, .triangles = 14}},
            {Kind::kShortOneLink, {.meshes = 1, .skinnedMeshes = 1, .bones = 2, .triangles = 2}},
            {Kind::kRigid, {.meshes = 2, .bones = 3, .triangles = 4}},
            // Version 3, bones without a bind pose: the meshes without a skin.
            {Kind::kVersion3, {.meshes = 1, .triangles = 2}},
        };
        for (const auto& k : kinds) {
            Expected e = k.e;
            e.name = "kind_" + std::string(KindName(k.kind));
            // As many animations as the SMD run writes motion files.
            const Buffer file = MakeKind(k.kind);
            std::vector<ogf::Warning> warnings;
            for (const Motion& motion :
                 ToConverterModel(ogf::ReadModel(file), "model", "model", ogf::Use::kGltf, warnings)
                     .Motions) {
                e.animations += motion.frameCount > 0 ? 1 : 0;
            }
            add(file, e);
        }
        for (const Expected& e : *expected_) {
            const std::string ogf = e.name + ".ogf";
            std::vector<std::string> gltf = {"--gltf", e.name + ".glb", ogf};
            if (e.withMotionFile) gltf.insert(gltf.begin(), {"--omf", e.name + ".omf"});
            results_[e.name + ".glb"] = RunIn(*dir_, gltf);
            results_[e.name + ".obj"] = RunIn(*dir_, {"--obj", e.name + ".obj", ogf});
            if (e.compareWithSmd) {
                fs::create_directories(dir_->work() / "smd" / e.name);
                const std::string smdModel = e.withMotionFile ? e.name + "_all.ogf" : ogf;
                const std::string cmd = "cd " + Quote((dir_->work() / "smd" / e.name).string()) +
                                        " && " + Quote(RIGBRIDGE_EXE) + " ../../" +
                                        Quote(smdModel) + " >/dev/null 2>&1";
                EXPECT_EQ(std::system(cmd.c_str()), 0) << e.name;
            }
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete expected_;
        results_.clear();
    }

    // The checks over the corpus: one test runs them all, so the corpus is made once.
    static void EveryExportSucceedsQuietly();
    static void TheValidatorReportsNoErrorAndNoWarning();
    static void AssimpReadsTheSameMeshesBonesAnimationsAndTriangles();
    static void BonesInEveryFrameEqualTheSmdFrames();
    static void TrianglesEqualTheSmdTrianglesMirrored();
    static void TrianglesFaceTheirVertexNormals();

    static TempDir* dir_;
    static std::vector<Expected>* expected_;
    static std::map<std::string, Result> results_;
};

TempDir* ExportCorpus::dir_ = nullptr;
std::vector<Expected>* ExportCorpus::expected_ = nullptr;
std::map<std::string, Result> ExportCorpus::results_;

void ExportCorpus::EveryExportSucceedsQuietly() {
    for (const auto& [file, r] : results_) {
        EXPECT_EQ(r.code, 0) << file << ": " << r.err;
        // The early build's model has bones without a bind pose: its glTF says it has no skin.
        if (file == "kind_version3.glb") {
            EXPECT_TRUE(r.err.starts_with("warning: ")) << r.err;
            continue;
        }
        EXPECT_EQ(r.out + r.err, "") << file;
    }
}

void ExportCorpus::TheValidatorReportsNoErrorAndNoWarning() {
    ASSERT_TRUE(ValidatorInstalled())
        << "the glTF validator is not installed in " << KESTREL_GLTF_CHECK_DIR
        << "/node_modules: run scripts/deps.sh";
    std::string cmd = "node " + Quote(NodeValidator());
    for (const Expected& e : *expected_)
        cmd += " " + Quote((dir_->work() / (e.name + ".glb")).string());
    cmd += " >" + Quote((dir_->root() / "validator").string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string report = ReadText(dir_->root() / "validator");
    EXPECT_EQ(status, 0) << report;
    // One line per file, each "0 0 FILE": the validator did look at every file.
    for (const Expected& e : *expected_) {
        EXPECT_NE(report.find("0 0 " + (dir_->work() / (e.name + ".glb")).string() + "\n"),
                  std::string::npos)
            << e.name << "\n"
            << report;
    }
}

void ExportCorpus::AssimpReadsTheSameMeshesBonesAnimationsAndTriangles() {
    for (const Expected& e : *expected_) {
        SCOPED_TRACE(e.name);
        auto glb = AssimpCounts(*dir_, dir_->work() / (e.name + ".glb"));
        ASSERT_FALSE(glb.empty()) << "assimp cannot read " << e.name << ".glb";
        EXPECT_EQ(glb["Meshes"], e.meshes);
        // assimp counts a skin's joints once per mesh that uses them.
        EXPECT_EQ(glb["Bones"], e.skinnedMeshes * e.bones);
        EXPECT_EQ(glb["Animations"], e.animations);
        EXPECT_EQ(glb["Faces"], e.triangles);
        auto obj = AssimpCounts(*dir_, dir_->work() / (e.name + ".obj"));
        ASSERT_FALSE(obj.empty()) << "assimp cannot read " << e.name << ".obj";
        EXPECT_EQ(obj["Faces"], e.triangles);
        EXPECT_EQ(obj["Meshes"], e.meshes);
    }
}

// Every bone in every frame of every animation, and the bind pose, against the SMD files of the
// same model: the glTF numbers mirrored back are the SMD numbers.
void ExportCorpus::BonesInEveryFrameEqualTheSmdFrames() {
    std::size_t framesCompared = 0;
    for (const Expected& e : *expected_) {
        if (!e.compareWithSmd) continue;
        SCOPED_TRACE(e.name);
        const tinygltf::Model m = LoadGlb(dir_->work() / (e.name + ".glb"));
        const fs::path smd = dir_->work() / "smd" / e.name / "smd";
        const std::string reference = ReadText(smd / "reference.smd");
        const auto bind = SmdRows(reference, "time 0");
        ASSERT_EQ(bind.size(), e.bones);
        for (std::size_t b = 0; b < e.bones; ++b) {
            const tinygltf::Node& node = m.nodes.at(b);
            const std::vector<float> t(node.translation.begin(), node.translation.end());
            const std::vector<float> q(node.rotation.begin(), node.rotation.end());
            ExpectSmdLine(bind[b], t.data(), q.data(), "bind pose, bone " + std::to_string(b));
        }

        // The skin's inverse bind matrices undo the bones' bind pose: the node tree's world
        // matrices times them give the identity.
        if (!m.skins.empty()) {
            const std::vector<float> inverse = Values(m, m.skins[0].inverseBindMatrices);
            ASSERT_EQ(inverse.size(), 16 * e.bones);
            std::vector<int> parent(m.nodes.size(), -1);
            for (std::size_t n = 0; n < m.nodes.size(); ++n) {
                for (int c : m.nodes[n].children)
                    parent[static_cast<std::size_t>(c)] = static_cast<int>(n);
            }
            for (std::size_t b = 0; b < e.bones; ++b) {
                // world = parent's world x local, as row-major 3x4 (rotation | translation).
                std::array<double, 12> world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
                for (int n = static_cast<int>(b); n >= 0; n = parent[static_cast<std::size_t>(n)]) {
                    const tinygltf::Node& node = m.nodes[static_cast<std::size_t>(n)];
                    const Matrix34 r = QuaternionToMatrix({static_cast<float>(node.rotation[0]),
                                                           static_cast<float>(node.rotation[1]),
                                                           static_cast<float>(node.rotation[2]),
                                                           static_cast<float>(node.rotation[3])});
                    std::array<double, 12> next{};
                    for (int i = 0; i < 3; ++i) {
                        for (int j = 0; j < 4; ++j) {
                            double v = j == 3 ? node.translation[static_cast<std::size_t>(i)] : 0;
                            for (int k = 0; k < 3; ++k)
                                v += r[i][k] * world[static_cast<std::size_t>(4 * k + j)];
                            next[static_cast<std::size_t>(4 * i + j)] = v;
                        }
                    }
                    world = next;
                }
                const float* ibm = &inverse[16 * b];  // column-major
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 4; ++j) {
                        double v = 0;
                        for (int k = 0; k < 3; ++k)
                            v += world[static_cast<std::size_t>(4 * i + k)] * ibm[4 * j + k];
                        v += j == 3 ? world[static_cast<std::size_t>(4 * i + 3)] : 0;
                        EXPECT_NEAR(v, i == j ? 1.0 : 0.0, 1e-4)
                            << "bone " << b << " (" << i << ", " << j << ")";
                    }
                }
            }
        }

        ASSERT_EQ(m.animations.size(), e.animations);
        std::vector<Motion> names;
        for (const tinygltf::Animation& a : m.animations) {
            names.emplace_back();
            names.back().name = a.name;
        }
        const std::vector<std::string> files = MotionFileNames(names);
        for (std::size_t i = 0; i < m.animations.size(); ++i) {
            const tinygltf::Animation& a = m.animations[i];
            const std::string text = ReadText(smd / (files[i] + ".smd"));
            ASSERT_EQ(a.channels.size(), 2 * e.bones);
            for (const tinygltf::AnimationChannel& c : a.channels) {
                const tinygltf::AnimationSampler& s =
                    a.samplers.at(static_cast<std::size_t>(c.sampler));
                const std::vector<float> times = Values(m, s.input);
                const std::vector<float> values = Values(m, s.output);
                const bool rotation = c.target_path == "rotation";
                ASSERT_EQ(values.size(), times.size() * (rotation ? 4 : 3));
                for (std::size_t k = 0; k < times.size(); ++k) {
                    EXPECT_NEAR(times[k], static_cast<float>(k) / 30.0f, 1e-6f);
                    const auto rows = SmdRows(text, "time " + std::to_string(k));
                    const std::vector<float>& row =
                        rows.at(static_cast<std::size_t>(c.target_node));
                    const std::string where = a.name + " frame " + std::to_string(k) + " bone " +
                                              std::to_string(c.target_node) + " " + c.target_path;
                    ASSERT_EQ(row.size(), 7u) << where;
                    if (rotation) {
                        ExpectSameMatrix(UnmirroredMatrix(&values[4 * k]),
                                         AnglesMatrix(row[4], row[5], row[6]), where);
                    } else {
                        EXPECT_NEAR(values[3 * k], row[1], kTolerance) << where;
                        EXPECT_NEAR(values[3 * k + 1], row[2], kTolerance) << where;
                        EXPECT_NEAR(-values[3 * k + 2], row[3], kTolerance) << where;
                        ++framesCompared;
                    }
                }
            }
        }
    }
    EXPECT_GT(framesCompared, 1000u) << "the random models should hold motions";
}

// Each triangle of each mesh against the SMD triangles: positions and normals mirrored, texture
// coordinates as stored (SMD negates v), the corners in reverse order; the weights sum to 1.
void ExportCorpus::TrianglesEqualTheSmdTrianglesMirrored() {
    for (const Expected& e : *expected_) {
        if (!e.compareWithSmd) continue;
        SCOPED_TRACE(e.name);
        const tinygltf::Model m = LoadGlb(dir_->work() / (e.name + ".glb"));
        const auto smd =
            SmdRows(ReadText(dir_->work() / "smd" / e.name / "smd" / "reference.smd"), "triangles");
        std::size_t row = 0;
        for (const tinygltf::Mesh& mesh : m.meshes) {
            ASSERT_EQ(mesh.primitives.size(), 1u);
            const tinygltf::Primitive& p = mesh.primitives[0];
            const std::vector<float> pos = Values(m, p.attributes.at("POSITION"));
            const std::vector<float> nor = Values(m, p.attributes.at("NORMAL"));
            const std::vector<float> uv = Values(m, p.attributes.at("TEXCOORD_0"));
            const std::vector<float> idx = Values(m, p.indices);
            if (p.attributes.count("WEIGHTS_0")) {
                const std::vector<float> w = Values(m, p.attributes.at("WEIGHTS_0"));
                for (std::size_t v = 0; v < w.size(); v += 4) {
                    EXPECT_NEAR(w[v] + w[v + 1] + w[v + 2] + w[v + 3], 1.0f, 1e-6f);
                }
            }
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                ASSERT_LT(row + 3, smd.size() + 1);
                EXPECT_TRUE(smd[row].empty()) << "a material line starts each triangle";
                const std::size_t corners[3] = {static_cast<std::size_t>(idx[t]),
                                                static_cast<std::size_t>(idx[t + 2]),
                                                static_cast<std::size_t>(idx[t + 1])};
                for (int c = 0; c < 3; ++c) {
                    const std::vector<float>& s = smd[row + 1 + static_cast<std::size_t>(c)];
                    ASSERT_EQ(s.size(), 9u);
                    const std::size_t v = corners[c];
                    EXPECT_NEAR(pos[3 * v], s[1], kTolerance);
                    EXPECT_NEAR(pos[3 * v + 1], s[2], kTolerance);
                    EXPECT_NEAR(-pos[3 * v + 2], s[3], kTolerance);
                    const float len = std::sqrt(s[4] * s[4] + s[5] * s[5] + s[6] * s[6]);
                    EXPECT_NEAR(nor[3 * v], s[4] / len, 1e-4f);
                    EXPECT_NEAR(nor[3 * v + 1], s[5] / len, 1e-4f);
                    EXPECT_NEAR(-nor[3 * v + 2], s[6] / len, 1e-4f);
                    EXPECT_NEAR(uv[2 * v], s[7], kTolerance);
                    EXPECT_NEAR(uv[2 * v + 1], -s[8], kTolerance);
                }
                row += 4;
            }
        }
        EXPECT_EQ(row, smd.size()) << "every SMD triangle has its glTF triangle";
    }
}

// The sample and the writer's kinds as a glTF viewer sees them: each triangle, counter-clockwise
// in the file's order, has its geometric normal on the side of each corner's normal. A triangle
// of no area (the head's at its poles) has no side and is left out.
void ExportCorpus::TrianglesFaceTheirVertexNormals() {
    // The version-3 kind is exported with a warning (its bones have no bind pose), so it is not
    // in the corpus of quiet exports.
    SaveFile(dir_->work() / "kind_version3.ogf", MakeKind(Kind::kVersion3));
    const Result v3 = RunIn(*dir_, {"--gltf", "kind_version3.glb", "kind_version3.ogf"});
    ASSERT_EQ(v3.code, 0) << v3.err;
    std::vector<std::string> names = {"kind_version3"};
    for (const Expected& e : *expected_) names.push_back(e.name);
    std::size_t faced = 0;
    for (const std::string& name : names) {
        if (name != "sample" && !name.starts_with("kind_")) continue;
        const tinygltf::Model m = LoadGlb(dir_->work() / (name + ".glb"));
        for (const tinygltf::Mesh& mesh : m.meshes) {
            SCOPED_TRACE(name + ", mesh " + mesh.name);
            const tinygltf::Primitive& p = mesh.primitives.at(0);
            const std::vector<float> pos = Values(m, p.attributes.at("POSITION"));
            const std::vector<float> nor = Values(m, p.attributes.at("NORMAL"));
            const std::vector<float> idx = Values(m, p.indices);
            auto at = [](const std::vector<float>& v, float index) {
                const auto i = 3 * static_cast<std::size_t>(index);
                return std::array<double, 3>{v[i], v[i + 1], v[i + 2]};
            };
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                const auto a = at(pos, idx[t]), b = at(pos, idx[t + 1]), c = at(pos, idx[t + 2]);
                const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const std::array<double, 3> w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                const std::array<double, 3> g{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                              u[0] * w[1] - u[1] * w[0]};
                auto length = [](const std::array<double, 3>& v) {
                    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                };
                if (length(g) <= 1e-4 * length(u) * length(w)) continue;
                for (std::size_t k = 0; k < 3; ++k) {
                    const auto n = at(nor, idx[t + k]);
                    EXPECT_GT(g[0] * n[0] + g[1] * n[1] + g[2] * n[2], 0)
                        << "triangle " << t / 3 << ", corner " << k;
                }
                ++faced;
            }
        }
    }
    // The sample's body (60) and head (168 of its 192), the kinds' 54.
    EXPECT_EQ(faced, 60u + 168u + 54u);
}

TEST_F(ExportCorpus, ValidatorImporterAndSmdRunAgree) {
    for (const auto& [name, check] : std::initializer_list<std::pair<const char*, void (*)()>>{
             {"exports succeed quietly", &EveryExportSucceedsQuietly},
             {"validator", &TheValidatorReportsNoErrorAndNoWarning},
             {"assimp counts", &AssimpReadsTheSameMeshesBonesAnimationsAndTriangles},
             {"bones in every frame", &BonesInEveryFrameEqualTheSmdFrames},
             {"triangles", &TrianglesEqualTheSmdTrianglesMirrored},
             {"facing", &TrianglesFaceTheirVertexNormals},
         }) {
        SCOPED_TRACE(name);
        check();
    }
}

}  // namespace

namespace {

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

TEST(ExportRun, UsageErrorsExitWithTwoAndWriteNothing) {
    const struct {
        std::vector<std::string> args;
        std::string why;
    } cases[] = {
        {{"--gltf"}, "--gltf needs a value"},
        {{"--gltf", "out.glb"}, "no model file given"},
        {{"--gltf", "out.glb", "--obj", "out.obj", "model.ogf"}, "one output file only"},
        {{"--textures", "tex", "model.ogf"}, "--textures and --omf go with --gltf or --obj"},
        {{"--obj", "out.obj", "--omf", "a.omf", "model.ogf"}, "--omf goes with --gltf"},
        {{"--gltf", "out.glb", "--fast", "model.ogf"}, "unknown option --fast"},
        {{"--gltf", "out.glb", "model.ogf", "other.ogf"}, "expected one model file"},
        {{"--gltf", "out.glb", "--textures", "a", "--textures", "b", "model.ogf"},
         "--textures given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        SaveFile(dir.work() / "model.ogf", WriteModel(SmallModel()));
        const Result r = RunIn(dir, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.starts_with("rigbridge: " + c.why)) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(FilesIn(dir.work()), std::set<std::string>{"model.ogf"});
    }
}

// An option where a value belongs is a forgotten value: nothing is written under its name.
TEST(ExportRun, AnOptionIsNeverTakenForAFileName) {
    const struct {
        std::vector<std::string> args;
        std::string why;
    } cases[] = {
        {{"--gltf", "--fast", "model.ogf"}, "--gltf needs a value, not the option --fast"},
        {{"--obj", "out.obj", "--textures", "-x", "model.ogf"},
         "--textures needs a value, not the option -x"},
        {{"--gltf", "out.glb", "--omf", "--obj", "model.ogf"},
         "--omf needs a value, not the option --obj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        SaveFile(dir.work() / "model.ogf", WriteModel(SmallModel()));
        const Result r = RunIn(dir, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.starts_with("rigbridge: " + c.why)) << r.err;
        EXPECT_EQ(FilesIn(dir.work()), std::set<std::string>{"model.ogf"});
    }
    // --help anywhere before "--" prints the usage and writes nothing, even in a value's place.
    TempDir dir;
    SaveFile(dir.work() / "model.ogf", WriteModel(SmallModel()));
    const Result help = RunIn(dir, {"--obj", "--help", "model.ogf"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--obj OUT.obj"), std::string::npos) << help.out;
    EXPECT_EQ(FilesIn(dir.work()), std::set<std::string>{"model.ogf"});
    // After "--" a name starting with a dash is a file like any other.
    SaveFile(dir.work() / "-m.ogf", WriteModel(SmallModel()));
    EXPECT_EQ(RunIn(dir, {"--obj", "out.obj", "--", "-m.ogf"}).code, 0);
    EXPECT_TRUE(fs::exists(dir.work() / "out.obj"));
}

// A folder that is not there is named as typed, with the output asked for (not the .mtl beside it).
TEST(ExportRun, AMissingOutputFolderIsNamedAsTyped) {
    for (const char* format : {"--gltf", "--obj"}) {
        SCOPED_TRACE(format);
        TempDir dir;
        SaveFile(dir.work() / "model.ogf", WriteModel(SmallModel()));
        const std::string folder = (dir.root() / "no such" / "folder").string();
        const std::string output =
            folder + "/x" + (format == std::string("--obj") ? ".obj" : ".glb");
        const Result r = RunIn(dir, {format, output, "model.ogf"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "rigbridge: " + output + ": no such folder: " + folder + "\n");
        EXPECT_FALSE(fs::exists(dir.root() / "no such"));
    }
}

// A run that fails leaves an existing output file as it was and no temporary file behind.
TEST(ExportRun, FailuresExitWithOneLineAndKeepTheOldFile) {
    Buffer cut = WriteModel(SmallModel());
    cut.resize(cut.size() / 2);
    const struct {
        const char* what;
        Buffer model;
        std::string output;  // relative to the work folder
        std::string message;
    } cases[] = {
        {"model missing", {}, "out.glb", "model.ogf"},
        {"model cut short", cut, "out.glb", "model.ogf"},
        {"no such output folder", WriteModel(SmallModel()), "missing/out.glb", "missing/out."},
        {"output is a folder", WriteModel(SmallModel()), "folder", "folder"},
    };
    for (const char* format : {"--gltf", "--obj"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format) + ": " + c.what);
            TempDir dir;
            if (!c.model.empty()) SaveFile(dir.work() / "model.ogf", c.model);
            fs::create_directories(dir.work() / "folder");
            {
                std::ofstream old(dir.work() / "out.glb");
                old << "old";
            }
            const std::set<std::string> before = FilesIn(dir.work());
            const Result r = RunIn(dir, {format, c.output, "model.ogf"});
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(r.err.starts_with("rigbridge: ")) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(ReadText(dir.work() / "out.glb"), "old");
            EXPECT_EQ(FilesIn(dir.work()), before);
            EXPECT_TRUE(FilesIn(dir.work() / "folder").empty());
        }
    }
}

// The real motion file fits none of the real models (nor the sample): one line naming the file
// and the mismatch, exit 1, no output.
TEST(ExportRun, AMotionFileThatDoesNotFitIsRefused) {
    for (const char* model : {"st.ogf", "pm_1_link.ogf", "pm_act.ogf", "gl.ogf", "sample"}) {
        SCOPED_TRACE(model);
        TempDir dir;
        if (std::string(model) == "sample") {
            SaveFile(dir.work() / "model.ogf", WriteModel(ogf::test::MakeSampleModel()));
        } else {
            fs::copy_file(fs::path(REALDATA_DIR) / model, dir.work() / "model.ogf");
        }
        const std::string omf = (fs::path(REALDATA_DIR) / "motions.omf").string();
        const Result r = RunIn(dir, {"--gltf", "out.glb", "--omf", omf, "model.ogf"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("rigbridge: " + omf + ": does not fit the model: ")) << r.err;
        EXPECT_EQ(FilesIn(dir.work()), std::set<std::string>{"model.ogf"});
    }
}

// A model with the real motion file's two bones takes its four motions as animations, names kept.
TEST(ExportRun, TheRealMotionFileOnItsSkeleton) {
    TempDir dir;
    ModelSpec spec;
    spec.bones = {{"test_omf_bone_01", "", {}, {0, 0, 0}},
                  {"test_omf_bone_02", "test_omf_bone_01", {}, {0, 1, 0}}};
    spec.meshes = {Strip(2)};
    for (VertexSpec& v : spec.meshes[0].vertices) v.bones = {v.bones[0] % 2, 0, 0, 0};
    SaveFile(dir.work() / "model.ogf", WriteModel(spec));
    const std::string omf = (fs::path(REALDATA_DIR) / "motions.omf").string();
    const Result r = RunIn(dir, {"--gltf", "out.glb", "--omf", omf, "model.ogf"});
    ASSERT_EQ(r.code, 0) << r.err;
    const tinygltf::Model g = LoadGlb(dir.work() / "out.glb");
    std::vector<std::pair<std::string, std::size_t>> animations;
    for (const tinygltf::Animation& a : g.animations) {
        animations.emplace_back(
            a.name, g.accessors.at(static_cast<std::size_t>(a.samplers.at(0).input)).count);
    }
    EXPECT_EQ(animations,
              (std::vector<std::pair<std::string, std::size_t>>{{"test_omf_locrot_1", 6},
                                                                {"test_omf_locrot_2", 4},
                                                                {"test_omf_only_location", 6},
                                                                {"test_omf_only_rotation", 4}}));
}

// The bundled sample's glTF skins its right arm to arm_r: every vertex of the arm (the body's
// vertices between heights 1.35 and 1.45 with x < 0) carries the joint of the node arm_r with
// weight 1, or 0.7 beside the spine's 0.3 at the shoulder; and its `wave` turns that node.
TEST(ExportRun, TheSamplesRightArmIsSkinnedToTheBoneThatWaves) {
    TempDir dir;
    fs::copy_file(SAMPLE_MODEL, dir.work() / "model.ogf");
    const Result r = RunIn(dir, {"--gltf", "out.glb", "model.ogf"});
    ASSERT_EQ(r.code, 0) << r.err;
    const tinygltf::Model g = LoadGlb(dir.work() / "out.glb");
    ASSERT_EQ(g.skins.size(), 1u);
    const std::vector<int>& joints = g.skins[0].joints;
    auto jointNamed = [&](const std::string& name) {
        for (std::size_t j = 0; j < joints.size(); ++j) {
            if (g.nodes.at(static_cast<std::size_t>(joints[j])).name == name) {
                return static_cast<int>(j);
            }
        }
        return -1;
    };
    const int arm = jointNamed("arm_r"), spine = jointNamed("spine");
    ASSERT_GE(arm, 0);
    ASSERT_GE(spine, 0);
    std::size_t armVertices = 0;
    for (const tinygltf::Mesh& mesh : g.meshes) {
        for (const tinygltf::Primitive& p : mesh.primitives) {
            const std::vector<float> pos = Values(g, p.attributes.at("POSITION"));
            const std::vector<float> j = Values(g, p.attributes.at("JOINTS_0"));
            const std::vector<float> w = Values(g, p.attributes.at("WEIGHTS_0"));
            for (std::size_t v = 0; v < pos.size() / 3; ++v) {
                const float x = pos[3 * v], y = pos[3 * v + 1];
                if (x >= 0 || y < 1.35f - 1e-5f || y > 1.45f + 1e-5f) continue;
                ++armVertices;
                float onArm = 0, onSpine = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    onArm += static_cast<int>(j[4 * v + k]) == arm ? w[4 * v + k] : 0;
                    onSpine += static_cast<int>(j[4 * v + k]) == spine ? w[4 * v + k] : 0;
                }
                const bool shoulder = std::fabs(x + 0.25f) < 1e-5f;
                EXPECT_NEAR(onArm, shoulder ? 0.7f : 1.0f, 1e-6f) << "vertex " << v;
                EXPECT_NEAR(onSpine, shoulder ? 0.3f : 0.0f, 1e-6f) << "vertex " << v;
            }
        }
    }
    EXPECT_EQ(armVertices, 24u) << "six faces of four corners";

    const int armNode = joints.at(static_cast<std::size_t>(arm));
    bool turns = false;
    for (const tinygltf::Animation& a : g.animations) {
        if (a.name != "wave") continue;
        for (const tinygltf::AnimationChannel& c : a.channels) {
            if (c.target_node != armNode || c.target_path != "rotation") continue;
            const std::vector<float> keys =
                Values(g, a.samplers.at(static_cast<std::size_t>(c.sampler)).output);
            for (std::size_t k = 4; k < keys.size(); ++k) turns |= keys[k] != keys[k % 4];
        }
    }
    EXPECT_TRUE(turns) << "wave turns arm_r";
}

TEST(ExportRun, AnExistingFileIsReplacedWhole) {
    TempDir dir;
    SaveFile(dir.work() / "model.ogf", WriteModel(SmallModel()));
    {
        std::ofstream old(dir.work() / "out.glb");
        old << std::string(1 << 20, 'x');
    }
    const Result r = RunIn(dir, {"--gltf", "out.glb", "model.ogf"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string glb = ReadText(dir.work() / "out.glb");
    EXPECT_TRUE(glb.starts_with("glTF"));
    EXPECT_LT(glb.size(), std::size_t{1} << 20);
    EXPECT_EQ(FilesIn(dir.work()), (std::set<std::string>{"model.ogf", "out.glb"}));
}

// Texture names use "\" and any letter case; the file is looked up below --textures as the viewer
// does. A found DDS becomes a PNG of the same pixels (rows top first); a missing one leaves its
// material without an image and says so in one line.
TEST(ExportRun, TexturesBecomePngImages) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    spec.meshes = {Strip(2, ogf::kVertexFormat2LinkMagic, "Act\\Head"),
                   Strip(1, ogf::kVertexFormat2LinkMagic, "act\\missing")};
    SaveFile(dir.work() / "model.ogf", WriteModel(spec));
    // 2 x 2 pixels of 32 bits (B, G, R, A in a file), data bytes 11, 48, 85, ... (DdsFile's
    // pattern).
    namespace dds = kestrel::dds::testing;
    const std::string texture = dds::DdsFile(dds::WithData(dds::Uncompressed(32, 2, 2), 16));
    fs::create_directories(dir.work() / "tex" / "ACT");
    std::ofstream(dir.work() / "tex" / "ACT" / "head.DDS", std::ios::binary) << texture;
    const std::string data = texture.substr(texture.size() - 16);

    const Result glb = RunIn(dir, {"--gltf", "out.glb", "--textures", "tex", "model.ogf"});
    EXPECT_EQ(glb.code, 0);
    EXPECT_EQ(std::count(glb.err.begin(), glb.err.end(), '\n'), 1) << glb.err;
    EXPECT_NE(glb.err.find("act\\missing"), std::string::npos) << glb.err;
    EXPECT_EQ(glb.err.find("head"), std::string::npos) << glb.err;

    const tinygltf::Model m = LoadGlb(dir.work() / "out.glb");
    ASSERT_EQ(m.materials.size(), 2u);
    ASSERT_EQ(m.images.size(), 1u);
    EXPECT_EQ(m.materials[0].pbrMetallicRoughness.baseColorTexture.index, 0);
    EXPECT_EQ(m.materials[1].pbrMetallicRoughness.baseColorTexture.index, -1);
    EXPECT_EQ(m.images[0].mimeType, "image/png");
    const tinygltf::BufferView& view =
        m.bufferViews.at(static_cast<std::size_t>(m.images[0].bufferView));
    const std::string png(reinterpret_cast<const char*>(m.buffers[0].data.data() + view.byteOffset),
                          view.byteLength);
    const fs::path pngFile = dir.root() / "image.png";
    std::ofstream(pngFile, std::ios::binary) << png;

    const Result obj = RunIn(dir, {"--obj", "out.obj", "--textures", "tex", "model.ogf"});
    EXPECT_EQ(obj.code, 0);
    EXPECT_EQ(obj.err, glb.err);
    EXPECT_EQ(FilesIn(dir.work()), (std::set<std::string>{"model.ogf", "tex", "out.glb", "out.obj",
                                                          "out.mtl", "out_Act_Head.png"}));
    EXPECT_EQ(ReadText(dir.work() / "out_Act_Head.png"), png) << "the OBJ's image is the glTF's";
    const std::string mtl = ReadText(dir.work() / "out.mtl");
    EXPECT_NE(mtl.find("\nmap_Kd out_Act_Head.png\n"), std::string::npos) << mtl;
    EXPECT_EQ(std::count(mtl.begin(), mtl.end(), 'K'), 3) << "two Kd lines, one map_Kd: " << mtl;

    // The pixels, through an independent decoder: assimp reads the OBJ's texture reference only,
    // so the PNG is decoded by Python's zlib here.
    const std::string cmd =
        "python3 -c 'import sys,zlib,struct;d=open(sys.argv[1],\"rb\").read();"
        "i=d.index(b\"IDAT\");n=struct.unpack(\">I\",d[i-4:i])[0];"
        "r=zlib.decompress(d[i+4:i+4+n]);print(d[16:24].hex(),d[24],d[25],r.hex())' " +
        Quote(pngFile.string()) + " >" + Quote((dir.root() / "pixels").string());
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Width 2, height 2, 8 bits, RGBA; rows of a filter byte and 2 pixels of R, G, B, A.
    std::string expected = "0000000200000002 8 6 ";
    auto hex = [](unsigned char c) {
        const char* digits = "0123456789abcdef";
        return std::string{digits[c >> 4], digits[c & 15]};
    };
    for (int row = 0; row < 2; ++row) {
        std::string line;
        for (int px = 0; px < 2; ++px) {
            const std::size_t at = static_cast<std::size_t>(8 * row + 4 * px);
            for (std::size_t k : {at + 2, at + 1, at, at + 3}) {
                line += hex(static_cast<unsigned char>(data[k]));
            }
        }
        expected += "00" + line;
    }
    const std::string pixels = ReadText(dir.root() / "pixels");
    EXPECT_EQ(pixels.substr(0, 21), expected.substr(0, 21));
    // stb writes each row with the filter it finds best; compare the unfiltered ones only.
    if (pixels.substr(21, 2) == "00" && pixels.substr(39, 2) == "00") {
        EXPECT_EQ(pixels.substr(21, 36), expected.substr(21, 36)) << pixels;
    }
}

// An OBJ image is named after the texture's whole name: textures of one name in two folders are
// two images, and a name that comes out the same as another's gets a number. A texture the DDS
// gate refuses is named in an English warning.
TEST(ExportRun, ObjImagesAreNamedAfterTheWholeTextureName) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    spec.meshes.clear();
    for (const char* texture : {"act\\body", "wpn\\body", "act_body", "junk"}) {
        spec.meshes.push_back(Strip(1, ogf::kVertexFormat2LinkMagic, texture));
    }
    SaveFile(dir.work() / "model.ogf", WriteModel(spec));
    namespace dds = kestrel::dds::testing;
    const std::string texture = dds::DdsFile(dds::WithData(dds::Uncompressed(32, 2, 2), 16));
    for (const char* file : {"act/body.dds", "wpn/body.dds", "act_body.dds"}) {
        fs::create_directories((dir.work() / "tex" / file).parent_path());
        std::ofstream(dir.work() / "tex" / file, std::ios::binary) << texture;
    }
    std::ofstream(dir.work() / "tex" / "junk.dds", std::ios::binary) << "not a texture";
    const Result r = RunIn(dir, {"--obj", "out.obj", "--textures", "tex", "model.ogf"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.ends_with("texture \"junk\" left out: tex/junk.dds: not a DDS texture\n"))
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(FilesIn(dir.work()),
              (std::set<std::string>{"model.ogf", "tex", "out.obj", "out.mtl", "out_act_body.png",
                                     "out_wpn_body.png", "out_act_body_2.png"}));
    const std::string mtl = ReadText(dir.work() / "out.mtl");
    for (const char* line : {"map_Kd out_act_body.png\n", "map_Kd out_wpn_body.png\n",
                             "map_Kd out_act_body_2.png\n"}) {
        EXPECT_NE(mtl.find(line), std::string::npos) << mtl;
    }
}

// A triangle that faces the viewer in our viewer (clockwise as seen, normal towards the viewer at
// -Z) faces the viewer in a glTF viewer too: counter-clockwise, the normal along the winding's.
TEST(ExportRun, MirroringKeepsTheFrontFace) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    MeshSpec m{.format = ogf::kVertexFormat1LinkMagic, .texture = "front"};
    m.vertices = {{{0, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 0, -1}}};
    m.indices = {0, 1, 2};
    spec.meshes = {m};
    SaveFile(dir.work() / "model.ogf", WriteModel(spec));
    ASSERT_EQ(RunIn(dir, {"--gltf", "out.glb", "model.ogf"}).code, 0);
    const tinygltf::Model g = LoadGlb(dir.work() / "out.glb");
    const tinygltf::Primitive& p = g.meshes.at(0).primitives.at(0);
    const std::vector<float> pos = Values(g, p.attributes.at("POSITION"));
    const std::vector<float> nor = Values(g, p.attributes.at("NORMAL"));
    const std::vector<float> idx = Values(g, p.indices);
    ASSERT_EQ(idx.size(), 3u);
    auto corner = [&](int k) {
        const auto v = static_cast<std::size_t>(idx[static_cast<std::size_t>(k)]);
        return std::array<float, 3>{pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]};
    };
    const auto a = corner(0), b = corner(1), c = corner(2);
    const std::array<float, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const std::array<float, 3> w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float facing = u[0] * w[1] - u[1] * w[0];  // z of the winding's normal
    EXPECT_GT(facing, 0) << "counter-clockwise as seen from +Z";
    EXPECT_EQ(nor[2], 1.0f);
}

// Names that are not UTF-8 are read as Windows-1251; names in UTF-8 stay as they are.
TEST(ExportRun, NamesBecomeUtf8) {
    TempDir dir;
    ModelSpec spec = SmallModel();
    spec.bones[1].name = "\xea\xee\xf1\xf2\xfc";  // "кость" in Windows-1251
    spec.bones[2].parent = spec.bones[1].name;
    spec.bones[2].name = "\xd0\xb3\xd0\xbe\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xb0";  // "голова" in UTF-8
    spec.motions = {StillMotion("\xe8\xe4\xf2\xe8", 2)};                      // "идти"
    SaveFile(dir.work() / "model.ogf", WriteModel(spec));
    ASSERT_EQ(RunIn(dir, {"--gltf", "out.glb", "model.ogf"}).code, 0);
    const tinygltf::Model g = LoadGlb(dir.work() / "out.glb");
    ASSERT_GE(g.nodes.size(), 3u);
    EXPECT_EQ(g.nodes[1].name, "\xd0\xba\xd0\xbe\xd1\x81\xd1\x82\xd1\x8c");
    EXPECT_EQ(g.nodes[2].name, spec.bones[2].name);
    EXPECT_EQ(g.nodes[1].children, std::vector<int>{2});
    ASSERT_EQ(g.animations.size(), 1u);
    EXPECT_EQ(g.animations[0].name, "\xd0\xb8\xd0\xb4\xd1\x82\xd0\xb8");
}

}  // namespace
