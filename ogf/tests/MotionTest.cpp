/*
 * Tests the reading of skeletal motions: whole motion files, a motion chunk with an optional
 * parameters chunk, the name-only listing, the check of a motion set's bones against a model's,
 * and the bind and per-frame pose matrices. Most inputs come from the writer helpers (Moving,
 * EncodeMotions, EncodeMotionParams, WriteMotionFile). Each test states the layout it wrote and
 * checks what the reader returns. For altered bytes, that includes the damage message and which
 * motions survive. One test reads a stored file under REALDATA_DIR and pins its byte size, so that
 * file must not change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "ogf/Model.h"
#include "ogf/Motion.h"
#include "ogf_writer/OgfWriter.h"

namespace {

using namespace ogf::test;

// Wraps a writer buffer as the byte view that every reader entry point takes.
ogf::Bytes View(const Buffer& b) {
    return ogf::Bytes(b);
}

// A motion of `frames` frames over `bones` bones that all use the key flags given, with rotation
// keys that differ from frame to frame.
MotionSpec Moving(std::string name, std::uint32_t frames, std::size_t bones,
                  std::uint8_t flags = ogf::kKeyHasTranslation) {
    // Every bone gets the same scale {0.5, 1, 2} and base {1, 2, 3}, so motions differ only in
    // frame count, bone count and flags.
    MotionSpec m{.name = std::move(name), .frames = frames};
    for (std::size_t b = 0; b < bones; ++b) {
        BoneKeysSpec k{.flags = flags, .rotations = {}, .scale = {0.5f, 1, 2}, .base = {1, 2, 3}};
        for (std::uint32_t f = 0; f < frames; ++f) {
            // The x key is 100 * frame + bone, so bone 1 at frame 2 gives 201. With at most 5
            // frames and 4 bones in these tests, the value stays far inside int16.
            k.rotations.push_back({static_cast<std::int16_t>(100 * f + b), 0, 0, 32000});
            // Translation keys are pushed whatever the flags are, so the flags alone decide what
            // the encoder writes for each bone.
            k.translations.push_back({static_cast<std::int16_t>(f), -4, 7});
        }
        m.bones.push_back(std::move(k));
    }
    return m;
}

// A missing file reads as an empty buffer, which the size assertion of the caller then rejects.
Buffer ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the first argument from being parsed as a function declaration.
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), {});
    Buffer out(chars.size());
    std::memcpy(out.data(), chars.data(), chars.size());
    return out;
}

TEST(MotionFile, RealFileHoldsItsFourMotionsAndParts) {
    const Buffer file = ReadFile(REALDATA_DIR "/motions.omf");
    // Pinning the size makes a replaced or truncated file fail here, before the field checks give
    // confusing results.
    ASSERT_EQ(file.size(), 997u);
    const ogf::MotionSet set = ogf::ReadMotionFile(View(file), "motions.omf");
    // gtest streams the message only when the expectation fails, so the dereference happens only
    // when damage holds a value.
    EXPECT_FALSE(set.damage) << *set.damage;
    EXPECT_EQ(set.declaredCount, 4u);
    EXPECT_EQ(set.paramsVersion, 4);
    // Per-motion expectations for the stored file. The last motion's bone part is 0xFFFF exactly
    // as read.
    const struct {
        const char* name;
        std::uint32_t frames;
        std::uint8_t firstBoneFlags;
        std::uint16_t bonePart;
    } expected[] = {{"test_omf_locrot_1", 6, 1, 0},
                    {"test_omf_locrot_2", 4, 5, 1},
                    {"test_omf_only_location", 6, 7, 0},
                    {"test_omf_only_rotation", 4, 0, 0xFFFF}};
    // ASSERT so that the loop below never indexes past the table.
    ASSERT_EQ(set.motions.size(), std::size(expected));
    for (std::size_t i = 0; i < set.motions.size(); ++i) {
        SCOPED_TRACE(i);
        const ogf::Motion& m = set.motions[i];
        EXPECT_EQ(m.name, expected[i].name);
        EXPECT_EQ(m.frameCount, expected[i].frames);
        ASSERT_EQ(m.bones.size(), 2u);
        EXPECT_EQ(m.bones[0].keyFlags, expected[i].firstBoneFlags);
        ASSERT_TRUE(m.params);
        // The parameters of each motion must point back at its own position in the motion list.
        EXPECT_EQ(m.params->motionIndex, i);
        EXPECT_EQ(m.params->bonePart, expected[i].bonePart);
        EXPECT_EQ(m.params->speed, 1.0f);
    }
    ASSERT_EQ(set.parts.size(), 2u);
    EXPECT_EQ(set.parts[0].name, "bonepart_first");
    EXPECT_EQ(set.parts[0].boneNames, std::vector<std::string>{"test_omf_bone_01"});
    EXPECT_EQ(set.parts[0].boneIndices, std::vector<std::uint32_t>{0});
    EXPECT_EQ(set.parts[1].name, "bonepart_second");
    EXPECT_EQ(set.parts[1].boneNames, std::vector<std::string>{"test_omf_bone_02"});
    EXPECT_EQ(set.parts[1].boneIndices, std::vector<std::uint32_t>{1});

    // An empty optional means the names agree. A value means a mismatch was found, here because no
    // name matches.
    EXPECT_FALSE(ogf::MotionFileMismatch(set, {"test_omf_bone_01", "test_omf_bone_02"}));
    EXPECT_TRUE(ogf::MotionFileMismatch(set, {"bone_1", "bone_2"}));
}

TEST(MotionParams, EveryVersionReadsPartsAndParameters) {
    // Version 0 is written without a version word, and the reader is told to expect none. Every
    // other version carries the word and is read with kPresent.
    for (std::uint16_t version = 0; version <= 4; ++version) {
        SCOPED_TRACE(version);
        const std::vector<MotionSpec> motions = {Moving("walk", 2, 3), Moving("run", 3, 3)};
        MotionParamsChunkSpec params{
            .version = version,
            .versionWord = version != 0,
            .parts = {{"legs", {"root", "leg"}, {0, 1}}, {"top", {"spine"}, {2}}},
            .motions = {{.name = "run",
                         .flags = ogf::kMotionFlagStopAtEnd | ogf::kMotionFlagIdle,
                         .bonePart = 1,
                         .motionIndex = 1,
                         .speed = 1.5f,
                         .power = 0.25f,
                         .accrue = 3,
                         .falloff = 4,
                         .marks = {{"step", {{0.1f, 0.2f}, {0.5f, 0.75f}}}, {"end", {}}},
                         .noLoop = true},
                        {.name = "walk", .motionIndex = 0}}};
        // The file is written without parameters. Its motion chunk and the separately encoded
        // parameters chunk are handed to ReadMotions as two inputs.
        const Buffer file = WriteMotionFile(motions, std::nullopt);
        const Buffer chunk15 = EncodeMotionParams(params);
        // subspan(8) drops the 8-byte id-and-size header that starts the written file, leaving the
        // motion chunk's body. The 3 is the bone count.
        const ogf::MotionSet set = ogf::ReadMotions(
            View(file).subspan(8), View(chunk15), 3, "m.ogf",
            version == 0 ? ogf::ParamsVersionWord::kAbsent : ogf::ParamsVersionWord::kPresent);
        EXPECT_FALSE(set.damage) << *set.damage;
        EXPECT_EQ(set.paramsVersion, version);
        ASSERT_EQ(set.parts.size(), 2u);
        EXPECT_EQ(set.parts[0].name, "legs");
        EXPECT_EQ(set.parts[1].name, "top");
        EXPECT_EQ(set.parts[0].boneIndices, (std::vector<std::uint32_t>{0, 1}));
        EXPECT_EQ(set.parts[1].boneIndices, std::vector<std::uint32_t>{2});
        // Part bone names are expected only from version 2 on. Versions 0 and 1 keep only the
        // indices.
        EXPECT_EQ(set.parts[1].boneNames,
                  version >= 2 ? std::vector<std::string>{"spine"} : std::vector<std::string>{});
        ASSERT_EQ(set.motions.size(), 2u);
        ASSERT_TRUE(set.motions[0].params && set.motions[1].params);
        const ogf::MotionParams& run = *set.motions[1].params;
        EXPECT_EQ(run.flags, ogf::kMotionFlagStopAtEnd | ogf::kMotionFlagIdle);
        EXPECT_EQ(run.bonePart, 1);
        EXPECT_EQ(run.speed, 1.5f);
        EXPECT_EQ(run.power, 0.25f);
        EXPECT_EQ(run.accrue, 3.0f);
        EXPECT_EQ(run.falloff, 4.0f);
        // noLoop is written as true for "run" at every version, but it is expected to read back
        // true only at version 0.
        EXPECT_EQ(run.noLoop, version == 0);
        EXPECT_FALSE(set.motions[0].params->noLoop);
        // Marks are written at every version but are read back only at version 4.
        if (version == 4) {
            ASSERT_EQ(run.marks.size(), 2u);
            EXPECT_EQ(run.marks[0].name, "step");
            ASSERT_EQ(run.marks[0].intervals.size(), 2u);
            EXPECT_EQ(run.marks[0].intervals[1][0], 0.5f);
            EXPECT_EQ(run.marks[0].intervals[1][1], 0.75f);
            EXPECT_EQ(run.marks[1].name, "end");
        } else {
            EXPECT_TRUE(run.marks.empty());
        }
    }
}

// The motion chunk of three motions, changed by `damage` in motion k (0-based): the motions before
// k stay, and the damage is named.
TEST(ReadMotions, DamageInAMotionKeepsTheOnesBefore) {
    using Edit = std::function<void(MotionSpec&)>;
    using Bytes = std::function<void(Buffer&, std::size_t)>;
    // Each case alters either the spec of motion k before encoding, or the encoded bytes of motion
    // k's sub-chunk. The damage message must contain the given text.
    const struct {
        const char* name;
        Edit edit;    // of motion k before it is written
        Bytes bytes;  // of the written chunk, for motion k
        const char* message;
    } cases[] = {
        {"key flags 8", [](MotionSpec& m) { m.bones[1].flags = 8; }, {}, "unknown key flags 8"},
        {"too many frames",
         [](MotionSpec& m) { m.frames = ogf::kMaxMotionFrames + 1; },
         {},
         "33334 frames, more than 33333"},
        {"without its last bone", [](MotionSpec& m) { m.bones.pop_back(); }, {}, "key flags"},
        {"sub-chunk past the end",
         {},
         [](Buffer& chunk, std::size_t k) {
             // Sub-chunk 0 (the count) takes 12 bytes; the motions' sub-chunks follow.
             std::size_t at = 12;
             // Each sub-chunk is an 8-byte header (id, then a 4-byte size at offset 4) followed by
             // its body. Adding 8 + size k times lands on motion k's header.
             for (std::size_t i = 0; i < k; ++i) at += 8 + ogf::LoadU32(chunk.data() + at + 4);
             // Byte 7 is the top byte of the little-endian size. 0x70 there makes the size at
             // least 0x70000000, far past the chunk.
             chunk[at + 7] = std::byte{0x70};  // the size's high byte
         },
         "declares"},
    };
    // "without its last bone" leaves motion k one bone short of the 3 the reader is told to
    // expect. The reader then runs out of bytes where the next bone's key flags would be.
    for (const auto& c : cases) {
        for (std::size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", motion " + std::to_string(k));
            std::vector<MotionSpec> motions = {Moving("a", 2, 3), Moving("b", 3, 3),
                                               Moving("c", 4, 3)};
            if (c.edit) c.edit(motions[k]);
            Buffer chunk = EncodeMotions(motions);
            if (c.bytes) c.bytes(chunk, k);
            // The bone count of 3 is passed to the reader; "m.ogf" becomes the start of every
            // damage path.
            const ogf::MotionSet set = ogf::ReadMotions(View(chunk), std::nullopt, 3, "m.ogf");
            ASSERT_TRUE(set.damage);
            EXPECT_NE(set.damage->find(c.message), std::string::npos) << *set.damage;
            EXPECT_NE(set.damage->find("m.ogf > chunk 14"), std::string::npos) << *set.damage;
            // Reading stops at the damaged motion: exactly k motions survive, and each one is
            // checked against its spec.
            ASSERT_EQ(set.motions.size(), k);
            for (std::size_t i = 0; i < k; ++i) {
                EXPECT_EQ(set.motions[i].name, motions[i].name);
                EXPECT_EQ(set.motions[i].frameCount, motions[i].frames);
                EXPECT_EQ(set.motions[i].bones.size(), 3u);
            }
        }
    }
}

// The list of names goes as far as the framing: a motion whose keys are damaged is still named,
// one whose sub-chunk runs past the end is not, nor any after it.
TEST(ListMotionNames, NamesEveryFramedMotionWhateverItsKeys) {
    std::vector<MotionSpec> motions = {Moving("a", 2, 3), Moving("b", 3, 3), Moving("c", 4, 3)};
    // Only the keys of "b" are damaged; its sub-chunk framing and name stay intact.
    motions[1].bones[1].flags = 8;  // unknown key flags: ReadMotions stops before "b"
    Buffer chunk = EncodeMotions(motions);
    // ReadMotions keeps only "a", while the listing below still names all three.
    EXPECT_EQ(ogf::ReadMotions(View(chunk), std::nullopt, 3).motions.size(), 1u);
    EXPECT_EQ(ogf::ListMotionNames(View(chunk)), (std::vector<std::string>{"a", "b", "c"}));

    // Sub-chunk 0 (the count) takes 12 bytes; then motion "a"'s sub-chunk, then "b"'s.
    const std::size_t b = 12 + 8 + ogf::LoadU32(chunk.data() + 12 + 4);
    // b is the offset of the second sub-chunk's header. Raising its size's top byte makes the
    // listing stop before "b".
    chunk[b + 7] = std::byte{0x70};  // "b" declares more bytes than the chunk holds
    EXPECT_EQ(ogf::ListMotionNames(View(chunk)), (std::vector<std::string>{"a"}));

    // A name that runs to the end of its sub-chunk without a NUL ends the list there.
    const std::vector<MotionSpec> two = {Moving("a", 1, 1), Moving("b", 1, 1)};
    Buffer unnamed = EncodeMotions(two);
    // second is the header offset of "b"'s sub-chunk, and size is its body length, read from
    // offset 4 of that header.
    const std::size_t second = 12 + 8 + ogf::LoadU32(unnamed.data() + 12 + 4);
    const std::size_t size = ogf::LoadU32(unnamed.data() + second + 4);
    // Overwriting the whole body with 'x' leaves no NUL anywhere in it, so the name cannot end
    // inside the sub-chunk.
    for (std::size_t i = 0; i < size; ++i) unnamed[second + 8 + i] = std::byte{'x'};
    EXPECT_EQ(ogf::ListMotionNames(View(unnamed)), (std::vector<std::string>{"a"}));
    // An empty input yields an empty list rather than damage.
    EXPECT_TRUE(ogf::ListMotionNames({}).empty());
}

TEST(ReadMotions, DamagedParametersKeepTheMotions) {
    const std::vector<MotionSpec> motions = {Moving("a", 2, 1), Moving("b", 2, 1)};
    const Buffer chunk = EncodeMotions(motions);
    // The defaults come from one bone named "root" and the two motions. The mark is then added to
    // the second motion only.
    MotionParamsChunkSpec params = DefaultMotionParams(std::vector<BoneSpec>{{"root"}}, motions);
    params.motions[1].marks = {{"step", {{0, 1}}}};
    Buffer chunk15 = EncodeMotionParams(params);
    // The cut removes the final 4-byte float, so only the second motion's parameters run short.
    chunk15.resize(chunk15.size() - 4);  // the mark's last interval end
    const ogf::MotionSet set = ogf::ReadMotions(View(chunk), View(chunk15), 1, "m.ogf");
    ASSERT_TRUE(set.damage);
    EXPECT_NE(set.damage->find("m.ogf > chunk 15"), std::string::npos) << *set.damage;
    // Damage in chunk 15 keeps both motions. Only the motion whose parameters were cut loses them,
    // and the parts read earlier are kept.
    ASSERT_EQ(set.motions.size(), 2u);
    EXPECT_TRUE(set.motions[0].params);
    EXPECT_FALSE(set.motions[1].params);
    EXPECT_EQ(set.parts.size(), 1u);

    // An unknown version 5 must be reported by number. value_or("") makes a missing damage fail
    // the find, instead of dereferencing it.
    chunk15 = EncodeMotionParams({.version = 5});
    EXPECT_NE(ogf::ReadMotions(View(chunk), View(chunk15), 1)
                  .damage.value_or("")
                  .find("unknown parameters version 5"),
              std::string::npos);
}

TEST(MotionFile, BoneCountComesFromTheFirstMotion) {
    // Same bone count but different key flags (0, then 7) is accepted. The second motion keeps its
    // own flags.
    const std::vector<MotionSpec> same = {Moving("a", 2, 3, 0), Moving("b", 5, 3, 7)};
    ogf::MotionSet set = ogf::ReadMotionFile(View(WriteMotionFile(same, std::nullopt)));
    EXPECT_FALSE(set.damage) << *set.damage;
    ASSERT_EQ(set.motions.size(), 2u);
    EXPECT_EQ(set.motions[1].bones.size(), 3u);
    EXPECT_EQ(set.motions[1].bones[2].keyFlags, 7);

    // The second motion has 4 bones against the first's 3. Reading stops there, keeping one
    // motion, and the path names chunk 14 and its sub-chunk 2.
    const std::vector<MotionSpec> differ = {Moving("a", 2, 3), Moving("b", 2, 4)};
    set = ogf::ReadMotionFile(View(WriteMotionFile(differ, std::nullopt)), "x.omf");
    ASSERT_EQ(set.motions.size(), 1u);
    EXPECT_EQ(set.damage.value_or(""),
              "x.omf > chunk 14 > chunk 2 (motion \"b\"): 4 bones, the first motion 3");

    // A file holding only a parameters chunk (15) yields no motions and a damage message at file
    // level.
    const Buffer noMotions = ByteWriter().chunk(15, EncodeMotionParams({})).take();
    set = ogf::ReadMotionFile(View(noMotions), "x.omf");
    EXPECT_TRUE(set.motions.empty());
    EXPECT_EQ(set.damage.value_or(""), "x.omf: no motion chunk (14)");
}

TEST(MotionFile, MismatchNamesTheFirstBoneThatDiffers) {
    const std::vector<std::string> model = {"root", "spine", "head"};
    const std::vector<MotionSpec> three = {Moving("a", 2, 3)};
    // Builds a one-motion file whose parameters list the given bone names at the given version.
    auto named = [&](std::uint16_t version, std::vector<std::string> names) {
        std::vector<BoneSpec> bones;
        for (const std::string& n : names) bones.push_back({n});
        MotionParamsChunkSpec p = DefaultMotionParams(bones, three);
        p.version = version;
        return WriteMotionFile(three, p);
    };
    const struct {
        const char* name;
        Buffer file;
        std::optional<std::string> message;
    } cases[] = {
        {"same names", named(4, model), std::nullopt},
        {"same names, version 2", named(2, model), std::nullopt},
        {"no parameters, same count", WriteMotionFile(three, std::nullopt), std::nullopt},
        {"indices only (version 1), other names", named(1, {"a", "b", "c"}), std::nullopt},
        {"one bone renamed", named(3, {"root", "neck", "head"}),
         "bone 1 is \"neck\" in the motion file, \"spine\" in the model"},
        {"more bones", WriteMotionFile(std::vector<MotionSpec>{Moving("a", 2, 4)}, std::nullopt),
         "motion \"a\" has 4 bones, the model 3"},
        {"a named bone past the model's", named(4, {"root", "spine", "head", "tail"}),
         "bone \"tail\" has index 3, the model has 3 bones"},
    };
    // Every file must read without damage, so the only difference between cases is what
    // MotionFileMismatch reports. A version 1 file with other names passes because it stores
    // indices only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ogf::MotionSet set = ogf::ReadMotionFile(View(c.file));
        EXPECT_FALSE(set.damage) << *set.damage;
        EXPECT_EQ(ogf::MotionFileMismatch(set, model), c.message);
    }
}

ogf::BoneInfo Bone(std::int32_t parent, ogf::Vec3 position, ogf::Vec3 rotation = {}) {
    // b{} value-initialises every field not set below.
    ogf::BoneInfo b{};
    b.parentIndex = parent;
    b.bindPosition = position;
    b.bindRotation = rotation;
    return b;
}

// Poses: a point at the origin of each bone, in model space.
ogf::Vec3 Origin(const ogf::Mat4& m) {
    // The translation sits in elements 12 to 14, the last row for row vectors.
    return {m[12], m[13], m[14]};
}

void ExpectNear(const ogf::Vec3& a, const ogf::Vec3& b) {
    // 1e-5 absorbs rounding from sin and cos of pi/2 and from matrix products.
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Pose, BindPoseChainsEachBoneOnItsParent) {
    // A quarter turn, pi/2, so every expected origin below comes out as an exact small integer.
    const float quarter = std::numbers::pi_v<float> / 2;
    const std::vector<ogf::BoneInfo> bones = {
        Bone(-1, {0, 0, 5}, {0, 0, quarter}), Bone(0, {1, 0, 0}, {quarter, 0, 0}),
        Bone(1, {0, 2, 0}), Bone(3, {7, 0, 0}),  // its own parent: a loop, taken as a root
    };
    // Trace: the root is at (0,0,5). Bone 1's (1,0,0) is rolled onto (0,1,0) and added, giving
    // (0,1,5). Bone 2's (0,2,0) is pitched onto (0,0,2) and added, giving (0,1,7). Bone 3 names
    // itself as parent and sits at its own (7,0,0).
    const std::vector<ogf::Mat4> m = ogf::BindPoseMatrices(bones);
    ASSERT_EQ(m.size(), 4u);
    // Roll of a quarter turn about z takes x onto y (row vectors).
    ExpectNear(Origin(m[0]), {0, 0, 5});
    ExpectNear(Origin(m[1]), {0, 1, 5});
    // The arm's pitch takes y onto z, then the root's roll leaves z.
    ExpectNear(Origin(m[2]), {0, 1, 7});
    ExpectNear(Origin(m[3]), {7, 0, 0});
}

TEST(Pose, FrameOfAMotionReplacesTheLocalTransforms) {
    const std::vector<ogf::BoneInfo> bones = {Bone(-1, {}), Bone(0, {0, 1, 0}), Bone(1, {0, 1, 0})};
    // Frame 1 turns the root a quarter about z (key x, y, z, w) and moves the arm.
    MotionSpec spec{.name = "m", .frames = 2};
    // (0, 0, sqrt(0.5), sqrt(0.5)) is a quarter turn about z in x, y, z, w order, quantized to
    // int16 keys.
    const RotationKey quarter = QuantizeRotation(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    // Translation keys times the 0.5 scale give arm offsets (0,1,0) at frame 0 and (0,2,0) at
    // frame 1. Only two key blocks are written, so the reader is told 2 bones.
    spec.bones = {{.flags = 0, .rotations = {kIdentityKey, quarter}},
                  {.flags = ogf::kKeySingleRotation | ogf::kKeyHasTranslation,
                   .translations = {{0, 2, 0}, {0, 4, 0}},
                   .scale = {0, 0.5f, 0}}};  // two key blocks: the hand keeps its bind pose
    const Buffer chunk = EncodeMotions(std::vector<MotionSpec>{spec});
    // The bone count is 2, matching the key blocks, although the skeleton has three bones.
    const ogf::MotionSet set = ogf::ReadMotions(View(chunk), std::nullopt, 2);
    ASSERT_FALSE(set.damage) << *set.damage;
    const ogf::Motion& motion = set.motions.at(0);

    std::vector<ogf::Mat4> m = ogf::FramePoseMatrices(bones, motion, 0);
    ExpectNear(Origin(m[1]), {0, 1, 0});
    ExpectNear(Origin(m[2]), {0, 2, 0});
    m = ogf::FramePoseMatrices(bones, motion, 1);
    // The key's matrix rows turn y onto x for row vectors.
    ExpectNear(Origin(m[1]), {2, 0, 0});
    ExpectNear(Origin(m[2]), {3, 0, 0});
    // Past the last frame: the last frame.
    ExpectNear(Origin(ogf::FramePoseMatrices(bones, motion, 9)[2]), {3, 0, 0});

    // Arguments are motion, bone, frame. The rotation is the quantized key divided by 32767.
    const ogf::BonePose pose = ogf::PoseOf(motion, 0, 1);
    EXPECT_EQ(pose.rotation.z, quarter[2] / 32767.0f);
    // Bone 1 at frame 1 has translation key y = 4, times scale 0.5, which gives 2.
    EXPECT_EQ(ogf::PoseOf(motion, 1, 1).translation.y, 2.0f);
}

}  // namespace
