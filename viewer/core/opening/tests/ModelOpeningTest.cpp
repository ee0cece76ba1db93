/*
 * Tests ModelOpening, which opens .ogf files without a display. They run through a RecordingUiPort
 * that keeps messages, status texts, command states, dialog filters and queued open-dialog
 * answers. Each fixture has a program folder, whose bin gets the working copy model.ogf and whose
 * lng may get English.lng, and a files folder for models and textures. The hook given at
 * construction counts models created, so a test can check that a step going nowhere opens nothing.
 * The tests cover folder listing and stepping, framing, texture decoding and status text, command
 * states, refusals and warnings, in the built-in Russian or the copied English.lng.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "ogf/Model.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "textures/testing/DdsBuilder.h"
#include "viewer/core/camera/ModelFraming.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/OneTriangleModel.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/model/tests/ModelTestSupport.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;
using testing::OneTriangleModel;

// Reads a whole file as raw bytes so the working copy can be compared with its source byte for
// byte; a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ModelOpeningTest : public ::testing::Test {
  protected:
    ModelOpeningTest() {
        // bin must exist because opening writes its copy model.ogf there.
        std::filesystem::create_directories(program.path() / "bin");
        // The trailing "/" lets texture names be joined straight on, giving paths such as
        // Folder("textures") + "t/skin.dds".
        state.ViewerSettings.textures = (files.path() / "textures").string() + "/";
    }

    // A model file below the files folder; its full path.
    std::string Model(const std::string& relative, const ot::Buffer& bytes = OneTriangleModel()) {
        // The default bytes are one triangle textured "t\skin", which the tests below expect to
        // find in the tables.
        const auto path = files.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        ot::SaveFile(path, bytes);
        return path.string();
    }
    std::string Folder(const std::string& relative = "") const {
        // The trailing "/" matches how ModelFolder and the listed paths are written, so
        // comparisons hold.
        return (files.path() / relative).string() + "/";
    }

    test::TempFolder program, files;
    ViewerState state{program.path()};
    testing::RecordingUiPort ui;
    int modelsCreated = 0;
    // Declared after state and ui, so both exist before the opening takes them.
    ModelOpening opening{state, ui, ModelOpeningHooks{[this] { ++modelsCreated; }}};
};

TEST_F(ModelOpeningTest, NextAndPreviousStepThroughTheFolderWithoutWrapping) {
    const std::string a = Model("m/a.ogf"), b = Model("m/b.ogf"), c = Model("m/c.ogf");
    // Opening b lists its folder, so the list holds the neighbours a and c too.
    opening.OpenModelFile(b);
    EXPECT_EQ(state.ModelFolderList, (std::vector<std::string>{a, b, c}));

    // Member pointers let one table drive both directions.
    const struct {
        void (ModelOpening::*step)();
        std::string expected;
    } steps[] = {
        {&ModelOpening::Next, c},     {&ModelOpening::Next, c},     {&ModelOpening::Previous, b},
        {&ModelOpening::Previous, a}, {&ModelOpening::Previous, a},
    };
    // From b: Next gives c; Next at the end stays on c; Previous gives b, then a; Previous at the
    // start stays on a. Opening b and three real moves make 4 models created.
    for (const auto& s : steps) {
        (opening.*s.step)();
        EXPECT_EQ(state.CurrentModelPath, s.expected);
    }
    EXPECT_EQ(modelsCreated, 4) << "steps that go nowhere open nothing";
}

// The list is cached per folder. c is added after a was opened, and opening b in the same folder
// reuses {a, b}, so Next from b stays put. Opening a model in n replaces the list; coming back to
// m lists it again with c.
TEST_F(ModelOpeningTest, TheFolderListIsRebuiltOnlyWhenTheFolderChanges) {
    const std::string a = Model("m/a.ogf"), b = Model("m/b.ogf");
    const std::string other = Model("n/x.ogf");
    opening.OpenModelFile(a);
    const std::string added = Model("m/c.ogf");
    opening.OpenModelFile(b);
    opening.Next();
    EXPECT_EQ(state.CurrentModelPath, b) << "a file added to the same folder is not seen";

    opening.OpenModelFile(other);
    EXPECT_EQ(state.ModelFolderList, (std::vector<std::string>{other}));
    EXPECT_EQ(state.ModelFolder, Folder("n"));
    opening.OpenModelFile(b);
    opening.Next();
    EXPECT_EQ(state.CurrentModelPath, added) << "coming back to the folder lists it again";
}

TEST_F(ModelOpeningTest, TheFolderListHasNoSizeLimitAndFollowsNaturalOrder) {
    // 250 models in one folder check that no cap cuts the list short.
    for (int i = 1; i <= 250; ++i) Model("big/m" + std::to_string(i) + ".ogf");
    opening.OpenModelFile(Folder("big") + "m249.ogf");
    ASSERT_EQ(state.ModelFolderList.size(), 250u);
    // Natural order puts m9 before m10, where a plain string order would put m10 straight after
    // m1.
    EXPECT_EQ(state.ModelFolderList[8], Folder("big") + "m9.ogf");
    EXPECT_EQ(state.ModelFolderList[9], Folder("big") + "m10.ogf");
    opening.Next();
    EXPECT_EQ(state.CurrentModelPath, Folder("big") + "m250.ogf");
}

// "A.OGF" counts whatever its case. "ogf", "notes.txt" and "c.ogf.bak" lack the extension at the
// end and are left out.
TEST(ListModelFolder, TakesEveryOgfEntryInAnyCaseInNaturalOrder) {
    test::TempFolder tmp;
    for (const char* name :
         {"b.ogf", "A.OGF", "a10.ogf", "a9.ogf", "notes.txt", "ogf", "c.ogf.bak"}) {
        tmp.Write(name);
    }
    // Folders are left out, also behind a link; a link to a model file counts.
    std::filesystem::create_directory(tmp.path() / "dir.ogf");
    std::filesystem::create_directory_symlink(tmp.path() / "dir.ogf", tmp.path() / "dirlink.ogf");
    std::filesystem::create_symlink(tmp.path() / "b.ogf", tmp.path() / "c.ogf");
    const std::string f = tmp.path().string() + "/";
    // The order compares letters in any case and numbers by value: A.OGF, a9, a10, b, then the
    // link c.ogf.
    EXPECT_EQ(ListModelFolder(f),
              (std::vector<std::string>{f + "A.OGF", f + "a9.ogf", f + "a10.ogf", f + "b.ogf",
                                        f + "c.ogf"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ListModelFolder(f + "missing/").empty());
}

TEST_F(ModelOpeningTest, AFolderIsReportedAsOneAndChangesNothing) {
    const std::string a = Model("m/a.ogf");
    opening.OpenModelFile(a);
    ASSERT_TRUE(state.ModelLoaded);
    std::filesystem::create_directories(Folder("m/dir.ogf"));
    ui.messages.clear();
    // A folder named like a model gets one kModelIsFolder message; the earlier model, its path and
    // its folder list stay as they were.
    opening.OpenModelFile(Folder("m") + "dir.ogf");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              FillMessage(msg::kModelIsFolder.russian, {Folder("m") + "dir.ogf"}));
    EXPECT_TRUE(state.ModelLoaded);
    EXPECT_EQ(state.CurrentModelPath, a);
    EXPECT_EQ(state.ModelFolderList, (std::vector<std::string>{a}));
}

TEST(NaturalLess, OrdersLikeAFileManager) {
    const std::vector<std::string> sorted = {"1.ogf",  "2.ogf",   "10.ogf",  "a.ogf",
                                             "A1.ogf", "a01.ogf", "a2.ogf",  "a10.ogf",
                                             "B.ogf",  "b2c.ogf", "b10c.ogf"};
    // Each adjacent pair is checked both ways, so the table fixes a strict order, including pairs
    // such as A1 and a01 whose numbers are equal in value.
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(NaturalLess(sorted[i], sorted[i + 1])) << sorted[i] << " < " << sorted[i + 1];
        EXPECT_FALSE(NaturalLess(sorted[i + 1], sorted[i])) << sorted[i + 1];
    }
    // Equal names are not less than each other, as std::sort needs.
    EXPECT_FALSE(NaturalLess("a.ogf", "a.ogf"));
}

TEST_F(ModelOpeningTest, OpeningShowsTheModelAndLeavesAByteCopyForTheConverter) {
    const std::string path = Model("m/b.ogf");
    opening.OpenModelFile(path);

    EXPECT_TRUE(state.ModelLoaded);
    ASSERT_NE(state.CurrentModel, nullptr);
    EXPECT_EQ(state.CurrentModel->MaterialCount(), 1);
    EXPECT_EQ(state.CurrentModelInfo.FileName, path);
    EXPECT_EQ(state.BoneNameList, (TStringList{"root"}));
    // Status 0 names the file. No texture file was written, so status 1 names skin.dds as missing.
    EXPECT_EQ(ui.StatusText(0), "Model: b.ogf");
    EXPECT_EQ(ui.StatusText(1), "нет файлов текстур: skin.dds");
    // The working copy in bin holds the opened file's exact bytes.
    EXPECT_EQ(ReadAll((program.path() / "bin" / "model.ogf").string()), ReadAll(path));
    for (const Command c :
         {Command::ExportMenu, Command::ReloadModel, Command::CopyToClipboard, Command::ModelInfo,
          Command::ReplaceTextures, Command::PreviousModel, Command::NextModel}) {
        EXPECT_TRUE(ui.IsCommandEnabled(c)) << CommandRoleName(c);
    }
    // One opening creates one model.
    EXPECT_EQ(modelsCreated, 1);
}

// Every way of opening ends in OpenModelFile, so a model framed here is framed from the menu, the
// command line, a drop and next / previous alike; the fixed start position stays a choice.
TEST_F(ModelOpeningTest, AnOpenedModelIsFramedWholeUnlessTheFixedStartIsChosen) {
    ot::ModelSpec spec;
    // The three vertices span x 10..12, y 0..3 and z -2..2, which is the box below; it is away
    // from the origin so that framing visibly moves the pan.
    ot::MeshSpec mesh{.texture = "t\\skin"};
    mesh.vertices = {{{10, 0, -2}}, {{12, 0, -2}}, {{10, 3, 2}}};
    mesh.indices = {0, 1, 2};
    spec.meshes = {mesh};
    const std::string path = Model("m/tall.ogf", ot::WriteModel(spec));
    const ModelBounds box{{10, 0, -2}, {12, 3, 2}};
    // The hooks below report the same 40 and 640x480, so the opening should reach exactly this
    // framing.
    const TCameraState framed = FrameWholeModel(box, 40, 640, 480);
    TCameraState own;
    own.Zoom = 3;
    own.CameraYaw = 25;

    const struct {
        const char* what;
        bool openFramed;
        bool resetCamera;
        float zoomBefore;
        bool expectFramed;
    } cases[] = {
        {"framed, camera reset on opening", true, true, 3, true},
        {"framed, the first model while the camera is still collapsed", true, false, 0, true},
        {"framed, but the user keeps the camera", true, false, 3, false},
        {"fixed start position chosen", false, true, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.ViewerSettings.open_framed = c.openFramed;
        state.CameraState = own;
        state.CameraState.Zoom = c.zoomBefore;
        ModelOpeningHooks hooks;
        hooks.View = [&] { return OpeningView{c.resetCamera, 40, 640, 480}; };
        // A fresh ModelOpening per case, so each case gets its own View hook.
        ModelOpening framing(state, ui, hooks);
        framing.OpenModelFile(path);
        ASSERT_TRUE(state.ModelLoaded);
        const TCameraState& cam = state.CameraState;
        if (c.expectFramed) {
            EXPECT_FLOAT_EQ(cam.Zoom, framed.Zoom);
            EXPECT_FLOAT_EQ(cam.PanX, framed.PanX);
            EXPECT_FLOAT_EQ(cam.PanZ, framed.PanZ);
            EXPECT_FLOAT_EQ(cam.CameraLift, framed.CameraLift);
            // Framing also turns the camera back to yaw 0.
            EXPECT_EQ(cam.CameraYaw, 0);
        } else {
            EXPECT_EQ(cam.Zoom, c.zoomBefore);
            EXPECT_EQ(cam.CameraYaw, own.CameraYaw);
        }
    }
    // A refused file leaves the camera as the opening's reset left it.
    state.CameraState = own;
    state.ViewerSettings.open_framed = true;
    ModelOpeningHooks hooks;
    hooks.View = [] { return OpeningView{true, 40, 640, 480}; };
    ModelOpening framing(state, ui, hooks);
    // A refused file is not framed: the zoom stays at own's 3.
    framing.OpenModelFile(Model("m/bad.ogf", OneTriangleModel(7)));
    EXPECT_FALSE(state.ModelLoaded);
    EXPECT_EQ(state.CameraState.Zoom, own.Zoom);
}

TEST_F(ModelOpeningTest, OpeningDecodesEachFoundTextureWithoutGlAndFillsTheTables) {
    // The two files sit where the sample model's texture names point, below the textures setting.
    const std::string body = files.Write("textures/sample/body.dds", test::TinyDds());
    const std::string head = files.Write("textures/sample/head.dds", test::TinyDds());
    const ogf::ModelForm spec = ot::MakeSampleModel();
    opening.OpenModelFile(Model("m/sample.ogf", ot::WriteModel(spec)));

    ASSERT_EQ(state.CurrentModel->MaterialCount(), 2);
    // No GL context exists here: the textures wait decoded for the viewport.
    for (const auto& [k, file] : {std::pair{0, body}, std::pair{1, head}}) {
        const ModelTexturePtr& t = state.CurrentModel->Materials[std::size_t(k)].Texture;
        ASSERT_NE(t, nullptr) << file;
        EXPECT_EQ(t->File, file);
        EXPECT_EQ(t->Image.width, 4u);
        // GlName 0 shows that no GL texture was made; the decoded 4-pixel-wide image waits for the
        // viewport.
        EXPECT_EQ(t->GlName, 0u);
    }
    EXPECT_EQ(state.TextureNameList, (TStringList{"sample\\body", "sample\\head"}));
    EXPECT_EQ(state.TexturePathTable[0], body);
    EXPECT_EQ(state.TexturePathTable[1], head);
    EXPECT_EQ(state.LoadedTextureFiles.Count, 2);
    EXPECT_EQ(state.LoadedTextureFiles.Files[1], head);
    // Each loaded texture's file name is followed by one space.
    EXPECT_EQ(ui.StatusText(1), "body.dds head.dds ");
    EXPECT_EQ(state.CurrentModelInfo.TextureStates,
              (std::vector<TextureState>{TextureState::kLoaded, TextureState::kLoaded}));
    EXPECT_EQ(state.MotionNameList, (TStringList{"idle", "wave"}));
    std::int32_t vertices = 0, triangles = 0;
    for (const ogf::FormMesh& mesh : spec.meshes) {
        vertices += static_cast<std::int32_t>(mesh.vertices.size());
        // Each triangle takes three indices, so triangles are indices / 3.
        triangles += static_cast<std::int32_t>(mesh.indices.size() / 3);
    }
    EXPECT_EQ(state.CurrentModelInfo.VertCount, vertices);
    EXPECT_EQ(state.CurrentModelInfo.PolyCount, triangles);
    EXPECT_EQ(state.CurrentModelInfo.MeshCount, 2);
    EXPECT_EQ(state.CurrentModelInfo.TypeText, "скелетная модель с анимациями");
    EXPECT_TRUE(ui.IsCommandEnabled(Command::TextureViewer));
}

// A texture whose file is missing is named apart from those that loaded, once however many meshes
// use it; the information window learns which mesh's texture is missing.
TEST_F(ModelOpeningTest, MissingTexturesAreNamedApartFromThoseThatLoaded) {
    files.Write("textures/sample/body.dds", test::TinyDds());
    ogf::ModelForm spec = ot::MakeSampleModel();
    // Mesh 1's head texture is missing, so meshes 1 and 2 both lack it.
    spec.meshes.push_back(spec.meshes[1]);  // a second mesh with the missing head texture
    opening.OpenModelFile(Model("m/sample.ogf", ot::WriteModel(spec)));
    ASSERT_TRUE(state.ModelLoaded);
    // Loaded names come before "|", and missing ones after it, each named once however many meshes
    // use it.
    EXPECT_EQ(ui.StatusText(1), "body.dds | нет файлов текстур: head.dds");
    EXPECT_EQ(state.CurrentModelInfo.TextureStates,
              (std::vector<TextureState>{TextureState::kLoaded, TextureState::kMissing,
                                         TextureState::kMissing}));
    EXPECT_EQ(state.CurrentModel->Materials[1].Texture, nullptr);
}

TEST_F(ModelOpeningTest, TextureCommandsFollowWhetherATextureFileExists) {
    // Without the file the texture commands stay off; a file that exists but does not decode
    // still lets the user look at it and replace it.
    opening.OpenModelFile(Model("m/a.ogf"));
    EXPECT_FALSE(ui.IsCommandEnabled(Command::TextureViewer));
    EXPECT_EQ(ui.StatusText(1), "нет файлов текстур: skin.dds");
    EXPECT_EQ(state.CurrentModel->Materials[0].Texture, nullptr);

    // The first 150 bytes of a DDS make a file that exists but does not decode.
    const std::string file = files.Write("textures/t/skin.dds", test::TinyDds().substr(0, 150));
    opening.Reload();
    EXPECT_TRUE(ui.IsCommandEnabled(Command::TextureViewer));
    EXPECT_EQ(state.CurrentModel->Materials[0].Texture, nullptr);
    // The file is recorded as loaded even though nothing was decoded from it.
    EXPECT_EQ(state.LoadedTextureFiles.Files[0], file);
}

TEST_F(ModelOpeningTest, SmdExportIsEnabledForEveryModelWithGeometry) {
    // One vertex and no indices gives a mesh without a triangle.
    ot::MeshSpec noTriangles{.texture = "t"};
    noTriangles.vertices = {{{0, 0, 0}}};
    const struct {
        const char* file;
        std::vector<std::uint32_t> formats;
        bool geometry;
    } cases[] = {
        {"a.ogf", {ogf::kVertexFormat4Link}, true},
        {"b.ogf", {ogf::kVertexFormat2Link, ogf::kVertexFormat1LinkMagic}, true},
        {"c.ogf", {ogf::kVertexFormat2LinkMagic, ogf::kVertexFormat3Link}, true},
        {"d.ogf", {}, false},
    };
    for (const auto& c : cases) {
        ot::ModelSpec spec;
        for (std::uint32_t f : c.formats) {
            ot::MeshSpec mesh{.format = f, .texture = "t"};
            mesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
            mesh.indices = {0, 1, 2};
            spec.meshes.push_back(mesh);
        }
        // Case d gets only that mesh: the model still loads, but with nothing to export the export
        // commands stay off.
        if (c.formats.empty()) spec.meshes = {noTriangles};
        spec.bones = {{"root"}};
        opening.OpenModelFile(Model(std::string("smd/") + c.file, ot::WriteModel(spec)));
        EXPECT_TRUE(state.ModelLoaded) << c.file;
        // Every export format follows the same rule whatever the meshes' vertex formats are.
        EXPECT_EQ(ui.IsCommandEnabled(Command::ExportSmd), c.geometry) << c.file;
        EXPECT_EQ(ui.IsCommandEnabled(Command::ExportObj), c.geometry) << c.file;
        EXPECT_EQ(ui.IsCommandEnabled(Command::ExportGltf), c.geometry) << c.file;
    }
}

TEST_F(ModelOpeningTest, AnOpeningStartsFromFreshStatisticsAndTables) {
    const std::string a = Model("m/a.ogf"), b = Model("m/b.ogf");
    opening.OpenModelFile(a);
    opening.OpenModelFile(b);
    // After two openings the tables hold one model's entries, and VertCount is 3, not 6.
    EXPECT_EQ(state.TextureNameList, (TStringList{"t\\skin"}));
    EXPECT_EQ(state.BoneNameList, (TStringList{"root"}));
    EXPECT_EQ(state.CurrentModelInfo.VertCount, 3);
    EXPECT_EQ(state.LoadedTextureFiles.Count, 1);
    EXPECT_EQ(ui.StatusText(1), "нет файлов текстур: skin.dds");
}

TEST_F(ModelOpeningTest, AHostileTextureLeavesTheModelOpenUntexturedWithTheReasonInTheStatusBar) {
    // 1431655766 x 3 x 3 bytes wraps to 6 bytes in 32 bits: the size that once reached GL.
    namespace dt = dds::testing;
    // The texture's stated size is too large for the gate, so it is refused before decoding.
    files.Write("textures/t/skin.dds",
                dt::DdsFile(dt::WithData(dt::Uncompressed(24, 1431655766, 3), 6)));
    const std::string path = Model("m/a.ogf");
    opening.OpenModelFile(path);

    EXPECT_TRUE(state.ModelLoaded);
    ASSERT_NE(state.CurrentModel, nullptr);
    ASSERT_EQ(state.CurrentModel->MaterialCount(), 1);
    EXPECT_EQ(state.CurrentModel->Materials[0].Texture, nullptr) << "the decoder never saw it";
    EXPECT_EQ(state.CurrentModel->Materials[0].IndexCount, 3) << "the mesh is still drawn";
    EXPECT_EQ(ui.StatusText(0), "Model: a.ogf");
    // The refusal goes into status 1 in the texture's place and ends with the same trailing space
    // as a loaded name.
    EXPECT_EQ(ui.StatusText(1),
              "Текстура skin.dds отклонена: размер 1431655766x3 больше допустимого 16384 ");
    EXPECT_TRUE(ui.messages.empty()) << "no dialog stops the user";
    for (const Command c : {Command::ExportMenu, Command::ReloadModel, Command::CopyToClipboard,
                            Command::ModelInfo, Command::ReplaceTextures, Command::TextureViewer}) {
        EXPECT_TRUE(ui.IsCommandEnabled(c)) << CommandRoleName(c);
    }

    // The next opening with a good texture in its place shows it again.
    files.Write("textures/t/skin.dds", test::TinyDds());
    // The reload reads the texture again, so the good file replaces the refusal.
    opening.Reload();
    EXPECT_NE(state.CurrentModel->Materials[0].Texture, nullptr);
    EXPECT_EQ(ui.StatusText(1), "skin.dds ");
}

TEST_F(ModelOpeningTest, ReplacedTexturesSurviveAReloadButNotAnotherFile) {
    const std::string a = Model("m/a.ogf"), b = Model("m/b.ogf");
    const std::string replaced = files.Write("elsewhere/new.dds", test::TinyDds());
    opening.OpenModelFile(a);
    // Replacing a texture by hand: its path goes into the table and the flag tells openings to use
    // the table's paths.
    state.TexturePathTable[0] = replaced;
    state.UseReplacedPaths = true;

    opening.Reload();
    EXPECT_TRUE(state.UseReplacedPaths);
    // A reload with replaced paths leaves TextureNameList empty and draws from the replaced file.
    EXPECT_TRUE(state.TextureNameList.empty());
    ASSERT_NE(state.CurrentModel->Materials[0].Texture, nullptr);
    EXPECT_EQ(state.CurrentModel->Materials[0].Texture->File, replaced);

    opening.OpenModelFile(b);
    // Opening another file drops the flag and builds the table from the textures folder again.
    EXPECT_FALSE(state.UseReplacedPaths);
    EXPECT_EQ(state.TexturePathTable[0], Folder("textures") + "t/skin.dds");
}

TEST_F(ModelOpeningTest, CloseAllEmptiesEverythingAndTheNextOpeningListsTheFolderAfresh) {
    const std::string a = Model("m/a.ogf"), b = Model("m/b.ogf");
    opening.OpenModelFile(a);
    // Status 1 is set by hand so that the test can see CloseAll clear it.
    ui.SetStatusText(1, "skin.dds ");
    opening.CloseAll();

    EXPECT_FALSE(state.ModelLoaded);
    // CurrentModel is still set, so the renderer keeps an object until the next opening replaces
    // it.
    EXPECT_NE(state.CurrentModel, nullptr) << "the model stays until the next opening";
    EXPECT_EQ(state.CurrentModelPath, a);
    EXPECT_TRUE(state.ModelFolderList.empty());
    // ModelFolder is emptied, so the next opening lists the folder again and sees b.
    EXPECT_EQ(state.ModelFolder, "");
    EXPECT_EQ(state.LoadedTextureFiles.Count, 0);
    EXPECT_TRUE(state.TexturePathTable.empty());
    EXPECT_TRUE(state.TextureNameList.empty());
    EXPECT_EQ(ui.StatusText(0), "");
    EXPECT_EQ(ui.StatusText(1), "");
    for (const Command c : {Command::ExportMenu, Command::TextureViewer, Command::PreviousModel,
                            Command::NextModel, Command::ReloadModel, Command::CopyToClipboard,
                            Command::ModelInfo, Command::ReplaceTextures}) {
        EXPECT_FALSE(ui.IsCommandEnabled(c)) << CommandRoleName(c);
    }

    opening.OpenModelFile(a);
    EXPECT_EQ(state.ModelFolderList, (std::vector<std::string>{a, b}));
    opening.Next();
    EXPECT_EQ(state.CurrentModelPath, b);
}

TEST_F(ModelOpeningTest, OnlyADroppedOgfFileOpensWhateverItsLetterCase) {
    const std::string upper = Model("m/MODEL.OGF");
    const std::string obj = Model("m/model.obj");
    const struct {
        std::vector<std::string> dropped;
        std::string opened;
    } cases[] = {
        {{obj}, ""},
        {{obj, upper}, ""},
        {{}, ""},
        {{upper, obj}, upper},
    };
    for (const auto& c : cases) {
        // Clearing the path each time makes "" mean that this drop opened nothing.
        state.CurrentModelPath.clear();
        opening.DropFiles(c.dropped);
        EXPECT_EQ(state.CurrentModelPath, c.opened);
    }
    // The extension test ignores case, so MODEL.OGF opened.
    EXPECT_EQ(ui.StatusText(0), "Model: MODEL.OGF");
}

TEST_F(ModelOpeningTest, TheOpenDialogOpensAConfirmedChoiceOnly) {
    const std::string a = Model("m/a.ogf");
    // Answers are used in turn: a cancel, an empty choice, then a.
    ui.openFileAnswers = {std::nullopt, std::string(), a};

    opening.OpenModelClick();
    EXPECT_EQ(state.CurrentModelPath, "");
    EXPECT_EQ(state.LoadModelFileName, "");
    opening.OpenModelClick();
    EXPECT_EQ(state.CurrentModelPath, "");
    opening.OpenModelClick();
    EXPECT_EQ(state.CurrentModelPath, a);
    EXPECT_EQ(state.LoadModelFileName, a);

    ui.openFileAnswers = {std::nullopt};
    opening.OpenModelClick();
    // A cancel clears LoadModelFileName but leaves the open model alone.
    EXPECT_EQ(state.LoadModelFileName, "") << "a cancelled dialog holds no file name";
    EXPECT_EQ(state.CurrentModelPath, a);
}

TEST_F(ModelOpeningTest, ARefusedFileLeavesTheViewerEmptyButSteppable) {
    const std::string a = Model("m/a.ogf"), bad = Model("m/b.ogf", OneTriangleModel(7));
    const std::string c = Model("m/c.ogf");
    opening.OpenModelFile(a);
    // Next from a reaches the refused b.
    opening.Next();

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Error!");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    // The refusal, then where and what the damage is: child 0's indices hold a bad value.
    EXPECT_EQ(ui.messages[0].text,
              FillMessage(msg::kModelRefused.russian, {bad}) + "\r" +
                  FillMessage(msg::kFaultAt.russian, {"9 > 0 > 4", msg::kFaultBadValue.russian}));
    EXPECT_FALSE(state.ModelLoaded);
    EXPECT_EQ(state.CurrentModel->MaterialCount(), 0);
    EXPECT_TRUE(state.BoneNameList.empty());
    EXPECT_EQ(ui.StatusText(0), "");
    for (const Command cmd : {Command::ExportMenu, Command::TextureViewer, Command::CopyToClipboard,
                              Command::ModelInfo, Command::ReplaceTextures, Command::ReloadModel}) {
        EXPECT_FALSE(ui.IsCommandEnabled(cmd)) << CommandRoleName(cmd);
    }
    // A refused file does not overwrite the working copy, which still holds a's bytes.
    EXPECT_EQ(ReadAll((program.path() / "bin" / "model.ogf").string()), ReadAll(a))
        << "the working copy is not replaced by a refused file";

    // The path and folder list survive the refusal, so Next from b still reaches c.
    opening.Next();
    EXPECT_TRUE(state.ModelLoaded);
    EXPECT_EQ(state.CurrentModelPath, c);
}

// An empty file and another kind of file renamed .ogf are not called damaged models.
TEST_F(ModelOpeningTest, AnEmptyFileAndAPictureAreSaidToBeWhatTheyAre) {
    const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10";
    const struct {
        const char* name;
        std::string bytes;
        const MessageText& message;
    } cases[] = {
        {"empty.ogf", "", msg::kModelEmptyFile},
        {"picture.ogf", std::string(png, 20), msg::kModelNotOgf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const std::string path = files.Write(std::string("m/") + c.name, c.bytes);
        opening.OpenModelFile(path);
        EXPECT_FALSE(state.ModelLoaded);
        ASSERT_EQ(ui.messages.size(), 1u);
        // Each gets its own message, filled only with the path, rather than the damaged-model
        // wording.
        EXPECT_EQ(ui.messages[0].text, FillMessage(c.message.russian, {path}));
    }
}

// A model named on the command line that is not there is said so in the status bar.
TEST_F(ModelOpeningTest, AMissingModelOnTheCommandLineIsNamedInTheStatusBar) {
    const std::string missing = Folder("m") + "gone.ogf";
    // A path given at start that does not exist is reported in status 0; no dialog and no model is
    // created.
    opening.OpenFromCommandLine(missing);
    EXPECT_FALSE(state.ModelLoaded);
    EXPECT_EQ(modelsCreated, 0);
    EXPECT_TRUE(ui.messages.empty()) << "no dialog stops the start";
    EXPECT_EQ(ui.StatusText(0), FillMessage(msg::kModelNotFound.russian, {missing}));

    const std::string a = Model("m/a.ogf");
    opening.OpenFromCommandLine(a);
    EXPECT_TRUE(state.ModelLoaded);
    EXPECT_EQ(ui.StatusText(0), "Model: a.ogf");
}

TEST_F(ModelOpeningTest, AMissingFileOpensEmptyWithoutAMessage) {
    const std::string a = Model("m/a.ogf");
    opening.OpenModelFile(a);
    // The file goes away between the opening and the reload.
    std::filesystem::remove(a);
    opening.Reload();
    EXPECT_TRUE(ui.messages.empty());
    // A reload of a vanished file opens an empty model with no message; status 0 still names the
    // file.
    EXPECT_TRUE(state.ModelLoaded);
    EXPECT_EQ(state.CurrentModel->MaterialCount(), 0);
    EXPECT_EQ(ui.StatusText(0), "Model: a.ogf");
}

// The model type in words and what a file without geometry lacks come from the language file the
// settings name; without one, the built-in Russian words stand.
TEST_F(ModelOpeningTest, ModelWordsComeFromTheLanguageFile) {
    using ot::Kind;
    // The language file is copied to program/lng, where lng_file is looked up. lng_file "" keeps
    // the built-in Russian.
    std::filesystem::create_directories(program.path() / "lng");
    std::filesystem::copy_file(KESTREL_LNG_SOURCE_DIR "/English.lng",
                               program.path() / "lng" / "English.lng");
    struct Case {
        Kind kind;
        const char* lngFile;
        const char* typeText;  // nullptr: refused, and the message is `message`
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {Kind::kStatic, "English.lng", "static model", {}},
        {Kind::kHierarchy, "English.lng", "hierarchy of static models", {}},
        {Kind::kProgressive, "English.lng", "static model with detail levels", {}},
        {Kind::kSkeleton, "English.lng", "skeletal model with animations", {}},
        {Kind::kRigid, "English.lng", "rigid skeletal model", {}},
        {Kind::kStatic, "", "статическая модель", {}},
        {Kind::kRigid, "", "жёсткая скелетная модель", {}},
        {Kind::kParticles,
         "English.lng",
         nullptr,
         {"The model file does not hold its geometry:", "%s",
          "it is a particle effect, which has no geometry"}},
        {Kind::kContainers,
         "English.lng",
         nullptr,
         {"The model file does not hold its geometry:", "%s",
          "its geometry is in a level's shared buffers, not in this file"}},
        {Kind::kReferences,
         "English.lng",
         nullptr,
         {"The model file does not hold its geometry:", "%s",
          "its parts are references to a level's models, not in this file"}},
        {Kind::kVersion3, "English.lng", "rigid skeletal model", {}},
        {Kind::kParticles,
         "",
         nullptr,
         {"В файле модели нет её геометрии:", "%s", "это эффект частиц, у него нет геометрии"}},
    };
    for (const Case& c : cases) {
        const std::string name(ot::KindName(c.kind));
        SCOPED_TRACE(name + " " + c.lngFile);
        state.ViewerSettings.lng_file = c.lngFile;
        const std::string path = Model(name + ".ogf", ot::MakeKind(c.kind));
        ui.messages.clear();
        opening.OpenModelFile(path);
        if (c.typeText != nullptr) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_TRUE(state.ModelLoaded);
            EXPECT_EQ(state.CurrentModelInfo.TypeText, c.typeText);
            continue;
        }
        EXPECT_FALSE(state.ModelLoaded);
        ASSERT_EQ(ui.messages.size(), 1u);
        std::string expected;
        for (const std::string& line : c.message) {
            // The expected message is its lines joined with "\r", with "%s" replaced by the
            // model's path.
            expected += (expected.empty() ? "" : "\r") + (line == "%s" ? path : line);
        }
        EXPECT_EQ(ui.messages[0].text, expected);
    }
}

// A damaged part the picture does without: the model opens, the status bar says how many warnings
// there are and the model information lists them in the interface's language; a damaged part it
// needs is refused with the chunk and the fault; a game level is named as one.
TEST_F(ModelOpeningTest, WarningsAndRefusalsAreWordedInTheInterfaceLanguage) {
    std::filesystem::create_directories(program.path() / "lng");
    std::filesystem::copy_file(KESTREL_LNG_SOURCE_DIR "/English.lng",
                               program.path() / "lng" / "English.lng");
    const ot::Buffer skeleton = ot::MakeKind(ot::Kind::kSkeleton);
    // Three bytes after the last whole chunk: the model opens with one warning.
    const ot::Buffer stray = ot::ByteWriter().raw(skeleton).u8(1).u8(2).u8(3).take();
    // A chunk header with id 24 declares 90 bytes, but only 4 follow, so that chunk is read as
    // absent.
    const ot::Buffer cut = ot::ByteWriter().raw(skeleton).u32(24).u32(90).u32(0).take();
    ot::Buffer broken = skeleton;
    // Half the file cuts a chunk the model needs, so the model is refused and the message names
    // chunk 9.
    broken.resize(broken.size() / 2);

    state.ViewerSettings.lng_file = "English.lng";
    const std::string a = Model("w/a.ogf", stray);
    opening.OpenModelFile(a);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(state.ModelLoaded);
    EXPECT_EQ(ui.StatusText(0), "Model: a.ogf - warnings: 1");
    EXPECT_EQ(state.CurrentModelInfo.Warnings,
              (std::vector<std::string>{
                  "file: stray bytes after the last whole chunk (read as absent)"}));

    state.ViewerSettings.lng_file = "";
    const std::string b = Model("w/b.ogf", cut);
    opening.OpenModelFile(b);
    ASSERT_TRUE(state.ModelLoaded);
    EXPECT_EQ(
        state.CurrentModelInfo.Warnings,
        (std::vector<std::string>{
            "чанк 24: объявлено больше байтов, чем есть в файле (прочитан как отсутствующий)"}));

    // A vertex that is not a number: drawn as GL can, and named with its mesh and field. The
    // writer writes no such number, so it goes into the written file's bytes.
    ot::Buffer notANumber = ot::WriteModel(ot::MakeSampleModel());
    {
        const ogf::Model written = ogf::ReadModel(notANumber);
        const ogf::VertexView& head = written.root.children.at(1).vertices;
        // The offset runs from the buffer's start to mesh 1's records, on 7 records, to the
        // normal, then 4 bytes on: the second float of vertex 7's normal.
        const std::size_t at = static_cast<std::size_t>(head.records.data() - notANumber.data()) +
                               7 * head.layout->recordSize + head.layout->normal + 4;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(notANumber.data() + at, &nan, sizeof nan);
    }
    const std::string nan = Model("w/nan.ogf", notANumber);
    opening.OpenModelFile(nan);
    ASSERT_TRUE(state.ModelLoaded);
    EXPECT_EQ(state.CurrentModelInfo.Warnings,
              (std::vector<std::string>{"меш 1, вершина 7: в поле «нормаль» значение не является "
                                        "конечным числом; её треугольники могут быть нарисованы "
                                        "неверно"}));

    // Motions damaged part way: the reason comes from the typed fault, in the same language.
    std::vector<ot::RawChunk> chunks = ot::ModelChunks(ot::MakeSampleModel());
    for (ot::RawChunk& chunk : chunks) {
        // Shortening the motions chunk by 9 bytes damages the motions alone, so the model still
        // opens with a warning that comes from the motion reader's fault.
        if (chunk.id == ogf::chunk::kMotions) chunk.content.resize(chunk.content.size() - 9);
    }
    const std::string d = Model("w/d.ogf", ot::JoinChunks(chunks));
    opening.OpenModelFile(d);
    ASSERT_TRUE(state.ModelLoaded);
    ASSERT_EQ(state.CurrentModelInfo.Warnings.size(), 1u);
    EXPECT_EQ(state.CurrentModelInfo.Warnings[0],
              "анимации повреждены: чанк 14 > 2: объявлено больше байтов, чем есть в файле");

    state.ViewerSettings.lng_file = "English.lng";
    const std::string c = Model("w/c.ogf", broken);
    opening.OpenModelFile(c);
    EXPECT_FALSE(state.ModelLoaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The model file is damaged or its format is not supported:\r" +
                                       c + "\rchunk 9: it declares more bytes than the file holds");

    // A level opens with the level.geom beside it; without one the message names the geometry.
    // Its other files are refused as a game level's.
    ui.messages.clear();
    // A file named "level" is opened as a game level and needs level.geom beside it; without it
    // the message names the .geom path.
    const std::string level =
        Model("w/level", ot::ByteWriter().chunk(1, ot::ByteWriter().u16(14).u16(1).take()).take());
    opening.OpenModelFile(level);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot read the model file:\r" + level + ".geom");
    ui.messages.clear();
    // The .geom file opened on its own is refused as a game level's file rather than as a damaged
    // model.
    const std::string geometry = Model(
        "w/level.geom", ot::ByteWriter().chunk(1, ot::ByteWriter().u16(14).u16(0).take()).take());
    opening.OpenModelFile(geometry);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "This is a game level's file, not a model:\r" + geometry);
}

}  // namespace
}  // namespace kestrel
