#pragma once

// The shared geometry of a game level (`level.geom`): vertex buffers described by Direct3D 9
// vertex declarations and uint16 index buffers. A level's visuals draw ranges of these buffers.
// The records and indices stay in the file's bytes and are decoded on access, so the bytes must
// outlive the buffers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/ByteReader.h"

namespace ogf {

namespace geom {
inline constexpr std::uint32_t kHeader = 1;         // u16 version, u16
inline constexpr std::uint32_t kVertexBuffers = 9;  // count, then declaration, count, records each
inline constexpr std::uint32_t kIndexBuffers = 10;  // count, then index count, uint16 each
inline constexpr std::uint32_t kSlidingWindows = 11;
}  // namespace geom

// The element types of a vertex declaration, as the declaration stores them.
enum class DeclType : std::uint8_t {
    kFloat1 = 0,
    kFloat2 = 1,
    kFloat3 = 2,
    kFloat4 = 3,
    kColor = 4,  // D3DCOLOR: bytes B, G, R, A
    kUbyte4 = 5,
    kShort2 = 6,
    kShort4 = 7,
    kUbyte4N = 8,
    kShort2N = 9,
    kShort4N = 10,
    kUshort2N = 11,
    kUshort4N = 12,
    kUnused = 17,  // the end marker's type
};

// What an element holds.
enum class DeclUsage : std::uint8_t {
    kPosition = 0,
    kBlendWeight = 1,
    kBlendIndices = 2,
    kNormal = 3,
    kTexCoord = 5,  // usage index 0: base coordinate, 1: lightmap coordinate
    kTangent = 6,
    kBinormal = 7,
    kColor = 10,
};

// The size in bytes of an element of the type; nullopt for a value the declarations do not use.
std::optional<std::uint32_t> DeclTypeSize(std::uint8_t type);

// The element's value as four floats: floats as stored; D3DCOLOR as (R, G, B, A) / 255; UBYTE4
// and SHORTn as integers; the N types scaled to 0..1 (unsigned) or -1..1 (signed). Missing
// components are 0. `bytes` holds DeclTypeSize(type) bytes.
std::array<float, 4> DecodeElement(DeclType type, const std::byte* bytes);

struct DeclElement {
    std::uint16_t stream = 0;
    std::uint16_t offset = 0;
    DeclType type = DeclType::kFloat3;
    std::uint8_t method = 0;
    std::uint8_t usage = 0;
    std::uint8_t usageIndex = 0;
};

// One vertex of a level buffer, decoded by the usages of its declaration.
struct LevelVertex {
    Vec3 position;
    Vec3 normal{0, 1, 0};                     // (0, 1, 0) when the declaration has no normal
    float u = 0, v = 0;                       // base texture coordinate, v as stored (downwards)
    float lightU = 0, lightV = 0;             // lightmap coordinate
    std::array<float, 4> colour{1, 1, 1, 1};  // R, G, B, A in 0..1
};

// Where the elements that drawing uses stand in a record (the first of each usage).
struct ElementPlace {
    bool present = false;
    DeclType type = DeclType::kUnused;
    std::uint32_t offset = 0;
};

struct LevelVertexBuffer {
    std::vector<DeclElement> elements;  // without the end marker
    std::uint32_t stride = 0;           // the sum of the element sizes
    std::uint32_t count = 0;
    Bytes records;  // count x stride bytes
    ElementPlace position, normal, tangent, binormal, baseUv, lightmapUv, colour;

    LevelVertex operator[](std::uint32_t i) const;
    // Parts of vertex i, as operator[] decodes them, for those that need only these.
    Vec3 Position(std::uint32_t i) const;
    Vec3 Normal(std::uint32_t i) const;
    std::array<float, 2> BaseUv(std::uint32_t i) const;      // u, v
    std::array<float, 2> LightmapUv(std::uint32_t i) const;  // (0, 0) without one
};

struct LevelIndexBuffer {
    std::uint32_t count = 0;
    Bytes indices;  // count x uint16

    std::uint16_t operator[](std::size_t i) const { return LoadU16(indices.data() + 2 * i); }
};

struct LevelGeometry {
    std::uint16_t version = 0;
    std::vector<LevelVertexBuffer> vertexBuffers;
    std::vector<LevelIndexBuffer> indexBuffers;
};

// Reads `level.geom`. Every declaration, count and size is checked against the chunk that holds
// it; anything that does not fit throws FormatError naming `name`, the chunk and the buffer.
LevelGeometry ReadLevelGeometry(Bytes file, std::string_view name = "level.geom");

}  // namespace ogf
