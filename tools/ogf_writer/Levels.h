#pragma once

// Builds game levels (`level` and `level.geom`) from a short description, for tests, the fuzz
// seeds and the benchmarks.
//
//   LevelSpec spec = MakeSampleLevel();
//   LevelFilesBytes files = WriteLevel(spec);   // files.level, files.geometry
//
// Vertex buffers are written from decoded values through their declarations (the inverse of the
// reader's decoding), so a test states what it expects in the reader's terms. For files that
// break the rules, take LevelChunks / GeometryChunks, change, drop or add chunks and JoinChunks.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ogf/Level.h"
#include "ogf_writer/OgfWriter.h"

namespace ogf::test {

struct LevelVertexSpec {
    Vec3 position{};
    Vec3 normal{0, 1, 0};
    float u = 0, v = 0;
    float lightU = 0, lightV = 0;
    std::array<float, 4> colour{1, 1, 1, 1};
};

struct LevelElementSpec {
    DeclType type = DeclType::kFloat3;
    DeclUsage usage = DeclUsage::kPosition;
    std::uint8_t usageIndex = 0;
};

// The three layouts of real levels (32 bytes each).
std::vector<LevelElementSpec> LightmappedLayout();
std::vector<LevelElementSpec> VertexLitLayout();
std::vector<LevelElementSpec> TreeLayout();

struct LevelVertexBufferSpec {
    std::vector<LevelElementSpec> declaration{};
    std::vector<LevelVertexSpec> vertices{};
};

struct LevelVisualSpec {
    ModelType type = ModelType::kNormal;
    std::uint16_t shader = 1;
    std::optional<GeometryRange> geometry{};
    std::vector<std::uint32_t> children{};
    std::optional<TreeMatrix> tree{};
    bool lodBillboards = false;
    bool fastPath = true;  // chunk 22 pointing at the same range
};

struct LevelSpec {
    std::vector<std::string> shaders{""};
    std::vector<LevelVisualSpec> visuals{};
    std::vector<LevelVertexBufferSpec> vertexBuffers{};
    std::vector<std::vector<std::uint16_t>> indexBuffers{};
    std::uint32_t portals = 2;
    std::uint32_t lights = 1;
    std::uint32_t glows = 1;
    // One sector per root visual given; by default one sector holding every visual no other
    // visual names as a child.
    std::optional<std::vector<std::uint32_t>> sectorRoots{};
};

// The element's value as the reader decodes it (DecodeElement) back into the type's bytes.
void EncodeElement(DeclType type, const std::array<float, 4>& value, std::byte* out);

std::vector<RawChunk> LevelChunks(const LevelSpec& spec);
std::vector<RawChunk> GeometryChunks(const LevelSpec& spec);
Buffer EncodeVertexBuffer(const LevelVertexBufferSpec& buffer);
Buffer EncodeLevelVisual(const LevelSpec& spec, const LevelVisualSpec& visual);

struct LevelFilesBytes {
    Buffer level, geometry;
};
LevelFilesBytes WriteLevel(const LevelSpec& spec);
// Writes `folder`/level and `folder`/level.geom; returns the path of the level file.
std::filesystem::path SaveLevel(const LevelSpec& spec, const std::filesystem::path& folder);

// A small level that shows every kind: a lightmapped ground, vertex-lit walls in a hierarchy, a
// progressive block, a tree placed three times through its matrices (one shared range), a LOD
// visual whose tree child is drawn and whose billboards are not. Textures "level\ground",
// "level\wall", "level\block", "trees\bark".
LevelSpec MakeSampleLevel();

// About `triangles` triangles over `visuals` grid visuals, in the three layouts by turns, every
// tenth one a tree placed through a matrix.
LevelSpec MakeLargeLevel(std::uint32_t visuals, std::uint32_t triangles);

}  // namespace ogf::test
