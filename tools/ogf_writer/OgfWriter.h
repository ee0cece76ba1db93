#pragma once

// Builds OGF model files from a short description, for tests and for the bundled samples.
//
//   ogf::test::ModelSpec spec;
//   spec.bones = {{"root"}, {"spine", "root"}};
//   spec.meshes = {{.texture = "sample\\body", .vertices = {...}, .indices = {0, 1, 2}}};
//   std::vector<std::byte> file = ogf::test::WriteModel(spec);
//
// WriteModel lays the chunks out the way the viewer expects them. For files that break the rules,
// take ModelChunks(spec), change, drop, reorder or add chunks, and JoinChunks the result; the
// Encode* functions give the content of each chunk, and ByteWriter builds anything else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/ByteWriter.h"
#include "ogf/Format.h"
#include "ogf/ModelForm.h"

namespace ogf::test {

using ogf::ByteWriter;

using Buffer = std::vector<std::byte>;

struct VertexSpec {
    Vec3 position{};
    Vec3 normal{0, 1, 0};
    float u = 0;
    float v = 0;
    // Bone indices; a format stores as many as it has links (1 to 4), the first is the main one.
    std::array<std::int32_t, 4> bones{};
    // The weights as the record stores them (links - 1 of them: for two links the second bone's,
    // for three and four links the first ones'). Unset: the first stored weight is 1, the others
    // 0 (see EncodeVertices).
    std::optional<std::array<float, 3>> weights{};
};

struct MeshSpec {
    std::uint32_t format = kVertexFormat2LinkMagic;
    std::string texture = "sample\\body";
    std::string shader = "models\\model";
    std::vector<VertexSpec> vertices{};
    std::vector<std::uint16_t> indices{};
    // Writes a detail-level chunk whose full detail draws the triangles from this index on.
    std::optional<std::uint32_t> indexWindowFirst{};
    std::uint32_t headerWord = kMeshHeaderWordSkinned;
    // One-link formats in the older 36-byte records (no tangent and binormal).
    bool shortRecords = false;
};

struct BoneSpec {
    std::string name{};
    std::string parent{};  // empty for the first bone
    Vec3 bindRotation{};   // radians about x, y, z
    Vec3 bindPosition{};
};

using RotationKey = std::array<std::int16_t, 4>;     // x, y, z, w; 32767 stands for 1
using TranslationKey = std::array<std::int16_t, 3>;  // stored as int8 unless kKeyTranslation16
inline constexpr RotationKey kIdentityKey{0, 0, 0, 32767};

// One bone's key block. The writer writes exactly the keys given, so a block can disagree with
// the motion's frame count on purpose.
struct BoneKeysSpec {
    std::uint8_t flags = 0;
    // One key per frame; only the first is written when flags have kKeySingleRotation.
    std::vector<RotationKey> rotations{kIdentityKey};
    // One key per frame, written when flags have kKeyHasTranslation.
    std::vector<TranslationKey> translations{};
    Vec3 scale{};  // written with translation keys
    Vec3 base{};   // the base with translation keys, else the constant translation
};

struct MotionSpec {
    std::string name{};
    std::uint32_t frames = 0;
    std::vector<BoneKeysSpec> bones{};  // one per bone, in bone order
};

// Chunk 15: bone parts and per-motion parameters. Versions 3 and 4 write each bone's name and
// index, version 2 its name, versions 0 and 1 its index; version 4 writes the marks, version 0
// the no-loop byte; `versionWord` false leaves the version out, as format-3 files do.
struct BonePartSpec {
    std::string name{};
    std::vector<std::string> bones{};
    std::vector<std::uint32_t> indices{};  // one per bone
};

struct MotionMarkSpec {
    std::string name{};
    std::vector<std::array<float, 2>> intervals{};
};

struct MotionParamsSpec {
    std::string name{};
    std::uint32_t flags = 0;
    std::uint16_t bonePart = 0;
    std::uint16_t motionIndex = 0;
    float speed = 1, power = 1, accrue = 2, falloff = 2;
    std::vector<MotionMarkSpec> marks{};
    bool noLoop = false;
};

struct MotionParamsChunkSpec {
    std::uint16_t version = 4;
    bool versionWord = true;
    std::vector<BonePartSpec> parts{};
    std::vector<MotionParamsSpec> motions{};
};

// One part "default" of the bones in order (names and indices), and each motion's parameters
// with its index and name.
MotionParamsChunkSpec DefaultMotionParams(std::span<const BoneSpec> bones,
                                          std::span<const MotionSpec> motions);

struct ModelSpec {
    std::vector<MeshSpec> meshes{};
    std::vector<BoneSpec> bones{};
    std::vector<MotionSpec> motions{};  // no motion chunk when empty
    std::string description = "made by ogf_writer";
    std::uint32_t headerWord = kModelHeaderWordAnimated;
    // Writes the bone-name and bone-data chunks (13, 16), even for no bones.
    bool skeleton = true;
    // kFormatVersion3 writes an older build's file: 4-byte headers whose type is the second byte
    // of each header word (version-3 numbering), the version-3 chunk ids (vertices 7, indices 8,
    // children 17, description 27), one-link vertices in 36-byte records and no bone data.
    std::uint8_t formatVersion = kFormatVersion4;
};

// A rotation key for a unit quaternion given as floats.
RotationKey QuantizeRotation(float x, float y, float z, float w);

// Content of the chunks.
Buffer EncodeHeader(std::uint32_t headerWord);
Buffer EncodeVertices(std::uint32_t format, std::span<const VertexSpec> vertices,
                      bool shortRecords = false);
Buffer EncodeIndices(std::span<const std::uint16_t> indices);
// Detail levels (chunk 6) with one item, the full detail; `reserved` writes the four reserved
// words that older files leave out.
Buffer EncodeIndexWindow(std::uint32_t firstIndex, std::uint16_t triangles = 0,
                         std::uint16_t vertices = 0, bool reserved = true);
Buffer EncodeMesh(const MeshSpec& mesh);   // the sub-chunks of one child
Buffer EncodeMesh3(const MeshSpec& mesh);  // the same in format version 3
// A version-3 header chunk's content: version 3, the type, shader id 0.
Buffer EncodeHeader3(std::uint8_t type);
Buffer EncodeChildren(std::span<const MeshSpec> meshes);
Buffer EncodeBoneNames(std::span<const BoneSpec> bones);
Buffer EncodeBoneData(std::span<const BoneSpec> bones);
Buffer EncodeKeys(const BoneKeysSpec& keys);
Buffer EncodeMotion(const MotionSpec& motion);
Buffer EncodeMotions(std::span<const MotionSpec> motions);  // sub-chunk 0 (count) and 1..M
Buffer EncodeMotionParams(const MotionParamsChunkSpec& params);
// A motion file (.omf): the motion chunk (14) and, when given, the parameters chunk (15).
Buffer WriteMotionFile(std::span<const MotionSpec> motions,
                       const std::optional<MotionParamsChunkSpec>& params);

struct RawChunk {
    std::uint32_t id = 0;
    Buffer content;
};

// The top-level chunks in the order the viewer reads them: header (1), description (18),
// children (9), bone names (13) and bone data (16) when spec.skeleton, and, when there are
// motions, motions (14).
std::vector<RawChunk> ModelChunks(const ModelSpec& spec);
Buffer JoinChunks(std::span<const RawChunk> chunks);
Buffer WriteModel(const ModelSpec& spec);

// A model form written by the product's writer (ogf::WriteOgf), and the top-level chunks of that
// file, for tests that change, drop or add chunks of a well-made file.
Buffer WriteModel(const ModelForm& form);
std::vector<RawChunk> ModelChunks(const ModelForm& form);
// The top-level chunks of a file, in file order (identifiers as stored).
std::vector<RawChunk> SplitChunks(std::span<const std::byte> file);

// Writes bytes to a file, replacing it; throws std::runtime_error naming the file on failure.
void SaveFile(const std::filesystem::path& path, std::span<const std::byte> bytes);

}  // namespace ogf::test
