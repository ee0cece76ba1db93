#pragma once

// The OGF model format as both programs read it: chunk identifiers, vertex formats and the layouts
// of the records inside the chunks. Offsets are byte offsets from the start of a record; all
// numbers in a file are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ogf/ByteReader.h"

namespace ogf {

// ---------------------------------------------------------------------------------------------
// Chunks. A chunk is a uint32 identifier, a uint32 content size and the content. Identifiers are
// compared with bit 31 masked off (see ChunkIdOf in ByteReader.h).

inline constexpr std::size_t kChunkFrameSize = 8;

namespace chunk {
inline constexpr std::uint32_t kHeader = 1;           // first chunk of the file and of every mesh
inline constexpr std::uint32_t kTexture = 2;          // mesh: texture name, shader name
inline constexpr std::uint32_t kVertices = 3;         // mesh: vertex format, count, records
inline constexpr std::uint32_t kIndices = 4;          // mesh: index count, uint16 indices
inline constexpr std::uint32_t kIndexWindow = 6;      // mesh, optional: detail levels (SWI)
inline constexpr std::uint32_t kVertexContainer = 7;  // geometry in the level's buffers
inline constexpr std::uint32_t kIndexContainer = 8;   // geometry in the level's buffers
inline constexpr std::uint32_t kChildren = 9;  // top level: meshes as sub-chunks 0, 1, 2, ...
inline constexpr std::uint32_t kChildrenByReference = 10;  // indices of a level's visuals
inline constexpr std::uint32_t kBoneNames = 13;  // top level: bone count, names and parents
inline constexpr std::uint32_t kMotions = 14;    // top level, optional: motions as sub-chunks 1..M
inline constexpr std::uint32_t kMotionParams = 15;  // bone parts and motion parameters
inline constexpr std::uint32_t kBoneData = 16;      // top level: per-bone data with the bind pose
inline constexpr std::uint32_t kUserData = 17;      // ini text
inline constexpr std::uint32_t kDescription = 18;  // top level: free text, usually the second chunk
inline constexpr std::uint32_t kMotionRefs = 19;   // comma-separated motion file names
inline constexpr std::uint32_t kSwiContainer = 20;       // level data (fast path)
inline constexpr std::uint32_t kGeometryContainer = 21;  // level data (fast path)
inline constexpr std::uint32_t kFastPath = 22;           // level data (fast path)
inline constexpr std::uint32_t kLodName = 23;            // name of a LOD model
inline constexpr std::uint32_t kMotionRefsCounted = 24;  // count, then names
}  // namespace chunk

// Chunk identifiers of format version 3 (older builds), where they differ from version 4.
namespace chunk3 {
inline constexpr std::uint32_t kTexture = 2;
inline constexpr std::uint32_t kTextureByReference = 3;
inline constexpr std::uint32_t kBox = 6;
inline constexpr std::uint32_t kVertices = 7;
inline constexpr std::uint32_t kIndices = 8;
inline constexpr std::uint32_t kSphere = 11;
inline constexpr std::uint32_t kBoneNames = 13;
inline constexpr std::uint32_t kMotions = 14;
inline constexpr std::uint32_t kVertexContainer = 10;
inline constexpr std::uint32_t kChildrenByReference = 12;
inline constexpr std::uint32_t kChildReferences = 5;
inline constexpr std::uint32_t kChildren = 17;
inline constexpr std::uint32_t kMotionParams = 18;
inline constexpr std::uint32_t kMotionsAlt = 26;
inline constexpr std::uint32_t kDescription = 27;
}  // namespace chunk3

// Identifier of the first motion sub-chunk inside the motion chunk; sub-chunk 0 is not a motion.
inline constexpr std::uint32_t kFirstMotionId = 1;

// ---------------------------------------------------------------------------------------------
// Header chunk: 44 bytes of content, of which only the first word is looked at.

inline constexpr std::size_t kHeaderContentSize = 44;
// The viewer reads the framing and the content of a header chunk as one block.
inline constexpr std::size_t kHeaderBlockSize = kChunkFrameSize + kHeaderContentSize;
static_assert(kHeaderBlockSize == 52);
// Header words of a mesh that the viewer knows (format version 4, mesh types 5 and 4).
inline constexpr std::uint32_t kMeshHeaderWordSkinned = 0x0504;
inline constexpr std::uint32_t kMeshHeaderWordProgressive = 0x0404;
// Header word of a whole skinned, animated model (version 4, model type 3).
inline constexpr std::uint32_t kModelHeaderWordAnimated = 0x0304;
inline constexpr std::uint8_t kFormatVersion3 = 3;
inline constexpr std::uint8_t kFormatVersion4 = 4;
// Version-3 header: version, type, shader id; box and sphere have their own chunks.
inline constexpr std::size_t kHeader3ContentSize = 4;

// ---------------------------------------------------------------------------------------------
// Index chunk: uint32 count C, then C uint16 indices; three consecutive indices are a triangle.
// Index-window chunk: the first index of the first window stands at offset 20.

inline constexpr std::size_t kIndexSize = 2;
inline constexpr std::size_t kIndexWindowFirstIndexOffset = 20;
inline constexpr std::size_t kIndexWindowMinSize = 28;  // the first index and the word after it

// ---------------------------------------------------------------------------------------------
// Vertex chunk: uint32 vertex format, uint32 count N, then N records of the format's size.

inline constexpr std::size_t kVertexChunkHeaderSize = 8;

inline constexpr std::uint32_t kVertexFormatStatic = 0x112;           // 32-byte records
inline constexpr std::uint32_t kVertexFormat1LinkMagic = 0x12071980;  // 60-byte records
inline constexpr std::uint32_t kVertexFormat2LinkMagic = 0x240E3300;  // 64-byte records
inline constexpr std::uint32_t kVertexFormat1Link = 1;  // 60-byte records, as 0x12071980
inline constexpr std::uint32_t kVertexFormat2Link = 2;  // 64-byte records, as 0x240E3300
inline constexpr std::uint32_t kVertexFormat3Link = 3;  // 70-byte records
inline constexpr std::uint32_t kVertexFormat4Link = 4;  // 76-byte records

enum class BoneIndexType : std::uint8_t {
    kUint32,  // one unsigned 32-bit index
    kInt16,   // signed 16-bit indices (sign-extended when read)
    kUint16,  // unsigned 16-bit indices
};

// Where the fields of one vertex record stand. Every record holds a position, a normal, a
// tangent and a binormal (3 x float32 each), texture coordinates u and v (float32 each), and
// `links` bone indices with `links - 1` weights (float32). The first bone index is the one the
// converter writes.
struct VertexLayout {
    std::uint32_t recordSize;
    std::uint32_t links;
    BoneIndexType boneIndexType;
    std::uint32_t boneIndices;  // offset of the first bone index; the others follow it
    std::uint32_t position;
    std::uint32_t normal;
    std::uint32_t tangent;
    std::uint32_t binormal;
    std::uint32_t weights;  // offset of the first weight (unused when links is 1)
    std::uint32_t u;
    std::uint32_t v;
    // Static and older one-link records hold no tangent and binormal.
    bool tangents = true;

    constexpr std::uint32_t boneIndexSize() const {
        return boneIndexType == BoneIndexType::kUint32 ? 4u : 2u;
    }
    constexpr std::uint32_t weightCount() const { return links > 1 ? links - 1 : 0; }
};

// Format 0x112: static meshes, no bones.
inline constexpr VertexLayout kVertexLayout32{.recordSize = 32,
                                              .links = 0,
                                              .boneIndexType = BoneIndexType::kUint32,
                                              .boneIndices = 32,
                                              .position = 0,
                                              .normal = 12,
                                              .tangent = 32,
                                              .binormal = 32,
                                              .weights = 32,
                                              .u = 24,
                                              .v = 28,
                                              .tangents = false};
// Formats 0x12071980 and 1 in older files: no tangent and binormal.
inline constexpr VertexLayout kVertexLayout36{.recordSize = 36,
                                              .links = 1,
                                              .boneIndexType = BoneIndexType::kUint32,
                                              .boneIndices = 32,
                                              .position = 0,
                                              .normal = 12,
                                              .tangent = 36,
                                              .binormal = 36,
                                              .weights = 36,
                                              .u = 24,
                                              .v = 28,
                                              .tangents = false};
// Formats 0x12071980 and 1.
inline constexpr VertexLayout kVertexLayout60{.recordSize = 60,
                                              .links = 1,
                                              .boneIndexType = BoneIndexType::kUint32,
                                              .boneIndices = 56,
                                              .position = 0,
                                              .normal = 12,
                                              .tangent = 24,
                                              .binormal = 36,
                                              .weights = 48,
                                              .u = 48,
                                              .v = 52};
// Formats 0x240E3300 and 2.
inline constexpr VertexLayout kVertexLayout64{.recordSize = 64,
                                              .links = 2,
                                              .boneIndexType = BoneIndexType::kInt16,
                                              .boneIndices = 0,
                                              .position = 4,
                                              .normal = 16,
                                              .tangent = 28,
                                              .binormal = 40,
                                              .weights = 52,
                                              .u = 56,
                                              .v = 60};
// Format 3.
inline constexpr VertexLayout kVertexLayout70{.recordSize = 70,
                                              .links = 3,
                                              .boneIndexType = BoneIndexType::kUint16,
                                              .boneIndices = 0,
                                              .position = 6,
                                              .normal = 18,
                                              .tangent = 30,
                                              .binormal = 42,
                                              .weights = 54,
                                              .u = 62,
                                              .v = 66};
// Format 4.
inline constexpr VertexLayout kVertexLayout76{.recordSize = 76,
                                              .links = 4,
                                              .boneIndexType = BoneIndexType::kUint16,
                                              .boneIndices = 0,
                                              .position = 8,
                                              .normal = 20,
                                              .tangent = 32,
                                              .binormal = 44,
                                              .weights = 56,
                                              .u = 68,
                                              .v = 72};

namespace detail {

// True when the fields of a layout lie inside the record without overlapping and leave no byte
// unaccounted for.
constexpr bool LayoutIsTight(const VertexLayout& l) {
    struct Field {
        std::uint32_t offset, size;
    };
    const std::uint32_t t = l.tangents ? 12 : 0;
    const Field fields[] = {
        {l.boneIndices, l.links * l.boneIndexSize()},
        {l.position, 12},
        {l.normal, 12},
        {l.tangent, t},
        {l.binormal, t},
        {l.weights, l.weightCount() * 4},
        {l.u, 4},
        {l.v, 4},
    };
    std::uint32_t total = 0;
    for (const Field& a : fields) {
        if (a.offset + a.size > l.recordSize) return false;
        total += a.size;
        for (const Field& b : fields) {
            if (&a == &b || a.size == 0 || b.size == 0) continue;
            if (a.offset < b.offset + b.size && b.offset < a.offset + a.size) return false;
        }
    }
    return total == l.recordSize;
}

}  // namespace detail

static_assert(detail::LayoutIsTight(kVertexLayout32));
static_assert(detail::LayoutIsTight(kVertexLayout36));
static_assert(detail::LayoutIsTight(kVertexLayout60));
static_assert(detail::LayoutIsTight(kVertexLayout64));
static_assert(detail::LayoutIsTight(kVertexLayout70));
static_assert(detail::LayoutIsTight(kVertexLayout76));
static_assert(kVertexLayout60.position == 0 && kVertexLayout60.normal == 12 &&
              kVertexLayout60.u == 48 && kVertexLayout60.v == 52 &&
              kVertexLayout60.boneIndices == 56);
static_assert(kVertexLayout64.boneIndices == 0 && kVertexLayout64.position == 4 &&
              kVertexLayout64.normal == 16 && kVertexLayout64.u == 56 && kVertexLayout64.v == 60);

// The layout of a known vertex format, or nullptr for any other value.
constexpr const VertexLayout* FindVertexLayout(std::uint32_t format) {
    switch (format) {
        case kVertexFormatStatic:
            return &kVertexLayout32;
        case kVertexFormat1LinkMagic:
        case kVertexFormat1Link:
            return &kVertexLayout60;
        case kVertexFormat2LinkMagic:
        case kVertexFormat2Link:
            return &kVertexLayout64;
        case kVertexFormat3Link:
            return &kVertexLayout70;
        case kVertexFormat4Link:
            return &kVertexLayout76;
        default:
            return nullptr;
    }
}

// The layout for a vertex chunk. The size of the records proves a layout: when they are exactly
// `count` records of the layout the format names, that one; else when they are exactly `count`
// records of one other known layout, that one (one-link records in the older 36-byte form, a
// format-4 mesh in 64-byte records, ...); else the named layout, whose size the caller checks.
// A format the format does not name is read in the 60- or 64-byte layout when the records are
// exactly that many of them. Throws FormatError naming `where` (at `path`) otherwise.
const VertexLayout& ResolveVertexLayout(std::uint32_t format, std::uint32_t count,
                                        std::size_t recordBytes, std::string_view where,
                                        const ChunkPath& path = {});

// One vertex as the programs use it; v is as stored (both programs negate it themselves).
struct Vertex {
    std::int32_t bone = 0;  // the first bone index
    Vec3 position;
    Vec3 normal;
    float u = 0;
    float v = 0;
    std::uint32_t links = 0;              // bones that hold the vertex (0 for static records)
    std::array<std::int32_t, 4> bones{};  // bones[0] == bone; as many as links
    std::array<float, 4> weights{};       // sum to 1 over the links; {1} for one link
};

// Decodes one record; `record` must hold layout.recordSize bytes.
Vertex DecodeVertex(const VertexLayout& layout, const std::byte* record);

// ---------------------------------------------------------------------------------------------
// Bone-name chunk: uint32 bone count B, then B records of: stringZ name, stringZ parent name (empty
// for the first bone), kBoneNameTailSize bytes (the bone's bounding box).

inline constexpr std::size_t kBoneNameTailSize = 60;

// Bone-data chunk: B records of: uint32, stringZ (material), then kBoneDataAfterMaterialSize bytes
// in which the bind rotation (3 x float32, radians about x, y, z) and the bind position
// (3 x float32) stand at the offsets below, counted from the end of the string.
inline constexpr std::size_t kBoneDataBeforeMaterialSize = 4;
// 112 bytes of shape, uint32, 48 bytes, 2 x float32, uint32, 3 x float32.
inline constexpr std::size_t kBoneDataBindRotationOffset = 112 + 4 + 48 + 8 + 4 + 12;
inline constexpr std::size_t kBoneDataBindPositionOffset = kBoneDataBindRotationOffset + 12;
// After the position: float32, 3 x float32.
inline constexpr std::size_t kBoneDataAfterMaterialSize = kBoneDataBindPositionOffset + 12 + 16;
static_assert(kBoneDataBindRotationOffset == 188);
static_assert(kBoneDataAfterMaterialSize == 228);

// ---------------------------------------------------------------------------------------------
// Motion: stringZ name, uint32 frame count F, then one key block per bone in bone order. A key
// block is a uint8 of key flags and the fields the flags call for:
//   rotation: unless kKeySingleRotation: uint32 (not used) and F rotation keys; else one key.
//   translation: with kKeyHasTranslation: uint32 (not used), F translation keys, the scale
//   (3 x float32) and the base (3 x float32); without: one constant translation (3 x float32).
// Flags above kKeyFlagsMax make the file malformed.

inline constexpr std::uint8_t kKeyHasTranslation = 1;  // per-frame translation keys follow
inline constexpr std::uint8_t kKeySingleRotation = 2;  // one rotation key for every frame
inline constexpr std::uint8_t kKeyTranslation16 = 4;   // translation keys are int16, not int8
inline constexpr std::uint8_t kKeyFlagsMax = 7;

inline constexpr std::size_t kRotationKeySize = 8;       // 4 x int16: x, y, z, w
inline constexpr float kRotationKeyScale = 32767.0f;     // a component is its value / 32767
inline constexpr std::size_t kTranslationKeySize8 = 3;   // 3 x int8
inline constexpr std::size_t kTranslationKeySize16 = 6;  // 3 x int16

constexpr std::size_t TranslationKeySize(std::uint8_t flags) {
    return (flags & kKeyTranslation16) ? kTranslationKeySize16 : kTranslationKeySize8;
}

}  // namespace ogf
