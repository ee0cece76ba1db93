#pragma once

// The motions of a model (chunk 14 and its parameters, chunk 15) and of `.omf` motion files, as
// every part of the system reads them: the converter's SMD frames and the viewer's poses come
// from the same decoded numbers.
//
// Shape of the result:
//   MotionSet            motions in sub-chunk order (1, 2, 3, ...), the bone parts of chunk 15,
//                        and `damage`: why reading stopped early, when it did
//     Motion             name, frame count, one BoneKeys per bone, its parameters from chunk 15
//       BoneKeys         key flags and views of the rotation and translation keys
//
// Key data stays in the file's bytes: a MotionSet points into the chunk it was read from, so those
// bytes must outlive it (as the model's vertex views do).
//
// A damaged motion chunk (a sub-chunk whose framing runs past the end, unknown key flags, keys
// past the end of their motion, more frames than kMaxMotionFrames) does not throw: the motions
// before the damaged one are returned and `damage` names the fault. Callers that must refuse the
// whole file (the converter) check `damage` themselves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/Format.h"

namespace ogf {

struct BoneInfo;
struct Model;

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

// A 4 x 4 matrix in the layout GL takes (column-major, column vectors); read as rows it is the
// same matrix for row vectors (v' = v M) with the translation in elements 12, 13, 14.
using Mat4 = std::array<float, 16>;

// The most frames a motion may have: as many as 99,999 bytes of 3-byte translation keys hold.
// Bones with one rotation key and a constant translation take no room per frame, so a larger
// count in a few bytes could ask for billions of frames.
inline constexpr std::uint32_t kMaxMotionFrames = 33333;

// Rotation keys of one bone in one motion: one key per frame, or one key for every frame.
struct RotationKeyView {
    Bytes keys;  // 8 bytes a key
    bool single = false;

    // The key's components as fractions of 32767, not normalised. `frame` must be below the
    // motion's frame count unless the key is single.
    Quat operator[](std::uint32_t frame) const {
        const std::byte* p = keys.data() + (single ? 0 : std::size_t{frame} * kRotationKeySize);
        return {Component(p), Component(p + 2), Component(p + 4), Component(p + 6)};
    }

    // Dividing in float gives, for every int16, the same bits as dividing in double and rounding
    // to float (a test checks all of them), without a table that would compete with the key data
    // for the cache.
    static float Component(const std::byte* p) {
        return static_cast<float>(static_cast<std::int16_t>(LoadU16(p))) / kRotationKeyScale;
    }
};

// Translation keys of one bone in one motion, before scale and base; (1, 1, 1) in every frame
// when the bone has none.
struct TranslationKeyView {
    Bytes keys;  // empty, or 3 or 6 bytes a key
    std::size_t keySize = 0;

    Vec3 operator[](std::uint32_t frame) const {
        if (keys.empty()) return {1, 1, 1};
        const std::byte* p = keys.data() + std::size_t{frame} * keySize;
        if (keySize == kTranslationKeySize16) {
            return {static_cast<float>(static_cast<std::int16_t>(LoadU16(p))),
                    static_cast<float>(static_cast<std::int16_t>(LoadU16(p + 2))),
                    static_cast<float>(static_cast<std::int16_t>(LoadU16(p + 4)))};
        }
        auto s8 = [](std::byte b) { return static_cast<float>(static_cast<std::int8_t>(b)); };
        return {s8(p[0]), s8(p[1]), s8(p[2])};
    }
};

// One bone's keys in one motion (flags 0 to 7: see kKeyHasTranslation and the others).
struct BoneKeys {
    std::uint8_t keyFlags = 0;
    Vec3 translationBase;   // the constant translation when there are no translation keys
    Vec3 translationScale;  // zero when there are no translation keys
    RotationKeyView rotations;
    TranslationKeyView translations;

    // The frame's translation: scale x key + base, per component, rounded to float32.
    Vec3 Translation(std::uint32_t frame) const {
        const Vec3 key = translations[frame];
        return {TranslationComponent(translationScale.x, key.x, translationBase.x),
                TranslationComponent(translationScale.y, key.y, translationBase.y),
                TranslationComponent(translationScale.z, key.z, translationBase.z)};
    }
    static float TranslationComponent(float scale, float key, float base) {
        return static_cast<float>(double{scale} * key + base);
    }
};

struct MotionMark {
    std::string name;
    std::vector<std::array<float, 2>> intervals;  // start and end
};

// Per-motion parameters from chunk 15.
struct MotionParams {
    std::uint32_t flags = 0;  // kMotionFlag*
    std::uint16_t bonePart = 0;
    std::uint16_t motionIndex = 0;  // the motion (0-based, sub-chunk index - 1) they belong to
    float speed = 1, power = 1, accrue = 2, falloff = 2;
    bool noLoop = false;            // version 0 only
    std::vector<MotionMark> marks;  // version 4 only
};

inline constexpr std::uint32_t kMotionFlagEffect = 1;
inline constexpr std::uint32_t kMotionFlagStopAtEnd = 2;
inline constexpr std::uint32_t kMotionFlagNoMix = 4;
inline constexpr std::uint32_t kMotionFlagSyncPart = 8;
inline constexpr std::uint32_t kMotionFlagFootSteps = 16;
inline constexpr std::uint32_t kMotionFlagRootMover = 32;
inline constexpr std::uint32_t kMotionFlagIdle = 64;
inline constexpr std::uint32_t kMotionFlagWeaponBone = 128;

struct Motion {
    std::string name;
    std::uint32_t frameCount = 0;  // at 30 frames per second
    std::vector<BoneKeys> bones;   // one per bone, in bone-index order
    std::optional<MotionParams> params;
};

// A group of bones that motions address together (chunk 15). Versions 2 to 4 name the bones;
// versions 0 and 1 hold only indices; version 2 holds no index, and a bone's index is its position
// in the parameters chunk, counted over all parts in order.
struct BonePart {
    std::string name;
    std::vector<std::string> boneNames;  // empty in versions 0 and 1
    std::vector<std::uint32_t> boneIndices;
};

struct MotionSet {
    std::vector<Motion> motions;
    std::vector<BonePart> parts;
    std::uint16_t paramsVersion = 0;  // 0 when there is no parameters chunk
    // Sub-chunk 0 of the motion chunk: the number of motions it says follow (absent in some
    // files; not checked against the motions found).
    std::optional<std::uint32_t> declaredCount;
    // Why the motions stop where they do, when the chunk goes on with bytes that cannot be read
    // (motion chunk or parameters chunk); the motions before stay usable.
    std::optional<std::string> damage;
    // The same as typed values, for a program that words the damage in its own language: the
    // damaged chunk from the top of the file (14 or 15 and the sub-chunk) and the kind of fault.
    ChunkPath damagePath;
    Fault damageFault = Fault::kBadValue;
    // The damage lies in the parameters chunk (15), not in the motions themselves.
    bool damageInParams = false;
};

// Which parameters-chunk layout to read: format-3 files store no version word (version 0).
enum class ParamsVersionWord : std::uint8_t { kPresent, kAbsent };

// The motions of a motion chunk's content (14): sub-chunks 1, 2, ... as far as they follow each
// other (the first sub-chunk of each identifier), each with `boneCount` key blocks. An empty
// sub-chunk ends the motions, as a missing one does. With a parameters chunk's content (15), its
// bone parts and each motion's parameters. Damage messages start with the file name and the chunk
// ("model.ogf > chunk 14 > chunk 2: ...").
MotionSet ReadMotions(Bytes motionChunk, std::optional<Bytes> paramsChunk, std::size_t boneCount,
                      const std::string& fileName = "file",
                      ParamsVersionWord versionWord = ParamsVersionWord::kPresent);

// The names of the motions of a motion chunk's content (14), for a list that informs: the
// sub-chunks ReadMotions would read (1, 2, ... as far as the framing follows them), each named
// whether or not its keys can be read, so a motion damaged after its name is still listed. Never
// throws; the list ends where a name has no terminating NUL.
std::vector<std::string> ListMotionNames(Bytes motionChunk, const std::string& fileName = "file");

// An `.omf` file: chunks 14 and 15. Its bone count is not stored: it is the number of key blocks
// that fill the first motion exactly; every later motion must hold as many. A file without a
// motion chunk, or whose chunks cannot be walked, reads as no motions with `damage` set.
MotionSet ReadMotionFile(Bytes omfFile, const std::string& name = "file");

// Why a motion set read from an `.omf` does not fit a model with these bones, in one English
// line, or nothing when it fits. It fits when every motion has one key block per model bone and,
// when its parameters name the bones (versions 2 to 4), every named bone index holds the model's
// bone of that name (case as stored). A file whose parameters name no bones (no chunk 15, or
// versions 0 and 1) is matched by bone count alone.
std::optional<std::string> MotionFileMismatch(const MotionSet& set,
                                              const std::vector<std::string>& modelBoneNames);

// The same finding as a value, for a program that words it in its own language.
struct MotionMismatch {
    enum class Kind {
        kBoneCount,  // `motion` has `count` key blocks, the model `modelBones` bones
        kBoneIndex,  // the parameters give `bone` the number `index`, beyond the model's bones
        kBoneName,   // number `index` is `bone` in the file, `modelBone` in the model
    };
    Kind kind = Kind::kBoneCount;
    std::string motion;
    std::string bone;
    std::string modelBone;
    std::size_t count = 0;
    std::size_t index = 0;
    std::size_t modelBones = 0;
};
std::optional<MotionMismatch> FindMotionMismatch(const MotionSet& set,
                                                 const std::vector<std::string>& modelBoneNames);

// ---------------------------------------------------------------------------------------------
// Poses.

struct BonePose {
    Quat rotation;     // the key as stored (not normalised), as the converter writes it
    Vec3 translation;  // local to the parent
};

// Bone `bone`'s pose in frame `frame`: exactly the numbers of the converter's SMD frame line. A
// frame past the last gives the last frame; a motion of no frames gives its first key (identity
// when there is none) and the translation base.
BonePose PoseOf(const Motion& motion, std::size_t bone, std::uint32_t frame);

// The rotation matrix of a quaternion for row vectors, rows 0 to 2, as the converter turns keys
// into angles: the quaternion is used as it is, without normalising.
inline std::array<std::array<float, 3>, 3> RotationRows(const Quat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y},
             {2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x},
             {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y}}};
}

// The bind rotation of a bone (radians about x, y, z) for row vectors: roll about z, then pitch
// about x, then yaw about y.
Mat4 BindRotationMatrix(const Vec3& rotation);

// Model-space matrices of every bone (bone i's matrix takes a point from the bone's space to the
// model's): the bind pose from the bone data (rotation and position local to the parent), and a
// motion frame (the frame's rotation, normalised, and translation, local to the parent). A bone
// without bone data sits at its parent; a bone whose parent chain loops is treated as a root.
std::vector<Mat4> BindPoseMatrices(std::span<const BoneInfo> bones);
std::vector<Mat4> BindPoseMatrices(const Model& model);
// Bones beyond the motion's key blocks keep their bind pose.
std::vector<Mat4> FramePoseMatrices(std::span<const BoneInfo> bones, const Motion& motion,
                                    std::uint32_t frame);
std::vector<Mat4> FramePoseMatrices(const Model& model, const Motion& motion, std::uint32_t frame);

// a x b for row vectors: a point is taken by a first, then by b.
Mat4 Multiply(const Mat4& a, const Mat4& b);

}  // namespace ogf
