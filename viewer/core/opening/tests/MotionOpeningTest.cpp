/*
 * Tests that opening a skeletal model also loads the motion files it names, that motion files
 * opened by hand are refused with one message each, and that Next, Previous and Reload keep the
 * shown motion. The fixture roots a ViewerState in one temporary folder, writes models and motion
 * files into a second one, and gives a ModelOpening that state plus a RecordingUiPort. Every open
 * therefore changes the same shared state. The tests read their results back from that state and
 * from the messages the port recorded.
 */
#include <gtest/gtest.h>

#include "ogf_writer/OgfWriter.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/anim/testing/MotionFixtures.h"
#include "viewer/core/export/ExportMotionFiles.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/opening/MotionOpening.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/model/tests/ModelTestSupport.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;
using testing::ArmModel;
using testing::ArmMotion;
using testing::MotionFile;

// The arm model with motion references: chunk 19 (names separated by commas) or chunk 24
// (a count and the names).
ot::Buffer ArmModelNaming(const std::vector<std::string>& references, bool counted) {
    // Starts from the arm model's own chunks so its built-in motions ("raise", "still") stay
    // first; the reference chunk is appended after them.
    std::vector<ot::RawChunk> chunks = ot::ModelChunks(ArmModel());
    ot::ByteWriter w;
    if (counted) {
        // Counted form: a u32 count, then each name as a string.
        w.u32(static_cast<std::uint32_t>(references.size()));
        for (const std::string& r : references) w.str(r);
    } else {
        std::string joined;
        // Joins without a leading comma: {"a", "b"} gives "a,b".
        for (const std::string& r : references) joined += (joined.empty() ? "" : ",") + r;
        w.str(joined);
    }
    chunks.push_back(
        {counted ? ogf::chunk::kMotionRefsCounted : ogf::chunk::kMotionRefs, w.take()});
    return ot::JoinChunks(chunks);
}

class MotionOpeningTest : public ::testing::Test {
  protected:
    // Creates any subfolders under the files folder and returns the full path, which the open
    // calls take as their argument.
    std::string File(const std::string& relative, const ot::Buffer& bytes) {
        const auto path = files.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        ot::SaveFile(path, bytes);
        return path.string();
    }
    // Empty when no animation exists, for example with nothing open or a model without bones.
    std::vector<std::string> MotionNames() const {
        std::vector<std::string> names;
        if (state.Animation) {
            for (const MotionEntry& m : state.Animation->Motions()) names.push_back(m.name);
        }
        return names;
    }

    // The files folder is separate from the program folder so that the meshes setting can point
    // into it.
    test::TempFolder program, files;
    ViewerState state{program.path()};
    testing::RecordingUiPort ui;
    // Declared after state and ui, because members are initialized in declaration order and the
    // opening takes both.
    ModelOpening opening{state, ui};
};

TEST_F(MotionOpeningTest, ReferencedMotionFilesJoinFromTheMeshesFolder) {
    // Two of these files fit the arm skeleton (root, arm); other.omf names a "leg" bone and does
    // not fit.
    File("meshes/Anims/Arm_Extra.omf", MotionFile({"root", "arm"}, {ArmMotion("wave", 30, 5)}));
    File("meshes/Anims/other.omf", MotionFile({"root", "leg"}, {ArmMotion("kick", 30, 5)}));
    File("meshes/Anims/more.omf", MotionFile({"root", "arm"}, {ArmMotion("bow", 60, 4)}));
    struct Case {
        const char* name;
        bool counted;
        std::vector<std::string> references;
        bool meshesFolder;
        std::vector<std::string> motions;
    };
    // Expected motions list the model's own first, then each joined file's in reference order; the
    // first case gives raise, still, wave, bow.
    const Case cases[] = {
        {"chunk 19, case and spaces differ",
         false,
         {"anims\\arm_extra", " ANIMS\\MORE "},
         true,
         {"raise", "still", "wave", "bow"}},
        {"chunk 24", true, {"anims\\more"}, true, {"raise", "still", "bow"}},
        {"missing and unfitting files passed over",
         false,
         {"anims\\missing", "anims\\other", "anims\\more"},
         true,
         {"raise", "still", "bow"}},
        {"a file named twice is listed once",
         true,
         {"anims\\more", "Anims\\More"},
         true,
         {"raise", "still", "bow"}},
        {"no meshes folder", false, {"anims\\more"}, false, {"raise", "still"}},
    };
    // Cases share one fixture, so each check relies on opening the new m.ogf replacing the
    // previous model's motions and missing list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty meshes setting leaves references unresolved, so the last case expects every
        // reference to be reported missing.
        state.ViewerSettings.meshes = c.meshesFolder ? (files.path() / "meshes").string() : "";
        opening.OpenModelFile(File("m.ogf", ArmModelNaming(c.references, c.counted)));
        ASSERT_TRUE(state.ModelLoaded);
        EXPECT_EQ(MotionNames(), c.motions);
        // The streamed front() is evaluated only when the expectation fails, that is, when a
        // message exists.
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        // In every case that joined a file, the last motion is "bow", and its source is the bare
        // file name.
        if (c.motions.size() > 2) {
            EXPECT_EQ(state.Animation->Motions().back().source, "more.omf");
        }
        // An export passes the files whose motions are listed, as found on disk.
        const auto more = (files.path() / "meshes" / "Anims" / "more.omf").string();
        const auto extra = (files.path() / "meshes" / "Anims" / "Arm_Extra.omf").string();
        std::vector<std::string> passed;
        // The motion count tells which files joined. Paths are spelled as on disk (Arm_Extra.omf)
        // even when the reference used other case or spaces.
        if (c.motions.size() == 4) passed = {extra, more};
        if (c.motions.size() == 3) passed = {more};
        EXPECT_EQ(MotionFilesForExport(state), passed);
        // What was not found is kept, and said with the folder it was looked up in.
        std::vector<std::string> missing;
        if (std::string(c.name) == "missing and unfitting files passed over") {
            missing = {"anims\\missing"};
        }
        // Without a meshes folder, the references are kept exactly as written.
        if (!c.meshesFolder) missing = c.references;
        EXPECT_EQ(state.MissingMotionFiles, missing);
        const std::string note = MissingMotionFilesNote(state);
        EXPECT_EQ(note.empty(), missing.empty()) << note;
        if (!missing.empty()) {
            // The note gives the reference with ".omf" appended, and the meshes folder, or "(-)"
            // when none is set.
            EXPECT_NE(note.find(missing.front() + ".omf"), std::string::npos) << note;
            EXPECT_NE(note.find(c.meshesFolder ? state.ViewerSettings.meshes : "(-)"),
                      std::string::npos)
                << note;
        }
    }
}

TEST_F(MotionOpeningTest, OpenedMotionFilesAreRefusedWithOneMessage) {
    const std::string fits =
        File("fits.omf", MotionFile({"root", "arm"}, {ArmMotion("wave", 30, 5)}));
    const std::string unfit =
        File("unfit.omf", MotionFile({"root", "leg"}, {ArmMotion("kick", 30, 5)}));
    ot::ModelSpec bare = ArmModel();
    bare.bones.clear();
    bare.motions.clear();
    const std::string staticModel = File("static.ogf", ot::WriteModel(bare));

    // Without a model, and over a model without bones.
    EXPECT_FALSE(OpenMotionFile(state, ui, fits));
    opening.OpenModelFile(staticModel);
    ASSERT_TRUE(state.ModelLoaded);
    EXPECT_EQ(state.Animation, nullptr);
    EXPECT_FALSE(OpenMotionFile(state, ui, fits));
    // Both refusals carry the same text: the message, "\r", then the path.
    ASSERT_EQ(ui.messages.size(), 2u);
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.text, "Анимации можно открыть только поверх модели со скелетом:\r" + fits);
    }

    opening.OpenModelFile(File("arm.ogf", ot::WriteModel(ArmModel())));
    ASSERT_NE(state.Animation, nullptr);
    // Selecting motion 1 lets each refusal be checked for leaving the selection alone.
    state.Animation->Select(1);
    ui.messages.clear();
    const struct {
        std::string path;
        const char* text;  // the start of the message
    } refused[] = {
        {unfit, "Файл анимаций не подходит к модели:\r"},
        {(files.path() / "none.omf").string(), "Не удалось прочитать файл анимаций:\r"},
        {files.path().string(), "Не удалось прочитать файл анимаций:\r"},
    };
    // Three refusals: a skeleton that does not fit, a missing file, and a folder given as a file.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path);
        EXPECT_FALSE(OpenMotionFile(state, ui, r.path));
        ASSERT_EQ(ui.messages.size(), 1u);
        // rfind at position 0 is a prefix test: the text must start with the message, the path and
        // "\r(".
        EXPECT_EQ(ui.messages[0].text.rfind(r.text + r.path + "\r(", 0), 0u) << ui.messages[0].text;
        // Strictly longer than the prefix plus one, so at least two characters follow "\r(".
        EXPECT_GT(ui.messages[0].text.size(), std::string(r.text).size() + r.path.size() + 3)
            << "the reason is named";
        ui.messages.clear();
        EXPECT_EQ(MotionNames(), (std::vector<std::string>{"raise", "still"}));
        EXPECT_EQ(state.Animation->Current(), 1) << "nothing changes";
    }

    // The reason is worded in the interface's language from what the reader found, not passed on
    // in the reader's English.
    EXPECT_FALSE(OpenMotionFile(state, ui, unfit));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The reason names the unfitting bone in «» quotes, and the reader's English "motion file"
    // must not appear.
    EXPECT_NE(ui.messages[0].text.find("«leg»"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(ui.messages[0].text.find("motion file"), std::string::npos) << ui.messages[0].text;
    ui.messages.clear();

    // A fitting file, dropped: its first motion is shown.
    opening.DropFiles({fits});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(MotionNames(), (std::vector<std::string>{"raise", "still", "wave"}));
    EXPECT_EQ(state.Animation->Current(), 2);
    EXPECT_EQ(state.Animation->Motions()[2].source, "fits.omf");
    EXPECT_EQ(MotionFilesForExport(state), std::vector<std::string>{fits});
}

TEST_F(MotionOpeningTest, NextAndPreviousKeepTheMotionOfTheSameName) {
    ot::ModelSpec renamed = ArmModel();
    renamed.motions[0].name = "lift";
    const std::string a = File("m/a.ogf", ot::WriteModel(ArmModel()));
    File("m/b.ogf", ot::WriteModel(ArmModel()));
    File("m/c.ogf", ot::WriteModel(renamed));
    opening.OpenModelFile(a);
    // "raise" is at index 0 in the arm model.
    ASSERT_TRUE(state.Animation->SelectByName("raise"));
    Playback& p = state.Animation->Play();
    p.SetSpeed(2);
    p.SetLoop(false);
    // Every playback setting is changed so the test can check that each one carries over.
    p.SetFrame(2);
    p.SetPlaying(false);

    opening.Next();
    ASSERT_NE(state.Animation, nullptr);
    // The next model also has "raise" at index 0; frame, speed, loop and paused state all stay.
    ASSERT_EQ(state.Animation->Current(), 0);
    const Playback& kept = state.Animation->Play();
    EXPECT_EQ(kept.Frame(), 2u);
    EXPECT_EQ(kept.Speed(), 2.0f);
    EXPECT_FALSE(kept.Loop());
    EXPECT_FALSE(kept.Playing());

    opening.Next();  // c has no motion "raise": its bind pose
    // -1 means no motion is selected: the bind pose.
    EXPECT_EQ(state.Animation->Current(), -1);
    opening.Previous();
    // Going back finds "raise" again, but with no motion shown before, nothing is reselected.
    EXPECT_EQ(state.Animation->Current(), -1) << "nothing was shown to keep";

    state.Animation->Select(1);
    state.Animation->Play().SetPlaying(true);
    // Reload keeps the selected index and the playing state.
    opening.Reload();
    EXPECT_EQ(state.Animation->Current(), 1);
    EXPECT_TRUE(state.Animation->Play().Playing());
    opening.CloseAll();
    EXPECT_EQ(state.Animation, nullptr);
}

}  // namespace
}  // namespace kestrel
