// Which commands the core allows after each way a model can open, fail or close, over every
// command at once: a command left out of one of these paths shows here as the wrong state.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "ogf_writer/Levels.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/state/Command.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/OneTriangleModel.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/model/tests/ModelTestSupport.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;
using testing::OneTriangleModel;
using C = Command;

// The commands the window decides from the model's motions; the core never touches them.
const std::set<Command> kWindowDecides = {C::OpenMotion, C::PlayMotion, C::MotionBack,
                                          C::MotionForward};

class CommandStatesTest : public ::testing::Test {
  protected:
    CommandStatesTest() {
        std::filesystem::create_directories(program.path() / "bin");
        state.ViewerSettings.textures = (files.path() / "textures").string() + "/";
    }
    std::string Save(const std::string& relative, const ot::Buffer& bytes) {
        const auto path = files.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        ot::SaveFile(path, bytes);
        return path.string();
    }

    test::TempFolder program, files;
    ViewerState state{program.path()};
    testing::RecordingUiPort ui;
    ModelOpening opening{state, ui};
};

TEST_F(CommandStatesTest, EachWayAModelOpensFailsOrClosesSetsEveryCommand) {
    const std::string model = Save("m/a.ogf", OneTriangleModel());
    const std::string broken = Save("m/b.ogf", OneTriangleModel(9));
    const std::string level = ot::SaveLevel(ot::MakeSampleLevel(), files.path() / "l01").string();
    const std::set<Command> modelCommands = {
        C::ExportMenu,      C::ReloadModel, C::CopyToClipboard, C::ModelInfo,
        C::ReplaceTextures, C::FitToView,   C::PreviousModel,   C::NextModel};
    const auto with = [](std::set<Command> set, std::initializer_list<Command> more) {
        set.insert(more);
        return set;
    };
    const std::set<Command> exports = {C::ExportSmd, C::ExportObj, C::ExportGltf};
    const struct {
        const char* what;
        std::function<void()> step;
        std::set<Command> enabled;    // every other command the core decides is disabled
        std::set<Command> unchanged;  // left as the step before left them
    } steps[] = {
        {"a model whose texture file is missing",
         [&] { opening.OpenModelFile(model); },
         with(modelCommands, {C::ExportSmd, C::ExportObj, C::ExportGltf}),
         {}},
        {"the same model with its texture file",
         [&] {
             files.Write("textures/t/skin.dds", test::TinyDds());
             opening.Reload();
         },
         with(modelCommands, {C::ExportSmd, C::ExportObj, C::ExportGltf, C::TextureViewer}),
         {}},
        // The folder list stays, so the user can step past the refused file.
        {"a refused file",
         [&] { opening.OpenModelFile(broken); },
         {C::PreviousModel, C::NextModel},
         {}},
        // A level is exported by the converter's command line only.
        {"a game level",
         [&] {
             files.Write("textures/level/ground.dds", test::TinyDds());
             opening.OpenModelFile(level);
         },
         with(modelCommands, {C::TextureViewer}),
         {}},
        // The items of the export menu stay as they were, the menu itself being disabled.
        {"close all", [&] { opening.CloseAll(); }, {}, exports},
    };
    std::map<Command, bool> before;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        for (const Command c : kAllCommands) {
            if (kWindowDecides.contains(c)) {
                EXPECT_FALSE(ui.enabled.contains(c)) << CommandRoleName(c);
            } else if (s.unchanged.contains(c)) {
                EXPECT_EQ(ui.IsCommandEnabled(c), before[c]) << CommandRoleName(c);
            } else {
                EXPECT_EQ(ui.IsCommandEnabled(c), s.enabled.contains(c)) << CommandRoleName(c);
            }
            before[c] = ui.IsCommandEnabled(c);
        }
    }
}

}  // namespace
}  // namespace kestrel
