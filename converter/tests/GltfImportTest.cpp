// rigbridge --ogf and --omf-out on glTF documents: small ones built here (a buffer file beside a
// JSON document, changed case by case), the hand-made fuzz seeds and those Blender made
// (tests/data/gltf/make_blender.py). What is written is read back with the project's reader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "converter/tests/RunConverter.h"
#include "ogf/DamagePolicy.h"
#include "ogf/Model.h"
#include "ogf/Motion.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace rigbridge::testing;

// A document of one quad (positions, normals, indices) over the buffer file "quad.bin", with the
// buffer's bytes beside it so that a case can change either.
struct Document {
    // The glTF JSON that a case edits before Save writes it; Quad fills it with one scene, one
    // node and one mesh.
    json doc;
    // The buffer file's bytes. Each buffer view's byteOffset is a position in this vector, so a
    // case can corrupt a value by overwriting bytes at a known offset.
    std::vector<unsigned char> bin;
    std::string uri = "quad.bin";  // the buffer's URI as the document gives it

    template <typename T>
    std::size_t Append(const std::vector<T>& values) {
        while (bin.size() % 4) bin.push_back(0);
        const std::size_t at = bin.size();
        bin.resize(at + values.size() * sizeof(T));
        std::memcpy(bin.data() + at, values.data(), values.size() * sizeof(T));
        return at;
    }
    // A view and an accessor over `values`; returns the accessor's index.
    template <typename T>
    int Accessor(const std::vector<T>& values, int component, const char* type, std::size_t count) {
        // Each call adds exactly one buffer view and one accessor. In Quad their indices therefore
        // match: 0 for positions, 1 for normals and 2 for indices.
        const std::size_t at = Append(values);
        doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", at}, {"byteLength", values.size() * sizeof(T)}});
        // The element count is passed separately from values.size(), because a VEC3 of 4 elements
        // holds 12 floats. Cases later rewrite it to break the document.
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", component},
                                    {"count", count},
                                    {"type", type}});
        return static_cast<int>(doc["accessors"].size() - 1);
    }
    void Save(const fs::path& folder, const std::string& stem = "model") {
        // The buffer entry is built only here, so its byteLength counts every byte appended by a
        // case after Quad.
        doc["buffers"] = json::array({{{"uri", uri}, {"byteLength", bin.size()}}});
        std::ofstream(folder / (stem + ".gltf")) << doc.dump();
        // The bytes always go to "quad.bin", whatever `uri` says. A case that points `uri`
        // elsewhere still leaves quad.bin in the folder, unreferenced.
        std::ofstream(folder / "quad.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bin.data()),
                   static_cast<std::streamsize>(bin.size()));
    }
};

// glTF componentType codes for FLOAT, UNSIGNED_SHORT and UNSIGNED_BYTE; 5125 (UNSIGNED_INT) is
// used inline further down.
constexpr int kFloat = 5126, kU16 = 5123, kU8 = 5121;

// Builds a unit square in the z = 0 plane with all normals +Z, held by node 0 ("quad"), the only
// node in scene 0. Cases append further nodes at indices 1 and up.
Document Quad() {
    Document d;
    d.doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0},
             {"scenes", {{{"nodes", {0}}}}},  {"nodes", {{{"name", "quad"}, {"mesh", 0}}}},
             {"bufferViews", json::array()},  {"accessors", json::array()}};
    // Each position is 12 bytes, so element 1, the corner (1, 0, 0), starts at byte 12 and its y
    // sits at byte 16.
    const int pos = d.Accessor<float>({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, kFloat, "VEC3", 4);
    const int nrm = d.Accessor<float>({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, kFloat, "VEC3", 4);
    // Triangles (0, 1, 2) and (0, 2, 3) run counter-clockwise seen from +Z. For the first, (1,0,0)
    // x (1,1,0) = (0,0,1), which agrees with the normals, so ExpectFacing passes on the unchanged
    // quad.
    const int idx = d.Accessor<std::uint16_t>({0, 1, 2, 0, 2, 3}, kU16, "SCALAR", 6);
    json primitive = {{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}}}, {"indices", idx}};
    json mesh = {{"primitives", json::array({primitive})}};
    d.doc["meshes"] = json::array({mesh});
    return d;
}

// The file's bytes are read into the caller's string rather than a local, so they stay alive after
// the return alongside the model read from them.
ogf::Model ReadBack(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return ogf::ReadModel(
        ogf::Bytes(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
}

// Collects mesh visuals depth-first, each parent before its children in order. A mesh visual that
// also has children contributes itself and theirs.
std::vector<const ogf::Visual*> Meshes(const ogf::Visual& v) {
    std::vector<const ogf::Visual*> out;
    if (v.IsMesh()) out.push_back(&v);
    for (const ogf::Visual& c : v.children) {
        for (const ogf::Visual* m : Meshes(c)) out.push_back(m);
    }
    return out;
}

// Counts draw indices in threes per mesh, so a mesh with 7 indices adds 2 triangles.
std::size_t Triangles(const ogf::Model& m) {
    std::size_t n = 0;
    for (const ogf::Visual* v : Meshes(m.root)) n += v->DrawIndexCount() / 3;
    return n;
}

// Every triangle faces the way its corners' normals say, as in real files: (b - a) x (c - a).
void ExpectFacing(const ogf::Model& m) {
    // Only the first corner's normal is tested. A degenerate triangle gives n = 0 and fails, since
    // the check is strictly greater than 0. The condition t + 2 < count stops before a trailing
    // partial triangle.
    for (const ogf::Visual* v : Meshes(m.root)) {
        for (std::size_t t = 0; t + 2 < v->DrawIndexCount(); t += 3) {
            const ogf::Vertex a = v->vertices[v->indices[t]], b = v->vertices[v->indices[t + 1]],
                              c = v->vertices[v->indices[t + 2]];
            const float u[3] = {b.position.x - a.position.x, b.position.y - a.position.y,
                                b.position.z - a.position.z};
            const float w[3] = {c.position.x - a.position.x, c.position.y - a.position.y,
                                c.position.z - a.position.z};
            const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                u[0] * w[1] - u[1] * w[0]};
            EXPECT_GT(n[0] * a.normal.x + n[1] * a.normal.y + n[2] * a.normal.z, 0)
                << v->texture << " triangle " << t / 3;
        }
    }
}

// Searching resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa". The tests use it with "\n" to count lines of stderr.
std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Each case starts from a fresh Quad and applies its change. Before the checks, the converter must
// exit with 1, print exactly one line containing the phrase, and leave no output or leftover file
// behind.
TEST(GltfImport, RefusesBrokenDocumentsInOneLineAndWritesNothing) {
    const struct {
        const char* name;
        std::function<void(Document&, const fs::path& work)> change;
        const char* said;
    } cases[] = {
        {"buffer above the folder",
         [](Document& d, const fs::path& work) {
             // The file is written beside the work folder, so "../outside.bin" names a real file.
             // The refusal must therefore come from the path leaving the folder, not from a
             // missing file.
             std::ofstream(work.parent_path() / "outside.bin") << std::string(200, 'x');
             d.uri = "../outside.bin";
         },
         "leads out of the document's folder"},
        {"percent-encoded way up",
         [](Document& d, const fs::path&) { d.uri = "sub/%2e%2e/%2E%2E/x.bin"; }, "leads out"},
        {"absolute path", [](Document& d, const fs::path&) { d.uri = "/etc/hostname"; },
         "absolute path"},
        {"another scheme", [](Document& d, const fs::path&) { d.uri = "file:///etc/hostname"; },
         "URI scheme"},
        {"data URI not base64", [](Document& d, const fs::path&) { d.uri = "data:text/plain,abc"; },
         "URI scheme"},
        {"link out of the folder",
         [](Document& d, const fs::path& work) {
             // The link sits inside the folder but resolves to an existing file outside it.
             // link.bin is the one extra file counted after the run.
             std::ofstream(work.parent_path() / "target.bin") << std::string(200, 'x');
             fs::create_symlink(work.parent_path() / "target.bin", work / "link.bin");
             d.uri = "link.bin";
         },
         "a link that leads out"},
        {"missing buffer file", [](Document& d, const fs::path&) { d.uri = "nothere.bin"; },
         "no such file"},
        {"index outside the vertices",
         [](Document& d, const fs::path&) {
             // Positions and normals shrink to 2 vertices while the indices still read 0, 1, 2, 0,
             // 2, 3. The first out-of-range entry is at position 2 with value 2, as the message
             // says.
             d.doc["accessors"][0]["count"] = 2;
             d.doc["accessors"][1]["count"] = 2;
         },
         "index 2 is 2, outside its 2 vertices"},
        {"position not a number",
         [](Document& d, const fs::path&) {
             const float nan = std::nanf("");
             // Bytes 16..19 are the y of position element 1, hence "element 1".
             std::memcpy(d.bin.data() + 16, &nan, 4);
         },
         "POSITION: element 1 is not a finite number"},
        {"node cycle",
         [](Document& d, const fs::path&) {
             // Nodes 1 and 2 list each other as children, and neither is in the scene, so the
             // cycle is caught anyway.
             d.doc["nodes"].push_back({{"children", {2}}});
             d.doc["nodes"].push_back({{"children", {1}}});
         },
         "is in a cycle"},
        {"wrong element type",
         [](Document& d, const fs::path&) { d.doc["accessors"][0]["type"] = "VEC2"; },
         "POSITION (accessor 0): wrong element type"},
        {"accessor past its view",
         [](Document& d, const fs::path&) { d.doc["accessors"][1]["count"] = 5; },
         "5 elements run past buffer view 1"},
        {"view past its buffer",
         [](Document& d, const fs::path&) {
             // Far past the 108-byte buffer.
             d.doc["bufferViews"][0]["byteOffset"] = std::uint64_t{1} << 62;
         },
         "runs past its buffer"},
        {"lines only",
         [](Document& d, const fs::path&) { d.doc["meshes"][0]["primitives"][0]["mode"] = 1; },
         "no triangles"},
        {"joint outside its skin",
         [](Document& d, const fs::path&) {
             // One joint quadruple per vertex, with joint 7 on vertex 2, while the skin below
             // lists only 2 joints. These views append at bytes 108 and 124; 16 one-byte joints
             // need no padding before the floats.
             const int j = d.Accessor<std::uint8_t>(
                 {0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}, kU8, "VEC4", 4);
             const int w = d.Accessor<float>({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                                             kFloat, "VEC4", 4);
             d.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = j;
             d.doc["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = w;
             // Node 0 is skinned by skin 0, whose joints are node 1 ("a") and its child node 2
             // ("b"). Node 1 joins the scene so the bones are reachable.
             d.doc["nodes"][0]["skin"] = 0;
             d.doc["nodes"].push_back({{"name", "a"}, {"children", {2}}});
             d.doc["nodes"].push_back({{"name", "b"}});
             d.doc["scenes"][0]["nodes"].push_back(1);
             d.doc["skins"] = {{{"joints", {1, 2}}}};
         },
         "names joint 7 of a skin with 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Document d = Quad();
        c.change(d, dir.work());
        d.Save(dir.work());
        const Result r = RunIn(dir, {"--ogf", "out.ogf", "model.gltf"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.work() / "out.ogf"));
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.work())) ++files;
        // model.gltf and quad.bin are always present, plus link.bin in the link case. Files
        // created in the parent folder are not counted.
        EXPECT_EQ(files, fs::exists(dir.work() / "link.bin") ? 3u : 2u);  // no temporary left
    }
}

}  // namespace

namespace {

// The expected result of one input. The vectors are compared in order: bones in the model's bone
// order, textures in Meshes order. Each warning must appear as a whole line of stderr.
struct Made {
    std::size_t meshes, triangles;
    std::vector<std::string> bones, motions, textures, warnings;
};

// Writes `input` as OGF (textures below act\) and checks the file against `expected`.
void ExpectWritten(const fs::path& input, const Made& expected) {
    TempDir dir;
    const Result r = RunIn(dir, {"--ogf", "out.ogf", "--texture-folder", "act", input.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const std::string& w : expected.warnings) {
        EXPECT_NE(r.err.find("rigbridge: warning: " + w + "\n"), std::string::npos) << r.err;
    }
    // No stderr line beyond the expected warnings.
    EXPECT_EQ(Count(r.err, "\n"), expected.warnings.size()) << r.err;
    std::string bytes;
    const ogf::Model m = ReadBack(dir.work() / "out.ogf", bytes);
    // The reader's own checks for both uses must find nothing in the written file.
    EXPECT_TRUE(ogf::WarningsFor(m, ogf::Use::kPicture, "out.ogf").empty());
    EXPECT_TRUE(ogf::WarningsFor(m, ogf::Use::kSmd, "out.ogf").empty());
    EXPECT_EQ(Meshes(m.root).size(), expected.meshes);
    EXPECT_EQ(Triangles(m), expected.triangles);
    std::vector<std::string> bones, textures;
    for (const ogf::BoneInfo& b : m.bones) bones.push_back(b.name);
    EXPECT_EQ(bones, expected.bones);
    for (const ogf::Visual* v : Meshes(m.root)) textures.push_back(v->texture);
    EXPECT_EQ(textures, expected.textures);
    std::vector<std::string> motions;
    // With no motions in the model, the list stays empty and must match an empty expectation.
    if (m.motions) {
        const ogf::MotionSet set = ogf::ReadMotions(*m.motions, m.motionParams, m.bones.size());
        // `damage` is streamed only when set, which is exactly when this expectation fails.
        EXPECT_FALSE(set.damage) << *set.damage;
        for (const ogf::Motion& motion : set.motions) motions.push_back(motion.name);
    }
    EXPECT_EQ(motions, expected.motions);
    ExpectFacing(m);
}

TEST(GltfImport, WritesWhatTheDocumentHolds) {
    const fs::path seeds = GLTF_SEEDS_DIR, blender = GLTF_DATA_DIR;
    // Both encodings of a seed share one expectation, so .gltf and .glb must write the same model.
    const Made still{3,
                     6,
                     {},
                     {},
                     {"act\\wall_01", "act\\default", "act\\floor"},
                     {"points and lines left out"}};
    const Made skinned{1,
                       4,
                       {"hip", "spine", "spine_2"},
                       {"bend", "twist"},
                       {"act\\default"},
                       {"cameras left out", "morph targets left out"}};
    // Blender: a box column of 7 rings' sides and two caps over three bones, and a 12-sided
    // cylinder.
    const Made figure{1, 60, {"hip", "spine", "head"}, {"bend", "nod"}, {"act\\skin"}, {}};
    // 44 fits 24 side triangles of a 12-sided cylinder plus two caps of 10 triangles each.
    const Made prop{1, 44, {}, {}, {"act\\barrel_wood"}, {}};
    const struct {
        fs::path file;
        // A reference to the Made values above, which outlive the loop.
        const Made& made;
    } cases[] = {
        {seeds / "static.gltf", still},    {seeds / "static.glb", still},
        {seeds / "skinned.gltf", skinned}, {seeds / "skinned.glb", skinned},
        {blender / "figure.glb", figure},  {blender / "figure.gltf", figure},
        {blender / "prop.glb", prop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        ExpectWritten(c.file, c.made);
    }
}

// A node's translation, rotation and scale place its mesh; Z is mirrored into the model's space,
// and a node that mirrors keeps its faces facing out.
TEST(GltfImport, PlacesNodesInTheModelsSpace) {
    TempDir dir;
    Document d = Quad();
    d.doc["nodes"][0]["translation"] = {1, 2, 3};
    d.doc["nodes"][0]["rotation"] = {0, std::sqrt(0.5), 0,
                                     std::sqrt(0.5)};  // a quarter turn about Y
    d.doc["nodes"][0]["scale"] = {2, 2, 2};
    // A second node reuses mesh 0 with a negative Z scale, which mirrors it. Without correction,
    // its triangles would wind against their normals.
    d.doc["nodes"].push_back({{"name", "mirror"}, {"mesh", 0}, {"scale", {1, 1, -1}}});
    d.doc["scenes"][0]["nodes"].push_back(1);
    d.Save(dir.work());
    const Result r = RunIn(dir, {"--ogf", "out.ogf", "model.gltf"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string bytes;
    const ogf::Model m = ReadBack(dir.work() / "out.ogf", bytes);
    const std::vector<const ogf::Visual*> meshes = Meshes(m.root);
    // One mesh per node.
    ASSERT_EQ(meshes.size(), 2u);
    // Corner (1, 0, 0): scaled to (2, 0, 0), turned to (0, 0, -2), moved to (1, 2, 1), mirrored.
    bool found = false;
    // Every vertex is scanned for the traced corner, so no vertex order is assumed. The expected
    // point is (1, 2, -1) within 1e-5.
    for (std::uint32_t i = 0; i < meshes[0]->vertices.count; ++i) {
        const ogf::Vec3 p = meshes[0]->vertices[i].position;
        found |=
            std::fabs(p.x - 1) < 1e-5f && std::fabs(p.y - 2) < 1e-5f && std::fabs(p.z + 1) < 1e-5f;
    }
    EXPECT_TRUE(found);
    ExpectFacing(m);
}

// More vertices than a mesh holds are split over meshes; a vertex with five weights keeps its
// largest four, scaled to sum to 1, with a warning.
TEST(GltfImport, SplitsLargeMeshesAndKeepsFourWeights) {
    // A strip of 70002 vertices, more than the 65535 the check below allows in one mesh, so the
    // writer has to split.
    constexpr std::uint32_t kTriangles = 70000;
    TempDir dir;
    Document d = Quad();
    std::vector<float> positions, weights0, weights1;
    std::vector<std::uint8_t> joints0, joints1;
    std::vector<std::uint32_t> strip;
    // Vertex i sits at (i / 2, i % 2, 0), zigzagging between y = 0 and y = 1. n strip vertices
    // make n - 2 triangles.
    for (std::uint32_t i = 0; i < kTriangles + 2; ++i) {
        positions.insert(positions.end(),
                         {static_cast<float>(i / 2), static_cast<float>(i % 2), 0});
        strip.push_back(i);
        // Every vertex names joints 0..3 in the first set and joint 4 in the second. Only vertex 0
        // spreads weight over all five (0.1 + 0.3 + 0.25 + 0.2 + 0.15 = 1); the rest put 1 on
        // joint 0.
        joints0.insert(joints0.end(), {0, 1, 2, 3});
        joints1.insert(joints1.end(), {4, 0, 0, 0});
        if (i == 0) {
            weights0.insert(weights0.end(), {0.1f, 0.3f, 0.25f, 0.2f});
            weights1.insert(weights1.end(), {0.15f, 0, 0, 0});
        } else {
            weights0.insert(weights0.end(), {1, 0, 0, 0});
            weights1.insert(weights1.end(), {0, 0, 0, 0});
        }
    }
    const std::size_t n = kTriangles + 2;
    // The quad's own accessors 0..2 stay in the document, unused by this primitive. No NORMAL
    // attribute is given here.
    json attributes = {{"POSITION", d.Accessor(positions, kFloat, "VEC3", n)},
                       {"JOINTS_0", d.Accessor(joints0, kU8, "VEC4", n)},
                       {"WEIGHTS_0", d.Accessor(weights0, kFloat, "VEC4", n)},
                       {"JOINTS_1", d.Accessor(joints1, kU8, "VEC4", n)},
                       {"WEIGHTS_1", d.Accessor(weights1, kFloat, "VEC4", n)}};
    d.doc["meshes"][0]["primitives"][0] = {
        {"attributes", attributes}, {"mode", 5}, {"indices", d.Accessor(strip, 5125, "SCALAR", n)}};
    d.doc["nodes"][0]["skin"] = 0;
    // Joint k is node k + 1, named "b" + k.
    d.doc["skins"] = {{{"joints", {1, 2, 3, 4, 5}}}};
    for (int b = 0; b < 5; ++b) {
        json bone = {{"name", "b" + std::to_string(b)}};
        // Each bone but the last has the next node as its child, so b0..b4 form one chain under
        // node 1, which joins the scene.
        if (b < 4) bone["children"] = {b + 2};
        d.doc["nodes"].push_back(bone);
    }
    d.doc["scenes"][0]["nodes"].push_back(1);
    d.Save(dir.work());
    const Result r = RunIn(dir, {"--ogf", "out.ogf", "model.gltf"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The weight warning is the whole of stderr: no other line.
    EXPECT_EQ(r.err,
              "rigbridge: warning: vertices with more than four weights kept their largest four\n");
    std::string bytes;
    const ogf::Model m = ReadBack(dir.work() / "out.ogf", bytes);
    const std::vector<const ogf::Visual*> meshes = Meshes(m.root);
    EXPECT_GE(meshes.size(), 2u);
    for (const ogf::Visual* v : meshes) EXPECT_LE(v->vertices.count, 65535u);
    // Splitting keeps every triangle. ExpectFacing then checks that the strip's alternating
    // winding was turned into consistent facing.
    EXPECT_EQ(Triangles(m), kTriangles);
    ExpectFacing(m);
    // Vertex 0 is the first corner: bones 1, 2, 3 and 4 (b1 .. b4) hold 0.3, 0.25, 0.2 and 0.15
    // of 0.9; bone 0 (0.1) is left out.
    const ogf::Vertex v = meshes[0]->vertices[meshes[0]->indices[0]];
    ASSERT_EQ(v.links, 4u);
    const float expected[4] = {0.3f / 0.9f, 0.25f / 0.9f, 0.2f / 0.9f, 0.15f / 0.9f};
    for (std::uint32_t k = 0; k < 4; ++k) {
        // The four kept links come largest first. Joint k + 1 is expected at slot k, so bone
        // indices here equal joint indices.
        EXPECT_EQ(v.bones[k], static_cast<std::int32_t>(k + 1));
        EXPECT_NEAR(v.weights[k], expected[k], 1e-5f);
    }
}

// The animations of a document as a motion file for a model's skeleton, matched by bone name.
TEST(GltfImport, WritesMotionFilesForAModelsSkeleton) {
    TempDir dir;
    const std::string figure = (fs::path(GLTF_DATA_DIR) / "figure.glb").string();
    // The model is written first, because the motion run needs its skeleton.
    ASSERT_EQ(RunIn(dir, {"--ogf", "figure.ogf", figure}).code, 0);
    Result r = RunIn(dir, {"--omf-out", "figure.omf", "--skeleton", "figure.ogf", figure});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string bytes, omf;
    const ogf::Model m = ReadBack(dir.work() / "figure.ogf", bytes);
    {
        std::ifstream in(dir.work() / "figure.omf", std::ios::binary);
        omf.assign(std::istreambuf_iterator<char>(in), {});
    }
    const ogf::MotionSet set =
        ogf::ReadMotionFile(ogf::Bytes(reinterpret_cast<const std::byte*>(omf.data()), omf.size()));
    EXPECT_FALSE(set.damage);
    ASSERT_EQ(set.motions.size(), 2u);
    EXPECT_EQ(set.motions[0].name, "bend");
    std::vector<std::string> names;
    for (const ogf::BoneInfo& b : m.bones) names.push_back(b.name);
    // Falsy when every bone the motions name is in the skeleton's list.
    EXPECT_FALSE(ogf::MotionFileMismatch(set, names));
    // The motions in the model itself and in the file hold the same keys.
    const ogf::MotionSet own = ogf::ReadMotions(*m.motions, m.motionParams, m.bones.size());
    // Only motion 0 is compared, by rotation w and translation y of each bone at each frame,
    // within 1e-4.
    for (std::uint32_t f = 0; f < set.motions[0].frameCount; ++f) {
        for (std::size_t b = 0; b < names.size(); ++b) {
            const ogf::BonePose p = ogf::PoseOf(set.motions[0], b, f),
                                q = ogf::PoseOf(own.motions[0], b, f);
            EXPECT_NEAR(p.rotation.w, q.rotation.w, 1e-4f);
            EXPECT_NEAR(p.translation.y, q.translation.y, 1e-4f);
        }
    }
    // The sample's skeleton has no bone "hip".
    ogf::test::SaveFile(dir.work() / "sample.ogf",
                        ogf::test::WriteModel(ogf::test::MakeSampleModel()));
    // Same document, but against a skeleton without "hip". The run must fail with one line and
    // leave no other.omf.
    r = RunIn(dir, {"--omf-out", "other.omf", "--skeleton", "sample.ogf", figure});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("bone \"hip\" is not a bone of sample.ogf"), std::string::npos) << r.err;
    EXPECT_EQ(Count(r.err, "\n"), 1u);
    EXPECT_FALSE(fs::exists(dir.work() / "other.omf"));
}

}  // namespace
