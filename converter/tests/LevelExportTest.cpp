// Runs rigbridge --gltf and --obj over generated levels and checks the files with the Khronos
// validator, an independent importer (assimp) and against the level reader's own decoding.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "converter/export/TinyGltf.h"
#include "converter/tests/ExternalChecks.h"
#include "converter/tests/RunConverter.h"
#include "ogf/Level.h"
#include "ogf_writer/Levels.h"

namespace {

namespace fs = std::filesystem;
using namespace rigbridge::testing;

// Reads an accessor's values from buffer 0 as floats: count times the type's component count, so a
// VEC3 accessor of 4 gives 12. Float components are copied 4 bytes at a time, and any other
// component type is read as unsigned 16-bit values.
std::vector<float> Floats(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors.at(static_cast<std::size_t>(accessor));
    const auto& v = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    // Strides are not consulted, so the values are taken as packed back to back from the view's
    // offset plus the accessor's.
    const unsigned char* data = m.buffers.at(0).data.data() + v.byteOffset + a.byteOffset;
    const std::size_t n = a.count * static_cast<std::size_t>(tinygltf::GetNumComponentsInType(
                                        static_cast<std::uint32_t>(a.type)));
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            std::memcpy(&out[i], data + 4 * i, 4);
        } else {
            std::uint16_t u;
            std::memcpy(&u, data + 2 * i, 2);
            out[i] = u;
        }
    }
    return out;
}

// Each test gets a fresh sample level, saved as files for the converter to run on and also decoded
// in-process with ogf::ReadLevel, so the converter's output can be compared with the reader's own
// decoding.
class LevelExport : public ::testing::Test {
  protected:
    void SetUp() override {
        spec_ = ogf::test::MakeSampleLevel();
        levelPath_ = ogf::test::SaveLevel(spec_, dir_.work() / "sample");
        files_ = ogf::test::WriteLevel(spec_);
        level_ = ogf::ReadLevel(files_.level, files_.geometry);
    }

    TempDir dir_;
    ogf::test::LevelSpec spec_;
    fs::path levelPath_;
    ogf::test::LevelFilesBytes files_;
    ogf::Level level_;
};

TEST_F(LevelExport, GltfAndObjPassTheValidatorAndAssimp) {
    const fs::path glb = dir_.work() / "level.glb", obj = dir_.work() / "level.obj";
    // Each export must exit with 0 and print nothing on either stream.
    Result r = RunIn(dir_, {"--gltf", glb.string(), levelPath_.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    r = RunIn(dir_, {"--obj", obj.string(), levelPath_.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");

    // A missing validator fails the test rather than skipping it.
    ASSERT_TRUE(ValidatorInstalled())
        << "the glTF validator is not installed in " << KESTREL_GLTF_CHECK_DIR << "/node_modules";
    // The validator's output and errors go to a file under root() so that the report can be shown
    // when a check fails.
    const std::string cmd = "node " + Quote(std::string(KESTREL_GLTF_CHECK_DIR) + "/validate.js") +
                            " " + Quote(glb.string()) + " >" +
                            Quote((dir_.root() / "validator").string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string report = ReadText(dir_.root() / "validator");
    EXPECT_EQ(status, 0) << report;
    // The report must hold the line "0 0 <glb path>" that validate.js prints for the file.
    EXPECT_NE(report.find("0 0 " + glb.string() + "\n"), std::string::npos) << report;

    // The trees' one range is one mesh: ground, two walls, block, trunk.
    std::size_t rangeTriangles = 0;
    // Visuals that share a geometry range count once: a range is keyed by firstIndex * 4 +
    // indexBuffer, so firstIndex 10 in index buffer 1 gives 41.
    std::set<std::uint32_t> firstIndices;
    for (const ogf::LevelVisual& v : level_.visuals) {
        if (v.Draws() &&
            firstIndices.insert(v.geometry->firstIndex * 4 + v.geometry->indexBuffer).second) {
            rangeTriangles += v.geometry->indexCount / 3;
        }
    }
    // In the glTF, each distinct range becomes one mesh, so the face count is the sum over ranges,
    // not over visuals.
    auto g = AssimpCounts(dir_, glb);
    ASSERT_FALSE(g.empty()) << "assimp cannot read the glTF";
    EXPECT_EQ(g["Meshes"], 5u);
    EXPECT_EQ(g["Faces"], rangeTriangles);
    // OBJ has no nodes: every drawn visual is a group of its own.
    auto o = AssimpCounts(dir_, obj);
    ASSERT_FALSE(o.empty()) << "assimp cannot read the OBJ";
    // The seven drawn visuals give seven meshes in the OBJ, and the faces include every tree's
    // repeat of its range.
    EXPECT_EQ(o["Meshes"], 7u);
    EXPECT_EQ(o["Faces"], level_.TriangleCount());
}

// Every drawn visual is a node; a tree's node places its range's mesh through its matrix; the
// positions are the reader's mirrored in z, the faces turned so that they still face their
// normals, and the lightmap coordinates are TEXCOORD_1 where the layout has them.
TEST_F(LevelExport, NodesPlaceTheRangesInTheExportedSpace) {
    const fs::path glb = dir_.work() / "level.glb";
    const Result r = RunIn(dir_, {"--gltf", glb.string(), levelPath_.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&m, &err, &warn, glb.string())) << err;
    // Nodes follow the drawn visuals in order, so the node index only advances for visuals that
    // draw.
    ASSERT_EQ(m.nodes.size(), 7u);
    std::size_t node = 0;
    for (std::size_t i = 0; i < level_.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level_.visuals[i];
        if (!v.Draws()) continue;
        SCOPED_TRACE("visual " + std::to_string(i));
        const tinygltf::Node& n = m.nodes[node++];
        EXPECT_EQ(n.name, "visual " + std::to_string(i));
        const auto& p = m.meshes.at(static_cast<std::size_t>(n.mesh)).primitives.at(0);
        // Only visuals in vertex buffer 0 carry the second texture coordinate set.
        EXPECT_EQ(p.attributes.count("TEXCOORD_1"), v.geometry->vertexBuffer == 0 ? 1u : 0u);
        const std::vector<float> pos = Floats(m, p.attributes.at("POSITION"));
        const std::vector<float> nor = Floats(m, p.attributes.at("NORMAL"));
        const std::vector<float> idx = Floats(m, p.indices);
        ASSERT_EQ(pos.size(), 3u * v.geometry->vertexCount);
        // A node has a matrix exactly when its visual is a tree; every other visual's positions
        // are written already in place.
        ASSERT_EQ(n.matrix.empty(), !v.tree.has_value());
        const auto& vb = level_.geometry.vertexBuffers[v.geometry->vertexBuffer];
        for (std::uint32_t k = 0; k < v.geometry->vertexCount; ++k) {
            ogf::Vec3 want = vb[v.geometry->firstVertex + k].position;
            // For a tree, the expected position is the reader's vertex passed through the tree's
            // transform.
            if (v.tree) want = ogf::Transform(*v.tree, want);
            double x = pos[3 * k], y = pos[3 * k + 1], z = pos[3 * k + 2];
            if (!n.matrix.empty()) {
                const auto& c = n.matrix;  // column-major
                // The node matrix is applied as a column-major 4x4, with the translation in
                // elements 12 to 14.
                const double px = c[0] * x + c[4] * y + c[8] * z + c[12];
                const double py = c[1] * x + c[5] * y + c[9] * z + c[13];
                const double pz = c[2] * x + c[6] * y + c[10] * z + c[14];
                x = px, y = py, z = pz;
            }
            EXPECT_NEAR(x, want.x, 1e-4);
            EXPECT_NEAR(y, want.y, 1e-4);
            EXPECT_NEAR(z, -want.z, 1e-4);
        }
        // Counter-clockwise faces (glTF's front) turn towards the vertices' normals.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const auto at = [&](std::size_t c, int axis) {
                return double{
                    pos[3 * static_cast<std::size_t>(idx[t + c]) + static_cast<std::size_t>(axis)]};
            };
            // The edges v1 - v0 and v2 - v0 are crossed to get the counter-clockwise face normal;
            // for (0,0,0), (1,0,0), (0,1,0) that gives (0,0,1). Positions and normals are both in
            // the mesh's own space.
            const double ax = at(1, 0) - at(0, 0), ay = at(1, 1) - at(0, 1),
                         az = at(1, 2) - at(0, 2);
            const double bx = at(2, 0) - at(0, 0), by = at(2, 1) - at(0, 1),
                         bz = at(2, 2) - at(0, 2);
            const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
            const std::size_t v0 = static_cast<std::size_t>(idx[t]);
            const double dot = cx * nor[3 * v0] + cy * nor[3 * v0 + 1] + cz * nor[3 * v0 + 2];
            EXPECT_GT(dot, 0) << "triangle " << t / 3;
        }
    }
}

// Removing the last byte of the portals chunk must only warn, giving the chunk's size as 159
// bytes, and the glTF must still be written.
TEST_F(LevelExport, DamageToWhatDrawingDoesNotNeedWarnsAndMissingGeometryFails) {
    auto chunks = ogf::test::LevelChunks(spec_);
    for (auto& c : chunks) {
        if (c.id == ogf::level::kPortals) c.content.pop_back();
    }
    ogf::test::SaveFile(levelPath_, ogf::test::JoinChunks(chunks));
    const fs::path glb = dir_.work() / "level.glb";
    Result r = RunIn(dir_, {"--gltf", glb.string(), levelPath_.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("warning: " + levelPath_.string() + " > chunk 4: 159 bytes"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(glb));

    // SMD files are for models: a level is named as one and nothing is written.
    r = RunIn(dir_, {levelPath_.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "rigbridge: " + levelPath_.string() +
                         ": a game level: export it with --gltf or --obj\n");
    EXPECT_FALSE(fs::exists(dir_.work() / "smd"));

    // Without the geometry file the export must fail with 1, naming that file, and leave no OBJ
    // behind.
    fs::remove(ogf::GeometryPathOf(levelPath_));
    r = RunIn(dir_, {"--obj", (dir_.work() / "level.obj").string(), levelPath_.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(ogf::GeometryPathOf(levelPath_).string() + ": no such file"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir_.work() / "level.obj"));
}

}  // namespace
