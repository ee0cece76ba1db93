#pragma once

// A model file as a tree of visuals. ReadModel walks the chunks of every visual by identifier (in
// any order, unknown identifiers passed over), checks every size, count and index against the
// bytes that hold it and throws FormatError for anything it cannot read safely. Vertex records and
// indices stay in the file's bytes and are decoded on access, so the bytes must outlive the Model.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/DamagePolicy.h"
#include "ogf/Format.h"
#include "ogf/FormatError.h"

namespace ogf {

// What a visual is, in the numbering of format version 4; version-3 files are mapped onto it.
enum class ModelType : std::uint8_t {
    kNormal = 0,              // one static mesh
    kHierarchy = 1,           // children only
    kProgressive = 2,         // static mesh with detail levels
    kSkeletonAnimated = 3,    // bones, skinned children, motions
    kSkinnedProgressive = 4,  // skinned mesh with detail levels
    kSkinned = 5,             // skinned mesh
    kLod = 6,                 // hierarchy of billboards
    kTreeStatic = 7,          // tree, geometry usually in level containers
    kParticleEffect = 8,      // no geometry of ours
    kParticleGroup = 9,       // no geometry of ours
    kSkeletonRigid = 10,      // bones, static children at the bind pose
    kTreeProgressive = 11,    // tree with detail levels
    kUnknown = 255,           // a type byte the format does not name
};

// Plain English words for a type ("static mesh", "animated skeleton", ...), for messages of the
// converter and for tests; the viewer takes its words from its language files.
std::string_view ModelTypeName(ModelType type);

struct Box {
    Vec3 min, max;
};

struct Sphere {
    Vec3 centre;
    float radius = 0;
};

// Header chunk (1) of format version 4; in version 3 the box and sphere come from their own
// chunks (6 and 11) and stay zero when those are absent. A visual of any other version is read as
// version 4 (its header and chunk ids), keeping the version as stored.
struct Header {
    std::uint8_t formatVersion = 0;  // 4, or 3 for older builds
    std::uint8_t rawType = 0;        // the type byte as stored (version-3 numbering in version 3)
    ModelType type = ModelType::kUnknown;
    std::uint16_t shaderId = 0;
    Box box;
    Sphere sphere;
};

// Geometry that a file refers to but does not hold: such a visual opens with nothing to draw and
// callers name the reason to the user.
enum class Lack : std::uint8_t {
    kLevelGeometry,        // vertex / index containers (7 / 8) or fast-path containers (20-22)
    kChildrenByReference,  // children chunk 10: indices of visuals of a level
    kParticles,            // model types 8 and 9: a particle effect or group
};

// One English line per lack ("the geometry is in the level's shared buffers, not in this file"),
// for the converter's message and for tests; the viewer takes its words from its language files.
std::string_view LackText(Lack lack);

// The vertex records of a mesh, decoded one at a time. The layout is the format's (36 or 60
// bytes for one-link formats, by the chunk's size); a format value the format does not name is
// read by record size as ResolveVertexLayout does, and FindVertexLayout(format) == nullptr tells
// such a mesh apart for callers that refuse it.
struct VertexView {
    const VertexLayout* layout = nullptr;  // nullptr when the visual holds no vertices
    std::uint32_t format = 0;              // the format value as stored
    Bytes records;                         // count x layout->recordSize bytes
    std::uint32_t count = 0;

    Vertex operator[](std::uint32_t i) const {
        return DecodeVertex(*layout, records.data() + std::size_t{i} * layout->recordSize);
    }
};

// The uint16 indices of a mesh, as stored; every one is below the mesh's vertex count.
struct IndexView {
    Bytes bytes;
    std::uint32_t count = 0;

    std::uint16_t operator[](std::size_t i) const { return LoadU16(bytes.data() + 2 * i); }
};

// Item 0 of a progressive mesh's detail levels (chunk 6): the full detail.
struct DetailLevel {
    std::uint32_t firstIndex = 0;
    std::uint16_t triangles = 0;
    std::uint16_t vertices = 0;
};

struct Visual {
    Header header;
    std::string texture;  // texture chunk: texture name (empty when absent)
    std::string shader;   // texture chunk: shader name
    VertexView vertices;  // empty when the visual holds no vertex chunk
    IndexView indices;
    std::optional<DetailLevel> detail;  // progressive meshes; checked against the index count
    // The first index F of the detail-level chunk as the converter has always read it: the
    // uint32 at offset 20 whenever the chunk is not empty, whatever the rest holds; 0 when the
    // chunk is empty, absent, or too short to hold it. Not checked against the indices.
    std::uint32_t windowFirstIndex = 0;
    std::vector<Visual> children;  // chunk 9, in file order
    // The identifier of the visual's chunk within its parent's children chunk (0 for the root).
    // Children are numbered 0, 1, 2, ... as written; SMD takes them by that number.
    std::uint32_t childId = 0;
    std::vector<Lack> lacks;  // of this visual alone, in the order they were met

    // A mesh is a visual with vertices and indices of its own.
    bool IsMesh() const { return vertices.layout != nullptr; }
    // The indices to draw: item 0 of the detail levels when there are any, else all of them.
    std::size_t FirstDrawIndex() const { return detail ? detail->firstIndex : 0; }
    std::size_t DrawIndexCount() const {
        return detail ? std::size_t{detail->triangles} * 3 : indices.count / 3 * 3;
    }
};

struct BoneInfo {
    std::string name;
    std::string parent;        // as stored; empty for a root
    std::int32_t parentIndex;  // -1 for bone 0; else the first bone of the parent's name, or 0
    Bytes obb;                 // the 60-byte bounding box after the names
    // From the bone-data chunk (16), absent when the file has none.
    std::optional<Vec3> bindRotation;  // radians about x, y, z, local to the parent
    std::optional<Vec3> bindPosition;
};

// Description chunk (18): older files hold fewer fields; the missing ones stay empty / zero.
struct Description {
    std::string source;
    std::string converter;
    std::uint32_t exportTime = 0;
    std::string creator;
    std::uint32_t createTime = 0;
    std::string editor;
    std::uint32_t editTime = 0;
};

struct Model {
    Visual root;  // the file's own chunks; children below it
    std::vector<BoneInfo> bones;
    bool hasBoneNames = false;  // the bone-name chunk is present (it may list no bone)
    std::optional<Description> description;
    std::optional<std::string> userData;  // chunk 17
    std::vector<std::string> motionRefs;  // chunk 19 split at commas, or chunk 24, in order
    std::optional<std::string> lodName;   // chunk 23
    std::optional<Bytes> motions;         // chunk 14 (26 in version 3), for a motion decoder
    std::optional<Bytes> motionParams;    // chunk 15 (18 in version 3), for a motion decoder
    // Parts that were damaged and are read as absent, in the order they were met (DamagePolicy.h
    // says which use can do without them).
    std::vector<Warning> damage;

    // Every lack of the tree, in file order without repeats.
    std::vector<Lack> Lacks() const;
};

// Deepest nesting of children the reader follows; deeper files are refused.
inline constexpr std::size_t kMaxVisualDepth = 64;

// Reads a whole file. `name` starts every error message (usually the file name). A damaged part
// that some use can do without is dropped and listed in Model::damage; a damaged part that every
// use needs throws FormatError.
Model ReadModel(Bytes file, std::string_view name = "file");

// Whether the bytes begin as a chunk file does: with the header chunk's identifier, or with a
// first chunk whose declared size fits in the file. A picture or a text renamed ".ogf" does not;
// ReadModel refuses those as "not an OGF file" (and an empty file as empty).
bool StartsWithAChunk(Bytes file);

// Every visual of the tree that is a mesh, depth first in file order (the root first).
std::vector<const Visual*> DrawableMeshes(const Model& model);

}  // namespace ogf
