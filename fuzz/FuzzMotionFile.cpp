// The format's motion decoder on one `.omf` file. Besides the sanitizers, the target holds the
// decoder to its promises: it never throws; every key of every motion it returns lies inside the
// file (each one is decoded, and ASan watches the reads); a motion's key views are exactly as long
// as its frame count asks; every motion has as many bones as the first; the pose maths and the
// bone matching run on whatever was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "ogf/Model.h"
#include "ogf/Motion.h"

namespace {

volatile float g_sink;

void CheckMotion(const ogf::Motion& m) {
    FUZZ_CHECK(m.frameCount <= ogf::kMaxMotionFrames);
    for (std::size_t b = 0; b < m.bones.size(); ++b) {
        const ogf::BoneKeys& k = m.bones[b];
        FUZZ_CHECK(k.keyFlags <= ogf::kKeyFlagsMax);
        const bool single = k.keyFlags & ogf::kKeySingleRotation;
        FUZZ_CHECK(k.rotations.single == single);
        FUZZ_CHECK(
            k.rotations.keys.size() ==
            (single ? ogf::kRotationKeySize : std::size_t{m.frameCount} * ogf::kRotationKeySize));
        if (k.keyFlags & ogf::kKeyHasTranslation) {
            FUZZ_CHECK(k.translations.keySize == ogf::TranslationKeySize(k.keyFlags));
            FUZZ_CHECK(k.translations.keys.size() ==
                       std::size_t{m.frameCount} * k.translations.keySize);
        } else {
            FUZZ_CHECK(k.translations.keys.empty());
        }
        // Every frame, and one past the last (which the pose takes as the last).
        for (std::uint32_t f = 0; f <= m.frameCount; ++f) {
            const ogf::BonePose p = ogf::PoseOf(m, b, f);
            g_sink = p.rotation.w + p.translation.x;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ogf::MotionSet set =
        ogf::ReadMotionFile(ogf::Bytes(reinterpret_cast<const std::byte*>(data), size), "f.omf");
    for (const ogf::Motion& m : set.motions) {
        FUZZ_CHECK(m.bones.size() == set.motions.front().bones.size());
        CheckMotion(m);
        if (m.params) FUZZ_CHECK(m.params->motionIndex < set.motions.size());
    }
    std::vector<std::string> names;
    for (const ogf::BonePart& part : set.parts) {
        FUZZ_CHECK(part.boneNames.empty() || part.boneNames.size() == part.boneIndices.size());
        if (set.paramsVersion >= 2) FUZZ_CHECK(part.boneNames.size() == part.boneIndices.size());
        names.insert(names.end(), part.boneNames.begin(), part.boneNames.end());
    }
    const std::optional<std::string> mismatch = ogf::MotionFileMismatch(set, names);
    if (mismatch) FUZZ_CHECK(!mismatch->empty());
    if (!set.motions.empty() && set.motions.front().bones.size() <= 256) {
        // A chain of bones in file order, each on the one before.
        std::vector<ogf::BoneInfo> bones(set.motions.front().bones.size());
        for (std::size_t b = 0; b < bones.size(); ++b) {
            bones[b].parentIndex = static_cast<std::int32_t>(b) - 1;
        }
        const std::vector<ogf::Mat4> pose =
            ogf::FramePoseMatrices(bones, set.motions.front(), set.motions.front().frameCount / 2);
        FUZZ_CHECK(pose.size() == bones.size());
    }
    return 0;
}
