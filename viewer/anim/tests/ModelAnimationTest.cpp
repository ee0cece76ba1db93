/*
 * Tests ModelAnimation on model bytes made by the writer. Its bone matrices are checked against
 * the format library's decoder on every frame. Posed output must keep its storage at an unchanged
 * frame. Motion files are accepted only when their bone names and order match the model's. A
 * damaged motion chunk must keep the motions before it, and a model without bones must give no
 * animation.
 */
#include <gtest/gtest.h>

#include "ogf/FileBytes.h"
#include "ogf/Model.h"
#include "ogf/Motion.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/anim/testing/MotionFixtures.h"
#include "viewer/core/testing/TempFolder.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;
using testing::ArmModel;
using testing::ArmMotion;
using testing::MotionFile;

// Saves the content under the folder and reads it back through FileBytes::Read. A read error fails
// the test, but the bytes are still returned.
ogf::FileBytes BytesOf(const testing::TempFolder& folder, const std::string& name,
                       const ot::Buffer& content) {
    const auto path = folder.path() / name;
    ot::SaveFile(path, content);
    ogf::FileReadError error{};
    int systemError = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, systemError);
    EXPECT_EQ(error, ogf::FileReadError::kNone) << path;
    return bytes;
}

// The animation of a model file's bytes, as the loader makes it; the bytes live with it.
struct Animated {
    ot::Buffer bytes;
    std::unique_ptr<ModelAnimation> animation;
    ModelAnimation* operator->() const { return animation.get(); }
};
Animated Animate(const ot::Buffer& bytes) {
    // ReadModel is given the member a.bytes, not the argument.
    Animated a{bytes, nullptr};
    a.animation = ModelAnimation::Make(ogf::ReadModel(a.bytes));
    return a;
}

// A size mismatch stops this helper only. After that, each bone is compared exactly and named when
// it differs.
void ExpectSameMatrices(const std::vector<Mat4>& got, const std::vector<ogf::Mat4>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t b = 0; b < got.size(); ++b) EXPECT_EQ(got[b], want[b]) << "bone " << b;
}

// Every key-flag value, every frame: the viewer's bone transforms are the decoder's, and a vertex
// bound to a bone at the bone's bind origin lands on the bone's origin in the frame.
TEST(ModelAnimation, BoneMatricesOfEveryFrameAreTheDecoders) {
    const ot::Buffer bytes = ot::WriteModel(testing::EveryKeyFlagModel());
    auto animation = Animate(bytes);
    ASSERT_NE(animation.animation, nullptr);
    ASSERT_EQ(animation->Motions().size(), 1u);
    EXPECT_FALSE(animation->Damage().has_value());
    const ogf::Model model = ogf::ReadModel(bytes);
    // Decodes the same motions on their own with the format library, to serve as the reference
    // poses.
    const ogf::MotionSet decoded = ogf::ReadMotions(*model.motions, {}, model.bones.size());
    ASSERT_EQ(decoded.motions.size(), 1u);

    // Before any Select, the bone matrices are the bind pose.
    ExpectSameMatrices(animation->BoneMatrices(), ogf::BindPoseMatrices(model));
    EXPECT_TRUE(animation->Posed(true).empty()) << "the bind pose is drawn from the file";

    animation->Select(0);
    EXPECT_EQ(animation->Play().Length(), 4u);
    for (std::uint32_t frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        animation->Play().SetFrame(frame);
        const std::vector<Mat4> bones = animation->BoneMatrices();
        ExpectSameMatrices(bones, ogf::FramePoseMatrices(model, decoded.motions[0], frame));
        const std::span<const PosedMesh> posed = animation->Posed(true);
        ASSERT_EQ(posed.size(), 1u);
        // There is one vertex per key-flag bone: eight bones of three floats each gives 24.
        ASSERT_EQ(posed[0].positions.size(), 8u * 3);
        for (std::size_t b = 0; b < 8; ++b) {
            for (std::size_t k = 0; k < 3; ++k) {
                // bones[b][12 + k] is the translation column of the column-major matrix, so it is
                // the bone's origin in this frame.
                EXPECT_NEAR(posed[0].positions[b * 3 + k], bones[b][12 + k], 1e-4f)
                    << "vertex of bone " << b;
            }
        }
    }
    // The frames differ: the test would not notice a pose stuck at one frame otherwise.
    animation->Play().SetFrame(0);
    const std::vector<Mat4> first = animation->BoneMatrices();
    animation->Play().SetFrame(3);
    EXPECT_NE(animation->BoneMatrices(), first);
}

TEST(ModelAnimation, PoseIsSkinnedAgainOnlyWhenTheFrameChanges) {
    auto animation = Animate(ot::WriteModel(ArmModel()));
    ASSERT_NE(animation.animation, nullptr);
    ASSERT_TRUE(animation->SelectByName("raise"));
    // The pointer is kept so the next check can show that a second call at the same frame returns
    // the same storage.
    const float* at = animation->Posed(false)[1].positions.data();
    const std::vector<float> frame0 = animation->Posed(false)[1].positions;
    EXPECT_EQ(animation->Posed(false)[1].positions.data(), at);
    animation->Play().SetFrame(2);
    const std::vector<float> frame2 = animation->Posed(false)[1].positions;
    EXPECT_NE(frame2, frame0) << "the arm turns";
    // The arm's far corner (2, 0.5, 0) turned a quarter about (1, 0, 0): keys turn the bone's
    // axes, so its points go the other way round, to (1.5, -1, 0).
    EXPECT_NEAR(frame2[2 * 3], 1.5f, 1e-3f);
    // The corner's offset from the arm's origin (1,0,0) is (1,0.5). Turned by -90 degrees it
    // becomes (0.5,-1), and adding the origin gives (1.5,-1).
    EXPECT_NEAR(frame2[2 * 3 + 1], -1.0f, 1e-3f);
    EXPECT_EQ(animation->Posed(false)[0].positions, animation->Posed(true)[0].positions)
        << "the root's mesh stays";
    // An unknown name fails and leaves the selection at motion 0.
    EXPECT_FALSE(animation->SelectByName("walk"));
    EXPECT_EQ(animation->Current(), 0);
    // After -1, Posed(false) is empty.
    animation->Select(-1);
    EXPECT_TRUE(animation->Posed(false).empty());
}

TEST(ModelAnimation, MotionFilesJoinWhenTheirBonesFit) {
    testing::TempFolder folder("kestrel_anim");
    auto animation = Animate(ot::WriteModel(ArmModel()));
    ASSERT_NE(animation.animation, nullptr);
    ASSERT_EQ(animation->Motions().size(), 2u);

    struct Case {
        const char* name;
        ot::Buffer file;
        bool fits;
    };
    ot::Buffer damaged = MotionFile({"root", "arm"}, {ArmMotion("wave", 30, 5)});
    // The valid file is truncated to 40 bytes.
    damaged.resize(40);
    const Case cases[] = {
        {"other bone names", MotionFile({"root", "leg"}, {ArmMotion("kick", 30, 5)}), false},
        {"bones in another order", MotionFile({"arm", "root"}, {ArmMotion("kick", 30, 5)}), false},
        {"cut short before its first motion", damaged, false},
        {"not a motion file", ot::Buffer(64, std::byte{'x'}), false},
        {"no motions", ot::WriteMotionFile({}, std::nullopt), false},
        {"fits", MotionFile({"root", "arm"}, {ArmMotion("wave", 30, 5), ArmMotion("bow", 60, 7)}),
         true},
    };
    // The count starts at the model's own two motions, and each file that fits adds its two.
    std::size_t listed = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file that joins gives no value; a refused one gives a non-empty reason.
        const auto why =
            animation->AddMotionFile(BytesOf(folder, "m.omf", c.file), "m.omf", "m.omf");
        EXPECT_EQ(!why.has_value(), c.fits) << why.value_or("");
        if (why) {
            EXPECT_FALSE(why->empty());
        }
        if (c.fits) listed += 2;
        EXPECT_EQ(animation->Motions().size(), listed);
    }
    EXPECT_TRUE(animation->HasSource("m.omf"));
    EXPECT_FALSE(animation->HasSource("n.omf"));
    // Index 3 follows raise, still and wave.
    const MotionEntry& bow = animation->Motions()[3];
    EXPECT_EQ(bow.name, "bow");
    EXPECT_EQ(bow.frames, 7u);
    EXPECT_EQ(bow.source, "m.omf");
    EXPECT_EQ(animation->Motions()[0].source, "") << "the model's own";
    // A motion of the file poses the model: the arm's far corner turned 60 degrees about (1,0,0).
    ASSERT_TRUE(animation->SelectByName("bow"));
    const std::vector<float>& arm = animation->Posed(false)[1].positions;
    // 1.0472 rad is 60 degrees. The offset (1,0.5) turned by -60 degrees has x equal to cos 60 +
    // 0.5 sin 60, and adding the arm's origin x of 1 gives the expected value.
    EXPECT_NEAR(arm[2 * 3], 1 + std::cos(1.0472f) + 0.5f * std::sin(1.0472f), 1e-3f);
}

// A damaged motion chunk keeps the motions before the damage playable.
TEST(ModelAnimation, MotionsBeforeTheDamageStayPlayable) {
    std::vector<ot::RawChunk> chunks = ot::ModelChunks(ArmModel());
    ot::ByteWriter motions;
    // Sub-chunk 0 holds the motion count of 2; sub-chunk 1 is "raise" and sub-chunk 2 is "still".
    motions.chunk(0, ot::ByteWriter().u32(2).take());
    motions.chunk(1, ot::EncodeMotion(ArmModel().motions[0]));
    ot::Buffer cut = ot::EncodeMotion(ArmModel().motions[1]);
    cut.resize(cut.size() - 5);  // the second bone's keys end early
    motions.chunk(2, cut);
    for (ot::RawChunk& c : chunks) {
        // Only the model's motion chunk is replaced; the other chunks stay as the writer made
        // them.
        if (c.id == ogf::chunk::kMotions) c.content = motions.take();
    }
    auto animation = Animate(ot::JoinChunks(chunks));
    ASSERT_NE(animation.animation, nullptr);
    ASSERT_TRUE(animation->Damage().has_value());
    // Typed, so the window can word it in its own language: the motion's sub-chunk and the cut.
    EXPECT_EQ(animation->DamagePath(), (ogf::ChunkPath{ogf::chunk::kMotions, 2}));
    EXPECT_EQ(animation->DamageFault(), ogf::Fault::kTruncated);
    // Only "raise", the motion in sub-chunk 1 before the damaged sub-chunk 2, is listed.
    ASSERT_EQ(animation->Motions().size(), 1u);
    EXPECT_EQ(animation->Motions()[0].name, "raise");
    animation->Select(0);
    animation->Play().SetFrame(2);
    // Frame 2 of "raise" puts the arm's far corner at y = -1, as in the test above.
    EXPECT_NEAR(animation->Posed(false)[1].positions[2 * 3 + 1], -1.0f, 1e-3f);
}

TEST(ModelAnimation, ModelsWithoutBonesHaveNone) {
    ot::ModelSpec spec = ArmModel();
    spec.bones.clear();
    spec.motions.clear();
    // Without bones, Make gives null.
    EXPECT_EQ(Animate(ot::WriteModel(spec)).animation, nullptr);
}

}  // namespace
}  // namespace kestrel
