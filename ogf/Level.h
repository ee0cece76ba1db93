#pragma once

// A game level: the `level` file (shader list, visuals, and the portals, lights, glows and
// sectors that drawing does not need) over the shared buffers of the `level.geom` beside it.
// Everything drawing needs is checked against the buffers (in 64 bits) and a fault refuses the
// level with a FormatError naming the visual and the chunk; a damaged chunk that drawing does not
// need only adds a warning. Records and indices stay in the files' bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/DamagePolicy.h"
#include "ogf/FileBytes.h"
#include "ogf/LevelGeometry.h"
#include "ogf/Model.h"

namespace ogf {

namespace level {
inline constexpr std::uint32_t kHeader = 1;   // u16 version, u16
inline constexpr std::uint32_t kShaders = 2;  // count, then "engine shader/texture,..." each
inline constexpr std::uint32_t kVisuals = 3;  // sub-chunks 0..N-1, one visual each
inline constexpr std::uint32_t kPortals = 4;
inline constexpr std::uint32_t kLights = 6;
inline constexpr std::uint32_t kGlows = 7;
inline constexpr std::uint32_t kSectors = 8;

inline constexpr std::size_t kPortalSize = 80;
inline constexpr std::size_t kLightSize = 108;
inline constexpr std::size_t kGlowSize = 18;
}  // namespace level

// Chunks of a level's visual beyond those of a model's visual.
namespace levelvisual {
inline constexpr std::uint32_t kGeometry = 21;  // 6 x u32: the range in the shared buffers
inline constexpr std::uint32_t kFastPath = 22;  // a chunk 21 into level.geomx
inline constexpr std::uint32_t kTree = 12;      // 16 f32 matrix, 10 f32 tree parameters
inline constexpr std::uint32_t kLodBillboards = 11;
inline constexpr std::size_t kTreeSize = 26 * 4;
inline constexpr std::size_t kLodBillboardsSize = 8 * 4 * 28;
}  // namespace levelvisual

// A range of the shared buffers. Indices count from firstVertex.
struct GeometryRange {
    std::uint32_t vertexBuffer = 0, firstVertex = 0, vertexCount = 0;
    std::uint32_t indexBuffer = 0, firstIndex = 0, indexCount = 0;

    friend bool operator==(const GeometryRange&, const GeometryRange&) = default;
};

// Row-major with row vectors: world = [x y z 1] x M, the translation in elements 12..14.
using TreeMatrix = std::array<float, 16>;

Vec3 Transform(const TreeMatrix& m, const Vec3& p);
// A direction (no translation), for normals of trees without shear.
Vec3 TransformDirection(const TreeMatrix& m, const Vec3& d);

struct LevelVisual {
    Header header;  // its shader id indexes the level's shader list
    std::optional<GeometryRange> geometry;
    std::vector<std::uint32_t> children;  // indices into the level's visuals
    std::optional<TreeMatrix> tree;
    bool lodBillboards = false;  // holds billboards (never drawn)
    bool isChild = false;        // another visual names it as a child

    // Drawn: a range of its own that is not a billboard set.
    bool Draws() const { return geometry.has_value() && header.type != ModelType::kLod; }
};

struct Level {
    std::uint16_t version = 0;
    std::vector<std::string> shaders;         // entry 0 is empty
    std::vector<std::string> shaderTextures;  // each entry's first texture (FirstTexture)
    std::vector<LevelVisual> visuals;
    LevelGeometry geometry;
    std::size_t portals = 0, lights = 0, glows = 0, sectors = 0;
    // Damaged chunks that drawing does without, as a model's: the part, the chunk path from the
    // top of the level file (a visual's as 3 > visual > chunk) and the English detail.
    std::vector<Warning> warnings;

    // The texture to draw a visual with: the first texture of its shader entry ("" when none).
    const std::string& TextureOf(const LevelVisual& v) const;
    // The shaders' first textures, each once, in shader order.
    std::vector<std::string> Textures() const;
    std::size_t TriangleCount() const;  // over the visuals drawn
};

// The texture to draw with from a shader entry: the part after the first '/', up to a comma.
std::string FirstTexture(std::string_view shaderEntry);

// Reads a level over its geometry. `levelName` and `geomName` start the messages.
Level ReadLevel(Bytes level, Bytes geometry, std::string_view levelName = "level",
                std::string_view geomName = "level.geom");

// Whether the bytes look like a `level` file rather than a model: its first chunk is a header of
// four bytes (a model's is 44, or 4 in version 3) whose version is above any model format's.
bool LooksLikeLevel(Bytes file);

// Where a level's geometry lies: beside it, its name with ".geom" added.
std::filesystem::path GeometryPathOf(const std::filesystem::path& level);

// Both files' bytes, read the one way model files are read. A file that cannot be read throws
// FormatError naming it (a missing level.geom by its path).
struct LevelFiles {
    FileBytes level, geometry;
    std::string levelName, geometryName;
};
LevelFiles ReadLevelFiles(const std::filesystem::path& level);

}  // namespace ogf

namespace ogf {

// A drawn visual's vertices as static records of 32 bytes (kVertexLayout32: position, normal,
// u, v as float32), the form model meshes of format 0x112 have: a tree's through its matrix
// when `placed`. `out` holds vertexCount x 32 bytes.
void DecodeStaticRecords(const Level& level, const LevelVisual& visual, bool placed,
                         std::byte* out);

}  // namespace ogf
