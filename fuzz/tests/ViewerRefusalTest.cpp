// Malformed model files through the viewer's opening command: each refusal is one message box
// with the loader's caption, leaves the viewer empty, and the next good model opens as usual.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ogf_writer/Kinds.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "tests/support/ScratchFolder.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/model/TOGFModel.h"

namespace {

using namespace ogf::test;

TEST(ViewerRefusal, OneMessageThenTheViewerStaysUsable) {
    const kestrel::testing::ScratchFolder program("kestrel-fuzz-viewer-refusal");
    std::filesystem::create_directories(program.path() / "bin");
    const Buffer good = WriteModel(MakeSampleModel());
    std::vector<std::pair<std::string, Buffer>> bad;
    // Cuts inside the header or the meshes: a cut in an informing chunk opens with a warning.
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, good.size() / 3, good.size() / 2}) {
        bad.emplace_back("cut at " + std::to_string(cut), Buffer(good.begin(), good.begin() + cut));
    }
    // Files whose geometry is elsewhere: one message that says so.
    for (const Kind kind : {Kind::kContainers, Kind::kReferences, Kind::kParticles}) {
        bad.emplace_back(std::string(KindName(kind)), MakeKind(kind));
    }

    kestrel::ViewerState state{program.path()};
    kestrel::testing::RecordingUiPort ui;
    kestrel::ModelOpening opening{state, ui};
    const std::string goodPath = (program.path() / "good.ogf").string();
    SaveFile(goodPath, good);

    for (const auto& [what, bytes] : bad) {
        const std::string path = (program.path() / "bad.ogf").string();
        SaveFile(path, bytes);
        ui.messages.clear();
        opening.OpenModelFile(path);
        ASSERT_EQ(ui.messages.size(), 1u) << what;
        EXPECT_EQ(ui.messages[0].caption, "Error!") << what;
        EXPECT_EQ(ui.messages[0].icon, kestrel::MessageIcon::Error) << what;
        EXPECT_NE(ui.messages[0].text.find(path), std::string::npos) << what;
        EXPECT_FALSE(state.ModelLoaded) << what;
        EXPECT_TRUE(state.TextureNameList.empty() && state.BoneNameList.empty()) << what;
        EXPECT_EQ(state.CurrentModelInfo.VertCount, 0) << what;

        ui.messages.clear();
        opening.OpenModelFile(goodPath);
        EXPECT_TRUE(ui.messages.empty()) << what;
        EXPECT_TRUE(state.ModelLoaded) << what;
        ASSERT_NE(state.CurrentModel, nullptr);
        EXPECT_EQ(state.CurrentModel->MaterialCount(), 2) << what;
    }
}

}  // namespace
