/*
 * Tests LoadModel end to end on files that the test writer saves into a temporary folder. It
 * covers meshes, texture lookup through the gate and decoder, bone and motion names, level files,
 * and the ModelError kind of each refused file. The ModelLoad fixture saves a spec there and loads
 * it with the `textures` folder beside it and an optional replacement table. Texture files are
 * written under that folder so that lookup finds them by the names the meshes give. A separate
 * suite opens real files from the KESTREL_REALDATA folder and checks their counts.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "ModelTestSupport.h"
#include "ogf_writer/Damaged.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Levels.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelLoader.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;
using test::TempFolder;

// A square of four vertices drawn as two triangles (0,1,2 and 0,2,3), so each mesh has 4 vertices
// and 6 indices; the format defaults to the two-link magic one.
ot::MeshSpec Quad(std::string texture, std::uint32_t format = ogf::kVertexFormat2LinkMagic) {
    ot::MeshSpec m{.format = format, .texture = std::move(texture)};
    m.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// Wraps the meshes with the same two bones in every model, the second naming the first.
ot::ModelSpec Model(std::vector<ot::MeshSpec> meshes) {
    ot::ModelSpec spec;
    spec.meshes = std::move(meshes);
    spec.bones = {{"bone_1"}, {"bone_2", "bone_1"}};
    return spec;
}

// The texture names as the file gives them, in mesh order, so a whole list can be compared at
// once.
TStringList TextureNames(const ModelLoadResult& r) {
    TStringList names;
    for (const LoadedMesh& m : r.Meshes) names.push_back(m.TextureName);
    return names;
}

class ModelLoad : public ::testing::Test {
  protected:
    template <class Model>
    std::string Save(const Model& spec, const std::string& name = "m.ogf") {
        // Files go into the temporary folder; saving another spec under the same name overwrites
        // the earlier file.
        const std::string path = (tmp.path() / name).string();
        ot::SaveFile(path, ot::WriteModel(spec));
        return path;
    }
    // A null `replaced` composes each texture path from the mesh's texture name under `textures`;
    // a table gives the path per mesh instead (see ReplacedPathsComeFromTheTable).
    ModelLoadResult Load(const std::string& path, const TTexturePathTable* replaced = nullptr) {
        return LoadModel({path, textures, replaced});
    }

    TempFolder tmp;
    // Declared after `tmp` so that it is built from the folder already made.
    std::string textures = (tmp.path() / "textures").string();
};

TEST_F(ModelLoad, GivesMeshesNamesAndTheTexturesItFound) {
    const std::string body = tmp.Write("textures/sample/body.dds", test::TinyDds());
    const std::string head = tmp.Write("textures/sample/head.dds", test::TinyDds());
    const ogf::ModelForm spec = ot::MakeSampleModel();
    const ModelLoadResult r = Load(Save(spec));

    ASSERT_TRUE(r.FileFound);
    ASSERT_EQ(r.Meshes.size(), 2u);
    // The names keep the file's backslash separators, while TexturePath is the native path found
    // under `textures`.
    EXPECT_EQ(TextureNames(r), (TStringList{"sample\\body", "sample\\head"}));
    EXPECT_EQ(r.Meshes[0].TexturePath, body);
    EXPECT_EQ(r.Meshes[1].TexturePath, head);
    for (std::size_t k = 0; k < 2; ++k) {
        const LoadedMesh& m = r.Meshes[k];
        EXPECT_TRUE(m.Texture.Exists);
        EXPECT_TRUE(m.Texture.Dds.accepted()) << "the gate has read the texture";
        // Decoded without GL: the pixels wait for the viewport, which makes the GL texture.
        ASSERT_NE(m.Material.Texture, nullptr) << "the loader decodes the texture";
        EXPECT_TRUE(m.TextureLoad.loaded());
        EXPECT_EQ(m.Material.Texture->File, k == 0 ? body : head);
        EXPECT_EQ(m.Material.Texture->Image.width, 4u);
        // The decoded image is 4 x 4 pixels of 4 bytes each, so 64 bytes.
        EXPECT_EQ(m.Material.Texture->Image.pixels.size(), 4u * 4u * 4u);
        EXPECT_EQ(m.Material.Texture->GlName, 0u) << "the loader makes no GL texture";
        EXPECT_EQ(m.Material.VertexCount,
                  static_cast<std::int32_t>(spec.meshes[k].vertices.size()));
        EXPECT_EQ(m.Material.IndexCount, static_cast<std::int32_t>(spec.meshes[k].indices.size()));
        // The view points into the bytes the result owns.
        const auto bytes = r.FileBytes.Bytes();
        EXPECT_GE(m.Material.Records, bytes.data());
        // Each index takes 2 bytes, so the last index must end inside the file bytes the result
        // owns.
        EXPECT_LE(m.Material.IndexBytes + 2 * m.Material.IndexCount, bytes.data() + bytes.size());
        for (std::int32_t i = 0; i < m.Material.IndexCount; ++i) {
            EXPECT_EQ(m.Material.Index(i), spec.meshes[k].indices[static_cast<std::size_t>(i)]);
        }
    }
    // The bone and motion names the sample model was written with.
    EXPECT_EQ(r.BoneNames, (TStringList{"root", "spine", "head", "arm_l", "arm_r"}));
    EXPECT_EQ(r.MotionNames, (TStringList{"idle", "wave"}));
}

TEST_F(ModelLoad, AMissingTextureIsFoundMissingAndTheMeshStays) {
    tmp.Write("textures/a.dds", test::TinyDds());
    const ModelLoadResult r = Load(Save(Model({Quad("a"), Quad("missing")})));
    ASSERT_EQ(r.Meshes.size(), 2u);
    EXPECT_TRUE(r.Meshes[0].Texture.Exists);
    EXPECT_FALSE(r.Meshes[1].Texture.Exists);
    EXPECT_FALSE(r.Meshes[1].Texture.Dds.readable);
    // Nothing was found, so File is the composed path in native form; the mesh still keeps its
    // quad's 6 indices.
    EXPECT_EQ(r.Meshes[1].Texture.File, (tmp.path() / "textures" / "missing.dds").string());
    EXPECT_EQ(r.Meshes[1].Material.IndexCount, 6);
}

TEST_F(ModelLoad, ReplacedPathsComeFromTheTable) {
    const std::string other = tmp.Write("elsewhere/other.dds", test::TinyDds());
    TTexturePathTable table{other, ""};  // slot 1 stays empty
    const ModelLoadResult r = Load(Save(Model({Quad("a"), Quad("b")})), &table);

    ASSERT_EQ(r.Meshes.size(), 2u);
    EXPECT_EQ(r.Meshes[0].TexturePath, other);
    EXPECT_EQ(r.Meshes[0].Texture.File, other);
    EXPECT_TRUE(r.Meshes[0].Texture.Dds.accepted());
    EXPECT_EQ(r.Meshes[1].TexturePath, "");
    EXPECT_FALSE(r.Meshes[1].Texture.Dds.readable) << "an empty slot finds nothing";
    EXPECT_EQ(TextureNames(r), (TStringList{"a", "b"})) << "the file's names are still read";
}

TEST_F(ModelLoad, EveryKindWithGeometryGivesAllItsMeshesAndTheOthersSayWhatTheyLack) {
    using ot::Kind;
    struct Case {
        Kind kind;
        std::size_t meshes;          // 0: refused as holding nothing to draw
        std::size_t firstTriangles;  // drawn of the first mesh
        ogf::ModelType type;
        const char* lack;  // part of the refusal
    };
    // Kinds with geometry give their mesh count, triangles of the first mesh and type. The others
    // have 0 meshes and must be refused as kNoGeometry with `lack` in the message.
    const Case cases[] = {
        {Kind::kStatic, 1, 2, ogf::ModelType::kNormal, nullptr},
        {Kind::kHierarchy, 5, 2, ogf::ModelType::kHierarchy, nullptr},
        {Kind::kProgressive, 1, 2, ogf::ModelType::kProgressive, nullptr},
        {Kind::kProgressiveOld, 1, 2, ogf::ModelType::kProgressive, nullptr},
        {Kind::kSkeleton, 7, 2, ogf::ModelType::kSkeletonAnimated, nullptr},
        {Kind::kReordered, 7, 2, ogf::ModelType::kSkeletonAnimated, nullptr},
        {Kind::kShortOneLink, 1, 2, ogf::ModelType::kSkeletonAnimated, nullptr},
        {Kind::kRigid, 2, 2, ogf::ModelType::kSkeletonRigid, nullptr},
        {Kind::kVersion3, 1, 2, ogf::ModelType::kSkeletonRigid, nullptr},
        {Kind::kContainers, 0, 0, ogf::ModelType::kUnknown, "level"},
        {Kind::kReferences, 0, 0, ogf::ModelType::kUnknown, "level"},
        {Kind::kParticles, 0, 0, ogf::ModelType::kUnknown, "particle"},
    };
    for (const Case& c : cases) {
        const std::string name(ot::KindName(c.kind));
        SCOPED_TRACE(name);
        const std::string path = (tmp.path() / (name + ".ogf")).string();
        ot::SaveFile(path, ot::MakeKind(c.kind));
        if (c.meshes == 0) {
            try {
                Load(path);
                ADD_FAILURE() << "opened with nothing to draw";
            } catch (const ModelError& e) {
                EXPECT_EQ(e.kind(), ModelErrorKind::kNoGeometry);
                EXPECT_NE(std::string(e.what()).find(c.lack), std::string::npos) << e.what();
            }
            continue;
        }
        const ModelLoadResult r = Load(path);
        EXPECT_EQ(r.Type, c.type);
        ASSERT_EQ(r.Meshes.size(), c.meshes);
        // The index count over 3 gives the triangles: a quad's 6 indices make 2.
        EXPECT_EQ(r.Meshes[0].Material.IndexCount / 3, static_cast<std::int32_t>(c.firstTriangles));
        for (const LoadedMesh& m : r.Meshes) {
            EXPECT_GT(m.Material.IndexCount, 0);
            for (std::int32_t i = 0; i < m.Material.IndexCount; ++i) {
                // Every index must stay below the vertex count, so no drawn triangle reads past
                // its mesh's records.
                ASSERT_LT(m.Material.Index(i), m.Material.VertexCount);
            }
        }
    }
}

// The damage policy's cases as the viewer's loader meets them: a part the picture does without is
// read as absent with a warning; a part it needs refuses the file, naming the chunk.
TEST_F(ModelLoad, EachDamagedPartOpensWithAWarningOrIsRefused) {
    // Each case overwrites the same file. `got` starts as kRefused and stays so only when
    // LoadModel throws.
    for (const ot::DamagedCase& c : ot::DamagedCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = (tmp.path() / "damaged.ogf").string();
        ot::SaveFile(path, c.file);
        ot::Outcome got = ot::Outcome::kRefused;
        std::size_t meshes = 0;
        try {
            const ModelLoadResult r = Load(path);
            got = r.Warnings.empty() ? ot::Outcome::kClean : ot::Outcome::kWarned;
            meshes = r.Meshes.size();
            for (const ogf::Warning& w : r.Warnings) {
                // Each warning's text must contain a colon.
                EXPECT_NE(w.Text().find(":"), std::string::npos);
            }
        } catch (const ModelError& e) {
            EXPECT_EQ(e.kind(), ModelErrorKind::kMalformed);
            EXPECT_FALSE(e.path().empty()) << e.what();
        }
        EXPECT_EQ(got, c.picture);
        // When the case also gives the file with the damaged part left out, that file must load
        // without warnings and with as many meshes as the damaged one. A warned part is thus read
        // as if it were absent.
        if (c.absent) {
            const std::string whole = (tmp.path() / "absent.ogf").string();
            ot::SaveFile(whole, *c.absent);
            const ModelLoadResult a = Load(whole);
            EXPECT_TRUE(a.Warnings.empty());
            EXPECT_EQ(meshes, a.Meshes.size());
        }
    }
}

TEST_F(ModelLoad, AGameLevelsFilesAreNotTakenForAModel) {
    // A level's header chunk: version 14, then 1; the rest is not a model's.
    const ot::Buffer level = ot::ByteWriter()
                                 .chunk(ogf::chunk::kHeader, ot::ByteWriter().u16(14).u16(1).take())
                                 .chunk(2, ot::ByteWriter().u32(1).str("").take())
                                 .take();
    // The level's own geometry file is refused as a level's; a level file (by its name or its
    // header) is read as a level: this one holds no visuals, and without the geometry beside it
    // the file it lacks is named.
    const struct {
        const char* name;
        ModelErrorKind kind;
        const char* file;
    } cases[] = {{"level.geom", ModelErrorKind::kGameLevel, "level.geom"},
                 {"level", ModelErrorKind::kMalformed, "level"},
                 {"some.ogf", ModelErrorKind::kUnreadable, "some.ogf.geom"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (tmp.path() / c.name).string();
        ot::SaveFile(path, level);
        try {
            Load(path);
            ADD_FAILURE() << "a level opened as a model";
        } catch (const ModelError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            // file() is the file the error names: for "some.ogf" it is the geometry file beside
            // it, not the one opened.
            EXPECT_EQ(e.file(), (tmp.path() / c.file).string()) << e.what();
        }
    }
}

TEST_F(ModelLoad, ALevelsSharedRangesDrawTheirOwnVerticesEachDecodedOnce) {
    // The sample places one tree range three times; here a wall's range and the tree's are also
    // drawn unplaced by further visuals, twice each.
    ot::LevelSpec spec = ot::MakeSampleLevel();
    // Visuals 1 and 5 of the sample are the wall and the tree. Four visuals with shader 2 and no
    // placement reuse their ranges in the order wall, tree, wall, tree. So of n visuals, n-4 and
    // n-2 draw the wall and n-3 and n-1 the tree.
    const ogf::GeometryRange wall = *spec.visuals[1].geometry;
    const ogf::GeometryRange tree = *spec.visuals[5].geometry;
    for (const ogf::GeometryRange& r : {wall, tree, wall, tree}) {
        spec.visuals.push_back({.shader = 2, .geometry = r});
    }
    const std::string path = ot::SaveLevel(spec, tmp.path() / "shared").string();
    const ModelLoadResult r = Load(path);
    // The same level is written again in memory and read with ogf::ReadLevel, giving the visuals
    // in file order to compare with.
    const ot::LevelFilesBytes files = ot::WriteLevel(spec);
    const ogf::Level level = ogf::ReadLevel(files.level, files.geometry);

    std::vector<const TMaterial*> meshOf(level.visuals.size(), nullptr);
    std::size_t m = 0;
    // Only drawing visuals get a mesh, taken in visual order, so meshOf maps each of them to its
    // mesh and stays null for the rest.
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        if (level.visuals[i].Draws()) meshOf[i] = &r.Meshes.at(m++).Material;
    }
    // Every mesh must be accounted for by a drawing visual.
    ASSERT_EQ(m, r.Meshes.size());
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level.visuals[i];
        if (!v.Draws()) continue;
        SCOPED_TRACE("visual " + std::to_string(i));
        const TMaterial& mesh = *meshOf[i];
        const ogf::LevelVertexBuffer& vb = level.geometry.vertexBuffers[v.geometry->vertexBuffer];
        ASSERT_EQ(mesh.VertexCount, static_cast<std::int32_t>(v.geometry->vertexCount));
        for (std::int32_t k = 0; k < mesh.VertexCount; ++k) {
            const ogf::LevelVertex want =
                vb[v.geometry->firstVertex + static_cast<std::uint32_t>(k)];
            // A placed visual (one with a tree) is compared after transforming position and normal
            // by its tree; an unplaced one as stored; uv is never transformed.
            const ogf::Vec3 p = v.tree ? ogf::Transform(*v.tree, want.position) : want.position;
            const ogf::Vec3 n =
                v.tree ? ogf::TransformDirection(*v.tree, want.normal) : want.normal;
            EXPECT_EQ(mesh.Position(k), (std::array<float, 3>{p.x, p.y, p.z}));
            EXPECT_EQ(mesh.Normal(k), (std::array<float, 3>{n.x, n.y, n.z}));
            EXPECT_EQ(mesh.Uv(k), (std::array<float, 2>{want.u, want.v}));
        }
    }
    // The wall's range is decoded once for the three visuals that draw it unplaced, the tree's
    // once for its two unplaced visuals; each placed tree has vertices of its own.
    const std::size_t n = level.visuals.size();
    // An equal Records pointer means the range was decoded once and shared: n-4 and n-2 with
    // visual 1's wall, n-1 with n-3's tree.
    EXPECT_EQ(meshOf[n - 4]->Records, meshOf[1]->Records);
    EXPECT_EQ(meshOf[n - 2]->Records, meshOf[1]->Records);
    EXPECT_EQ(meshOf[n - 1]->Records, meshOf[n - 3]->Records);
    // The placed trees 5, 6 and 7 and the unplaced tree n-3 must all have records of their own, so
    // the set keeps 4 entries.
    const std::set<const std::byte*> trees{meshOf[5]->Records, meshOf[6]->Records,
                                           meshOf[7]->Records, meshOf[n - 3]->Records};
    EXPECT_EQ(trees.size(), 4u);
}

// A missing file is not an error: FileFound is false and nothing is filled in.
TEST_F(ModelLoad, AMissingFileGivesAnEmptyResult) {
    const ModelLoadResult r = Load((tmp.path() / "none.ogf").string());
    EXPECT_FALSE(r.FileFound);
    EXPECT_TRUE(r.Meshes.empty());
    EXPECT_TRUE(r.BoneNames.empty());
}

TEST_F(ModelLoad, RefusalsNameTheFileAndTheirKind) {
    ot::MeshSpec bad = Quad("b");
    // Index 9 lies past the quad's 4 vertices, which makes the second mesh malformed.
    bad.indices = {0, 1, 9};
    const std::string badIndex = Save(Model({Quad("a"), bad}));
    const std::string folder = (tmp.path() / "folder.ogf").string();
    // A folder under a model's name cannot be read as a file and must be refused as unreadable.
    std::filesystem::create_directory(folder);
    const struct {
        std::string path;
        ModelErrorKind kind;
    } cases[] = {{badIndex, ModelErrorKind::kMalformed}, {folder, ModelErrorKind::kUnreadable}};
    for (const auto& c : cases) {
        try {
            Load(c.path);
            ADD_FAILURE() << c.path << " not refused";
        } catch (const ModelError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.path;
            // The message must contain the full path of the refused file.
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(RealFiles, EveryOneOpensWithItsMeshes) {
    struct Case {
        const char* file;
        std::vector<std::int32_t> vertices, indices;
        TStringList textures;
    };
    // Per file, one entry per mesh in mesh order: vertex count, index count and texture name.
    const Case cases[] = {
        {"st.ogf", {56}, {132}, {"$shadertest"}},
        {"gl.ogf", {56}, {132}, {"$shadertest"}},
        {"pm_1_link.ogf", {56}, {132}, {"$shadertest"}},
        {"pm_act.ogf", {48, 8}, {120, 12}, {"$shadertest", "grnd\\grnd_asphalt1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // No texture folder is given, and none of the meshes' textures is expected to be found.
        const ModelLoadResult r = LoadModel({std::string(KESTREL_REALDATA "/") + c.file, ""});
        ASSERT_EQ(r.Meshes.size(), c.vertices.size());
        for (std::size_t k = 0; k < c.vertices.size(); ++k) {
            EXPECT_EQ(r.Meshes[k].Material.VertexCount, c.vertices[k]);
            EXPECT_EQ(r.Meshes[k].Material.IndexCount, c.indices[k]);
            EXPECT_FALSE(r.Meshes[k].Texture.Exists) << "no textures come with them";
        }
        EXPECT_EQ(TextureNames(r), c.textures);
        EXPECT_EQ(r.BoneNames, (TStringList{"bone_1", "bone_2", "bone_3"}));
        EXPECT_TRUE(r.MotionNames.empty());
    }
}

}  // namespace
}  // namespace kestrel
