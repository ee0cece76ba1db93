#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/TOGFModel.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;
using test::LoadState;
using test::TempFolder;

ot::MeshSpec Quad(std::string texture, std::uint32_t format = ogf::kVertexFormat2LinkMagic) {
    ot::MeshSpec m{.format = format, .texture = std::move(texture)};
    m.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

ot::ModelSpec Model(std::vector<ot::MeshSpec> meshes) {
    ot::ModelSpec spec;
    spec.meshes = std::move(meshes);
    spec.bones = {{"bone_1"}, {"bone_2", "bone_1"}};
    return spec;
}

class ModelLoad : public ::testing::Test {
  protected:
    std::string Save(const ot::ModelSpec& spec, const std::string& name = "m.ogf") {
        const std::string path = (tmp.path() / name).string();
        ot::SaveFile(path, ot::WriteModel(spec));
        return path;
    }
    void Load(const std::string& path) {
        auto ctx = s.Context();
        model.LoadFromFile(path, textures, ctx);
    }

    TempFolder tmp;
    std::string textures = (tmp.path() / "textures").string();
    LoadState s;
    TOGFModel model;
};

TEST_F(ModelLoad, FillsMeshesNamesCountsAndTextureTables) {
    const std::string body = tmp.Write("textures/sample/body.dds", test::TinyDds());
    const std::string head = tmp.Write("textures/sample/head.dds", test::TinyDds());
    ot::ModelSpec spec = ot::MakeSampleModel();
    Load(Save(spec));

    ASSERT_EQ(model.MaterialCount, 2);
    EXPECT_EQ(s.textureNames, (TStringList{"sample\\body", "sample\\head"}));
    EXPECT_EQ(s.paths[0], body);
    EXPECT_EQ(s.paths[1], head);
    EXPECT_EQ(s.loadedFiles.Count, 2);
    EXPECT_EQ(s.loadedFiles.Files[1], head);
    EXPECT_EQ(s.ui.texturePanel, "body.dds head.dds ");
    EXPECT_EQ(model.Materials[0].Texture, 100u);
    EXPECT_EQ(model.Materials[1].Texture, 101u);
    EXPECT_EQ(s.boneNames, (TStringList{"root"}));
    EXPECT_EQ(s.motionNames, (TStringList{"idle", "wave"}));
    EXPECT_TRUE(s.ui.messages.empty());

    std::int32_t vertices = 0, triangles = 0;
    for (int k = 0; k < 2; ++k) {
        const TMaterial& m = model.Materials[k];
        EXPECT_EQ(m.VertexCount, static_cast<std::int32_t>(spec.meshes[k].vertices.size()));
        EXPECT_EQ(m.Vertices.size(), spec.meshes[k].vertices.size());
        EXPECT_EQ(m.IndexCount, static_cast<std::int32_t>(spec.meshes[k].indices.size()));
        vertices += m.VertexCount;
        triangles += m.IndexCount / 3;
    }
    EXPECT_EQ(s.info.VertCount, vertices);
    EXPECT_EQ(s.info.PolyCount, triangles);
}

TEST_F(ModelLoad, AMissingTextureLeavesTheMeshWithTextureZero) {
    tmp.Write("textures/a.dds", test::TinyDds());
    Load(Save(Model({Quad("a"), Quad("missing")})));
    ASSERT_EQ(model.MaterialCount, 2);
    EXPECT_EQ(model.Materials[0].Texture, 100u);
    EXPECT_EQ(model.Materials[1].Texture, 0u);
    EXPECT_EQ(model.Materials[1].IndexCount, 6);
    EXPECT_EQ(s.ui.texturePanel, "a.dds missing.dds ");
    EXPECT_EQ(s.loadedFiles.Count, 2);
}

TEST_F(ModelLoad, ReplacedPathsComeFromTheTableAndAddNoTextureNames) {
    const std::string other = tmp.Write("elsewhere/other.dds", test::TinyDds());
    s.useReplacedPaths = true;
    s.paths[0] = other;  // slot 1 stays empty
    Load(Save(Model({Quad("a"), Quad("b")})));

    EXPECT_TRUE(s.textureNames.empty());
    EXPECT_EQ(s.textures.loaded[0], other);
    EXPECT_EQ(model.Materials[0].Texture, 100u);
    EXPECT_EQ(model.Materials[1].Texture, 0u) << "an empty slot does not load";
    EXPECT_EQ(s.paths[0], other);
    EXPECT_EQ(s.paths[1], "");
}

TEST_F(ModelLoad, TheLastMeshDecidesWhetherSmdExportIsEnabled) {
    struct Case {
        std::vector<std::uint32_t> formats;
        bool enabled;
    };
    const Case cases[] = {
        {{ogf::kVertexFormat4Link}, false},
        {{ogf::kVertexFormat2Link, ogf::kVertexFormat1LinkMagic}, true},
        {{ogf::kVertexFormat2LinkMagic, ogf::kVertexFormat3Link}, false},
        {{ogf::kVertexFormat1Link}, false},
    };
    for (const Case& c : cases) {
        std::vector<ot::MeshSpec> meshes;
        for (std::uint32_t f : c.formats) meshes.push_back(Quad("t", f));
        LoadState fresh;
        TOGFModel m;
        auto ctx = fresh.Context();
        m.LoadFromFile(Save(Model(meshes)), textures, ctx);
        EXPECT_EQ(m.MaterialCount, static_cast<std::int32_t>(c.formats.size()));
        EXPECT_EQ(fresh.ui.commands.at("SMD1"), c.enabled) << std::hex << c.formats.back();
    }
}

TEST_F(ModelLoad, AnUnknownFirstHeaderIsReportedAndTheSecondMeshTakesEntryZero) {
    ot::ModelSpec spec = Model({Quad("a"), Quad("b")});
    auto chunks = ot::ModelChunks(spec);
    ot::Buffer first = ot::EncodeMesh(spec.meshes[0]);
    ot::ByteWriter child;
    child.chunk(7, ot::ByteWriter().u32(0x0999).zeros(36).bytes());
    child.raw(std::span(first).subspan(ogf::kHeaderBlockSize));
    chunks[2].content =
        ot::ByteWriter().chunk(0, child.bytes()).chunk(1, ot::EncodeMesh(spec.meshes[1])).take();
    const std::string path = (tmp.path() / "h.ogf").string();
    ot::SaveFile(path, ot::JoinChunks(chunks));
    Load(path);

    EXPECT_EQ(s.ui.messages, (std::vector<std::string>{"Unknow header!\r7\r40\r2457"}));
    ASSERT_EQ(model.MaterialCount, 1);
    EXPECT_EQ(s.textureNames, (TStringList{"b"}));
    EXPECT_EQ(s.paths[0], (tmp.path() / "textures" / "b.dds").string());
    EXPECT_EQ(s.boneNames, (TStringList{"bone_1"}));
}

TEST_F(ModelLoad, AMissingFileLeavesTheModelEmptyWithoutAReport) {
    Load((tmp.path() / "none.ogf").string());
    EXPECT_EQ(model.MaterialCount, 0);
    EXPECT_TRUE(s.ui.messages.empty());
    EXPECT_TRUE(s.boneNames.empty());
    EXPECT_TRUE(s.textures.loaded.empty());
}

TEST_F(ModelLoad, ARefusedFileChangesNothing) {
    ot::MeshSpec bad = Quad("b");
    bad.indices = {0, 1, 9};
    s.paths[1] = "kept";
    const std::string path = Save(Model({Quad("a"), bad}));
    try {
        Load(path);
        FAIL() << "not refused";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.kind(), ModelErrorKind::kIndexOutOfRange);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
    EXPECT_EQ(model.MaterialCount, 0);
    EXPECT_TRUE(model.Materials[0].Vertices.empty());
    EXPECT_TRUE(s.textureNames.empty());
    EXPECT_TRUE(s.boneNames.empty());
    EXPECT_EQ(s.paths[0], "");
    EXPECT_EQ(s.paths[1], "kept");
    EXPECT_EQ(s.loadedFiles.Count, 0);
    EXPECT_TRUE(s.textures.loaded.empty());
    EXPECT_TRUE(s.ui.commands.empty());
    EXPECT_EQ(s.info.VertCount, 0);
}

TEST_F(ModelLoad, AFolderInPlaceOfTheFileIsUnreadable) {
    const std::string folder = (tmp.path() / "folder.ogf").string();
    std::filesystem::create_directory(folder);
    try {
        Load(folder);
        FAIL() << "not refused";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.kind(), ModelErrorKind::kUnreadable);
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
    const Case cases[] = {
        {"st.ogf", {56}, {132}, {"$shadertest"}},
        {"gl.ogf", {56}, {132}, {"$shadertest"}},
        {"pm_1_link.ogf", {56}, {132}, {"$shadertest"}},
        {"pm_act.ogf", {48, 8}, {120, 12}, {"$shadertest", "grnd\\grnd_asphalt1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LoadState s;
        TOGFModel model;
        auto ctx = s.Context();
        model.LoadFromFile(std::string(KESTREL_REALDATA "/") + c.file, "", ctx);
        ASSERT_EQ(model.MaterialCount, static_cast<std::int32_t>(c.vertices.size()));
        for (std::size_t k = 0; k < c.vertices.size(); ++k) {
            EXPECT_EQ(model.Materials[k].VertexCount, c.vertices[k]);
            EXPECT_EQ(model.Materials[k].IndexCount, c.indices[k]);
            EXPECT_EQ(model.Materials[k].Texture, 0u) << "no textures come with them";
        }
        EXPECT_EQ(s.textureNames, c.textures);
        EXPECT_EQ(s.boneNames, (TStringList{"bone_1"}));
        EXPECT_TRUE(s.motionNames.empty());
        EXPECT_TRUE(s.ui.messages.empty());
        EXPECT_TRUE(s.ui.commands.at("SMD1"));
    }
}

}  // namespace
}  // namespace kestrel
