/*
 * Builds the two files a level consists of from a LevelSpec: a level file of shaders, visuals,
 * portals, lights, glows and sectors, and a geometry file of vertex and index buffers.
 * GeometryChunks writes each vertex buffer's declaration and records, with ElementValue choosing
 * the value each element should decode to and EncodeElement packing it. LevelChunks writes each
 * visual through EncodeLevelVisual, whose header bounds come from that visual's range in the same
 * buffers. WriteLevel joins both chunk lists and SaveLevel stores them side by side.
 * MakeSampleLevel and MakeLargeLevel fill a spec with grids and boxes whose indices are relative
 * to each range's first vertex.
 */
#include "ogf_writer/Levels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ogf_writer/BoxFaces.h"

namespace ogf::test {

namespace {

using DT = DeclType;
using DU = DeclUsage;

// The first word of both files' headers.
constexpr std::uint16_t kLevelVersion = 14;

// Little-endian: low byte first.
void Put16(std::byte* p, std::uint16_t v) {
    p[0] = std::byte(v & 0xFF);
    p[1] = std::byte(v >> 8);
}
void PutF32(std::byte* p, float v) {
    // The float's bits go out as two little-endian halves, which gives the four bytes of the IEEE
    // value in little-endian order.
    const auto u = std::bit_cast<std::uint32_t>(v);
    Put16(p, static_cast<std::uint16_t>(u & 0xFFFF));
    Put16(p + 2, static_cast<std::uint16_t>(u >> 16));
}
std::uint8_t Byte(float v) {
    // Rounds to nearest and clamps to 0..255, so 1.0 * 255 gives 255 and any negative value gives
    // 0.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
std::uint16_t Short(float v) {
    // Clamped to the int16 range and then reinterpreted, so -1 is written as 0xFFFF and 40000 as
    // 32767.
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(
        std::clamp(std::lround(v), long{std::numeric_limits<std::int16_t>::min()}, long{32767})));
}
std::uint16_t UShort(float v) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, 65535L));
}

// Types whose bytes decode to 0..1, so signed values such as normals must be shifted into that
// range.
bool UnsignedNormalized(DT t) {
    return t == DT::kColor || t == DT::kUbyte4N;
}

float Fraction(float scaled) {
    // The part below the integer: 292.57 gives 0.57.
    return scaled - std::floor(scaled);
}

// The value the reader decodes an element of `usage` into, for this vertex.
std::array<float, 4> ElementValue(const LevelElementSpec& e, const LevelVertexSpec& v) {
    switch (e.usage) {
        case DU::kPosition:
            return {v.position.x, v.position.y, v.position.z, 1};
        case DU::kNormal:
            if (UnsignedNormalized(e.type)) {
                // A normal in -1..1 maps to 0..1: -1 to 0, 0 to 0.5 and 1 to 1.
                return {v.normal.x * 0.5f + 0.5f, v.normal.y * 0.5f + 0.5f,
                        v.normal.z * 0.5f + 0.5f, 0};
            }
            return {v.normal.x, v.normal.y, v.normal.z, 0};
        // With u = 2/7, u * 1024 is 292.571; this byte then holds round(0.571 * 255) = 146, while
        // the Short2 coordinate holds 292.
        case DU::kTangent:
            // The fourth byte carries the fraction of the base coordinate's u (and the
            // binormal's that of v) below 1/1024.
            return {0.5f, 0.5f, 1, Fraction(v.u * 1024)};
        case DU::kBinormal:
            return {1, 0.5f, 0.5f, Fraction(v.v * 1024)};
        case DU::kTexCoord:
            if (e.usageIndex == 0) {
                if (e.type == DT::kShort2) {
                    // In 1/1024 units and floored, so the fraction lost here is the one the
                    // tangent and binormal bytes carry.
                    return {std::floor(v.u * 1024), std::floor(v.v * 1024), 0, 0};
                }
                // Short4 coordinates, which the tree layout uses, are in 1/2048 units and not
                // floored; Short rounds them when they are encoded.
                if (e.type == DT::kShort4) return {v.u * 2048, v.v * 2048, 0, 0};
                return {v.u, v.v, 0, 0};
            }
            if (e.type == DT::kShort2 || e.type == DT::kShort4) {
                // Lightmap coordinates in 1/32768 units, capped at 32767 so that 1.0 returns the
                // value actually stored rather than one past the short range.
                return {std::min(v.lightU * 32768, 32767.0f), std::min(v.lightV * 32768, 32767.0f),
                        0, 0};
            }
            return {v.lightU, v.lightV, 0, 0};
        case DU::kColor:
            // Stored as given; kColor encoding puts it in the byte order blue, green, red, alpha.
            return v.colour;
        default:
            return {0, 0, 0, 0};
    }
}

Buffer Header(std::uint16_t a, std::uint16_t b) {
    // The version and a second word, which is 1 for the level file and 0 for the geometry file.
    return ByteWriter().u16(a).u16(b).take();
}

// The box of the range's positions (through the tree's matrix), grown by 0.001 on every side.
Box RangeBox(const LevelSpec& spec, const LevelVisualSpec& visual) {
    Box box;
    // Without geometry, or with a vertex buffer index past the spec's buffers, the default box is
    // returned without the growth.
    if (!visual.geometry) return box;
    const GeometryRange& r = *visual.geometry;
    if (r.vertexBuffer >= spec.vertexBuffers.size()) return box;
    const auto& vertices = spec.vertexBuffers[r.vertexBuffer].vertices;
    bool any = false;
    // The sum is taken in 64 bits so first plus count cannot wrap, and the loop stops at the
    // buffer's end if the range runs past it.
    for (std::uint64_t i = r.firstVertex;
         i < std::uint64_t{r.firstVertex} + r.vertexCount && i < vertices.size(); ++i) {
        Vec3 p = vertices[i].position;
        if (visual.tree) p = Transform(*visual.tree, p);
        // The first vertex seeds both corners, so the default box plays no part once any vertex is
        // in range.
        if (!any) box.min = box.max = p;
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
        any = true;
    }
    constexpr float kGrow = 0.001f;
    // Grown even when no vertex fell in range.
    box.min = {box.min.x - kGrow, box.min.y - kGrow, box.min.z - kGrow};
    box.max = {box.max.x + kGrow, box.max.y + kGrow, box.max.z + kGrow};
    return box;
}

Buffer EncodeRange(const GeometryRange& r) {
    // Six words in GeometryRange's order: vertex buffer, first vertex, vertex count, index buffer,
    // first index, index count.
    return ByteWriter()
        .u32(r.vertexBuffer)
        .u32(r.firstVertex)
        .u32(r.vertexCount)
        .u32(r.indexBuffer)
        .u32(r.firstIndex)
        .u32(r.indexCount)
        .take();
}

TreeMatrix Placement(float angle, float scale, Vec3 at) {
    // A rotation about y by `angle` with uniform `scale`, and the translation in the last row;
    // angle 0 and scale 1 give the identity moved to `at`.
    const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    return {c, 0, -s, 0, 0, scale, 0, 0, s, 0, c, 0, at.x, at.y, at.z, 1};
}

// A grid of quads in the xz plane at height y, facing up; its vertices and indices (relative to
// the grid's first vertex) appended. The winding is clockwise seen from above, as the engine's
// front faces are.
void AddGrid(LevelVertexBufferSpec& vb, std::vector<std::uint16_t>& ib, Vec3 origin, float w,
             float d, std::uint32_t nx, std::uint32_t nz, float lift) {
    for (std::uint32_t j = 0; j <= nz; ++j) {
        for (std::uint32_t i = 0; i <= nx; ++i) {
            // Fractions from 0 to 1 across the grid; nx and nz must be at least 1.
            const float fx = static_cast<float>(i) / static_cast<float>(nx);
            const float fz = static_cast<float>(j) / static_cast<float>(nz);
            LevelVertexSpec v;
            // Height follows a sine over x scaled by the depth fraction, so the near row is flat
            // and the far row moves by up to `lift` either way.
            v.position = {origin.x + fx * w, origin.y + lift * std::sin(fx * 6.28f) * fz,
                          origin.z + fz * d};
            // Base coordinates span 0..2 and lightmap coordinates 0..1.
            v.u = fx * 2;
            v.v = fz * 2;
            v.lightU = fx;
            v.lightV = fz;
            v.colour = {fx, 1 - fx, fz, 1};
            vb.vertices.push_back(v);
        }
    }
    for (std::uint32_t j = 0; j < nz; ++j) {
        for (std::uint32_t i = 0; i < nx; ++i) {
            // Vertices go row by row, nx + 1 to a row; with nx = 1 the first quad has a = 0, b =
            // 1, c = 2, e = 3, giving triangles 0, 2, 1 and 1, 2, 3.
            const auto a = static_cast<std::uint16_t>(j * (nx + 1) + i);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + nx + 1);
            const auto e = static_cast<std::uint16_t>(c + 1);
            for (std::uint16_t k : {a, c, b, b, c, e}) ib.push_back(k);
        }
    }
}

// A box of six faces with outward normals, clockwise seen from outside.
void AddBox(LevelVertexBufferSpec& vb, std::vector<std::uint16_t>& ib, std::uint32_t base, Vec3 lo,
            Vec3 hi) {
    for (const BoxFace& f : BoxFaces(lo, hi)) {
        // Indices are relative to `base`, the range's first vertex, and are 16-bit, so one range
        // stays within 65536 vertices.
        const auto first = static_cast<std::uint16_t>(vb.vertices.size() - base);
        for (int i = 0; i < 4; ++i) {
            LevelVertexSpec v;
            v.position = f.corners[i];
            v.normal = f.normal;
            v.u = kBoxFaceUv[i][0];
            v.v = kBoxFaceUv[i][1];
            v.colour = {0.9f, 0.8f, 0.7f, 1};
            vb.vertices.push_back(v);
        }
        for (int i : kBoxFaceTriangles) ib.push_back(static_cast<std::uint16_t>(first + i));
    }
}

GeometryRange RangeOf(std::uint32_t vb, std::uint32_t firstVertex, std::uint32_t vertexEnd,
                      std::uint32_t ib, std::uint32_t firstIndex, std::uint32_t indexEnd) {
    // Ends are exclusive, as callers pass buffer sizes taken after adding.
    return {vb, firstVertex, vertexEnd - firstVertex, ib, firstIndex, indexEnd - firstIndex};
}

}  // namespace

std::vector<LevelElementSpec> LightmappedLayout() {
    // Position as a float3, the three directions packed as colours, then base and lightmap
    // coordinates as shorts.
    return {{DT::kFloat3, DU::kPosition},    {DT::kColor, DU::kNormal},
            {DT::kColor, DU::kTangent},      {DT::kColor, DU::kBinormal},
            {DT::kShort2, DU::kTexCoord, 0}, {DT::kShort2, DU::kTexCoord, 1}};
}

std::vector<LevelElementSpec> VertexLitLayout() {
    // As the lightmapped layout, with a vertex colour in place of the lightmap coordinates.
    return {{DT::kFloat3, DU::kPosition}, {DT::kColor, DU::kNormal},
            {DT::kColor, DU::kTangent},   {DT::kColor, DU::kBinormal},
            {DT::kColor, DU::kColor},     {DT::kShort2, DU::kTexCoord, 0}};
}

std::vector<LevelElementSpec> TreeLayout() {
    // Only base coordinates, in the Short4 form that ElementValue scales by 2048.
    return {{DT::kFloat3, DU::kPosition},
            {DT::kColor, DU::kNormal},
            {DT::kColor, DU::kTangent},
            {DT::kColor, DU::kBinormal},
            {DT::kShort4, DU::kTexCoord, 0}};
}

void EncodeElement(DeclType type, const std::array<float, 4>& v, std::byte* out) {
    // `out` must hold the type's full size; the float cases fall through from the highest
    // component down to component 0 at offset 0.
    switch (type) {
        case DT::kFloat4:
            PutF32(out + 12, v[3]);
            [[fallthrough]];
        case DT::kFloat3:
            PutF32(out + 8, v[2]);
            [[fallthrough]];
        case DT::kFloat2:
            PutF32(out + 4, v[1]);
            [[fallthrough]];
        case DT::kFloat1:
            PutF32(out, v[0]);
            return;
        case DT::kColor:
            // Colour bytes are written blue, green, red, alpha, so component 2 goes first.
            out[0] = std::byte{Byte(v[2] * 255)};
            out[1] = std::byte{Byte(v[1] * 255)};
            out[2] = std::byte{Byte(v[0] * 255)};
            out[3] = std::byte{Byte(v[3] * 255)};
            return;
        case DT::kUbyte4:
            // Raw values rounded, not scaled.
            for (int k = 0; k < 4; ++k) out[k] = std::byte{Byte(v[k])};
            return;
        case DT::kUbyte4N:
            for (int k = 0; k < 4; ++k) out[k] = std::byte{Byte(v[k] * 255)};
            return;
        case DT::kShort2:
        case DT::kShort4:
            for (int k = 0; k < (type == DT::kShort2 ? 2 : 4); ++k) Put16(out + 2 * k, Short(v[k]));
            return;
        case DT::kShort2N:
        case DT::kShort4N:
            for (int k = 0; k < (type == DT::kShort2N ? 2 : 4); ++k) {
                // Signed normalized: 1.0 maps to 32767 and -1.0 to -32767.
                Put16(out + 2 * k, Short(v[k] * 32767));
            }
            return;
        case DT::kUshort2N:
        case DT::kUshort4N:
            for (int k = 0; k < (type == DT::kUshort2N ? 2 : 4); ++k) {
                // Unsigned normalized: 1.0 maps to 65535.
                Put16(out + 2 * k, UShort(v[k] * 65535));
            }
            return;
        case DT::kUnused:
            return;
    }
}

Buffer EncodeVertexBuffer(const LevelVertexBufferSpec& b) {
    ByteWriter w;
    std::vector<std::uint32_t> offsets;
    std::uint32_t stride = 0;
    // Each element gets an 8-byte entry: stream 0, record offset, type, a zero byte, usage, usage
    // index. With 12 bytes for a float3 and 4 for a colour or short2, the lightmapped offsets are
    // 0, 12, 16, 20, 24, 28.
    for (const LevelElementSpec& e : b.declaration) {
        offsets.push_back(stride);
        w.u16(0).u16(static_cast<std::uint16_t>(stride)).u8(static_cast<std::uint8_t>(e.type));
        w.u8(0).u8(static_cast<std::uint8_t>(e.usage)).u8(e.usageIndex);
        // A type that DeclTypeSize does not know adds no size.
        stride += DeclTypeSize(static_cast<std::uint8_t>(e.type)).value_or(0);
    }
    // The terminating entry: stream 0xFF with type kUnused.
    w.u16(0xFF).u16(0).u8(static_cast<std::uint8_t>(DT::kUnused)).u8(0).u8(0).u8(0);
    // The vertex count follows the declaration, then all records as one block of count times
    // stride bytes.
    w.u32(static_cast<std::uint32_t>(b.vertices.size()));
    Buffer out = w.take();
    const std::size_t start = out.size();
    // Resized once, so each element is written in place at its record plus its offset.
    out.resize(start + b.vertices.size() * stride);
    for (std::size_t i = 0; i < b.vertices.size(); ++i) {
        std::byte* record = out.data() + start + i * stride;
        for (std::size_t k = 0; k < b.declaration.size(); ++k) {
            EncodeElement(b.declaration[k].type, ElementValue(b.declaration[k], b.vertices[i]),
                          record + offsets[k]);
        }
    }
    return out;
}

Buffer EncodeLevelVisual(const LevelSpec& spec, const LevelVisualSpec& v) {
    ByteWriter w;
    // Real levels put the geometry first and the header last.
    if (v.geometry) w.chunk(levelvisual::kGeometry, EncodeRange(*v.geometry));
    // The fast path holds its own copy of the same geometry chunk, and is written only when there
    // is geometry.
    if (v.geometry && v.fastPath) {
        const Buffer inner =
            ByteWriter().chunk(levelvisual::kGeometry, EncodeRange(*v.geometry)).take();
        w.chunk(levelvisual::kFastPath, inner);
    }
    if (!v.children.empty()) {
        ByteWriter c;
        c.u32(static_cast<std::uint32_t>(v.children.size()));
        // A count, then each child's visual index.
        for (std::uint32_t k : v.children) c.u32(k);
        w.chunk(chunk::kChildrenByReference, c.bytes());
    }
    if (v.tree) {
        ByteWriter t;
        for (float f : *v.tree) t.f32(f);
        // After the 16 matrix floats come ten more: a 1 and then nine zeros.
        for (int k = 0; k < 10; ++k) t.f32(k == 0 ? 1.0f : 0.0f);
        w.chunk(levelvisual::kTree, t.bytes());
    }
    if (v.lodBillboards) {
        w.chunk(levelvisual::kLodBillboards,
                ByteWriter().zeros(levelvisual::kLodBillboardsSize).bytes());
    }
    // Bounds come only from the visual's own range, so hierarchy and LOD visuals, which have none,
    // get the default box.
    const Box box = RangeBox(spec, v);
    const Vec3 centre{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
                      (box.min.z + box.max.z) / 2};
    // From the centre to a corner: a box from (-1, -1, -1) to (1, 1, 1) gives sqrt(3), about
    // 1.732.
    const float radius = std::sqrt((box.max.x - centre.x) * (box.max.x - centre.x) +
                                   (box.max.y - centre.y) * (box.max.y - centre.y) +
                                   (box.max.z - centre.z) * (box.max.z - centre.z));
    // The version byte, type byte and shader index, then the bounds, written after every other
    // chunk.
    const Buffer header = ByteWriter()
                              .u8(kFormatVersion4)
                              .u8(static_cast<std::uint8_t>(v.type))
                              .u16(v.shader)
                              .vec3(box.min)
                              .vec3(box.max)
                              .vec3(centre)
                              .f32(radius)
                              .take();
    w.chunk(chunk::kHeader, header);
    return w.take();
}

std::vector<RawChunk> LevelChunks(const LevelSpec& spec) {
    std::vector<RawChunk> out;
    out.push_back({level::kHeader, Header(kLevelVersion, 1)});
    ByteWriter shaders;
    shaders.u32(static_cast<std::uint32_t>(spec.shaders.size()));
    for (const std::string& s : spec.shaders) shaders.str(s);
    out.push_back({level::kShaders, shaders.take()});
    ByteWriter visuals;
    for (std::size_t i = 0; i < spec.visuals.size(); ++i) {
        // Each visual's chunk id is its index, the number that children lists and sector roots
        // refer to.
        visuals.chunk(static_cast<std::uint32_t>(i), EncodeLevelVisual(spec, spec.visuals[i]));
    }
    out.push_back({level::kVisuals, visuals.take()});
    ByteWriter portals;
    for (std::uint32_t k = 0; k < spec.portals; ++k) {
        // Each portal: two zero words, six points (c, 0, k), then a word 4.
        portals.u16(0).u16(0);
        for (int c = 0; c < 6; ++c) portals.vec3({static_cast<float>(c), 0, static_cast<float>(k)});
        portals.u32(4);
    }
    out.push_back({level::kPortals, portals.take()});
    ByteWriter lights;
    // Each light: words 0 and 1 followed by 100 zero bytes.
    for (std::uint32_t k = 0; k < spec.lights; ++k) lights.u32(0).u32(1).zeros(100);
    out.push_back({level::kLights, lights.take()});
    ByteWriter glows;
    // Each glow: the point (0, 2, 0), then 0.5 and a zero word.
    for (std::uint32_t k = 0; k < spec.glows; ++k) glows.vec3({0, 2, 0}).f32(0.5f).u16(0);
    out.push_back({level::kGlows, glows.take()});
    std::vector<std::uint32_t> roots;
    // Explicit roots take precedence; otherwise every visual that no visual lists as a child
    // becomes a root.
    if (spec.sectorRoots) {
        roots = *spec.sectorRoots;
    } else {
        std::vector<bool> child(spec.visuals.size());
        for (const LevelVisualSpec& v : spec.visuals) {
            for (std::uint32_t c : v.children) {
                // Child indices past the visual list are ignored.
                if (c < child.size()) child[c] = true;
            }
        }
        // In the sample level, 1 and 2 are children of 3 and 7 is a child of 8, so the roots are
        // 0, 3, 4, 5, 6 and 8, one sector each.
        for (std::uint32_t i = 0; i < spec.visuals.size(); ++i) {
            if (!child[i]) roots.push_back(i);
        }
    }
    ByteWriter sectors;
    for (std::size_t s = 0; s < roots.size(); ++s) {
        ByteWriter sector;
        ByteWriter p;
        // Sub-chunk 1 holds one zero word when the level has portals and is empty otherwise;
        // sub-chunk 2 holds the root visual's index.
        if (spec.portals > 0) p.u16(0);
        sector.chunk(1, p.bytes());
        sector.chunk(2, ByteWriter().u32(roots[s]).bytes());
        sectors.chunk(static_cast<std::uint32_t>(s), sector.bytes());
    }
    out.push_back({level::kSectors, sectors.take()});
    return out;
}

std::vector<RawChunk> GeometryChunks(const LevelSpec& spec) {
    std::vector<RawChunk> out;
    out.push_back({geom::kHeader, Header(kLevelVersion, 0)});
    ByteWriter vbs;
    vbs.u32(static_cast<std::uint32_t>(spec.vertexBuffers.size()));
    // Written back to back after their count, each buffer with its own declaration and vertex
    // count.
    for (const LevelVertexBufferSpec& b : spec.vertexBuffers) vbs.raw(EncodeVertexBuffer(b));
    out.push_back({geom::kVertexBuffers, vbs.take()});
    ByteWriter ibs;
    ibs.u32(static_cast<std::uint32_t>(spec.indexBuffers.size()));
    for (const auto& b : spec.indexBuffers) {
        // Each index buffer: its count, then its 16-bit indices.
        ibs.u32(static_cast<std::uint32_t>(b.size()));
        for (std::uint16_t i : b) ibs.u16(i);
    }
    out.push_back({geom::kIndexBuffers, ibs.take()});
    return out;
}

LevelFilesBytes WriteLevel(const LevelSpec& spec) {
    return {JoinChunks(LevelChunks(spec)), JoinChunks(GeometryChunks(spec))};
}

std::filesystem::path SaveLevel(const LevelSpec& spec, const std::filesystem::path& folder) {
    // The folder is created first, and the geometry file's path is derived from the level file's.
    std::filesystem::create_directories(folder);
    const LevelFilesBytes files = WriteLevel(spec);
    const std::filesystem::path level = folder / "level";
    SaveFile(level, files.level);
    SaveFile(GeometryPathOf(level), files.geometry);
    return level;
}

LevelSpec MakeSampleLevel() {
    LevelSpec spec;
    // Shader 0 is empty, for the hierarchy visual; the other visuals refer to shaders by index.
    spec.shaders = {"", "def_shaders\\def_trans_v/level\\ground,lmap#1_1,lmap#1_2",
                    "def_shaders\\def_vertex/level\\wall", "def_shaders\\def_vertex/level\\block",
                    "flora\\trunk/trees\\bark"};
    spec.vertexBuffers = {{LightmappedLayout(), {}}, {VertexLitLayout(), {}}, {TreeLayout(), {}}};
    // Index buffer 0 is for the ground, and buffer 1 is shared by the walls, the block and the
    // trunk.
    spec.indexBuffers.resize(2);
    auto& ground = spec.vertexBuffers[0];
    auto& lit = spec.vertexBuffers[1];
    auto& tree = spec.vertexBuffers[2];
    // The buffer vectors do not grow after this point, so these references stay valid.
    auto& ib0 = spec.indexBuffers[0];
    auto& ib1 = spec.indexBuffers[1];

    // 0: the ground, lightmapped.
    // Seven columns: coordinates in sevenths carry fractions of a 1024th.
    AddGrid(ground, ib0, {-10, 0, -10}, 20, 20, 7, 8, 0.6f);
    // The range covers the whole grid: 72 vertices and 336 indices for 7 by 8 quads; seven columns
    // give u = 2i/7, such as 0.2857, which is 292.57 in 1/1024 units.
    spec.visuals.push_back(
        {.type = ModelType::kNormal,
         .shader = 1,
         .geometry = RangeOf(0, 0, static_cast<std::uint32_t>(ground.vertices.size()), 0, 0,
                             static_cast<std::uint32_t>(ib0.size()))});
    // 1, 2: two walls, vertex-lit, under the hierarchy 3.
    for (int k = 0; k < 2; ++k) {
        // The sizes before AddBox start the range and the sizes after it end the range.
        const auto fv = static_cast<std::uint32_t>(lit.vertices.size());
        const auto fi = static_cast<std::uint32_t>(ib1.size());
        const float x = k == 0 ? -8.0f : 5.0f;
        // Walls 3 wide and 1 deep, 3 and 4 high, at x = -8 and x = 5.
        AddBox(lit, ib1, fv, {x, 0, -6}, {x + 3, static_cast<float>(3 + k), -5});
        spec.visuals.push_back(
            {.shader = 2,
             .geometry = RangeOf(1, fv, static_cast<std::uint32_t>(lit.vertices.size()), 1, fi,
                                 static_cast<std::uint32_t>(ib1.size()))});
    }
    // No geometry of its own, so its header has the default box.
    spec.visuals.push_back({.type = ModelType::kHierarchy, .shader = 0, .children = {1, 2}});
    // 4: a progressive block.
    {
        const auto fv = static_cast<std::uint32_t>(lit.vertices.size());
        const auto fi = static_cast<std::uint32_t>(ib1.size());
        AddBox(lit, ib1, fv, {-1, 0, 2}, {1, 2, 4});
        spec.visuals.push_back(
            {.type = ModelType::kProgressive,
             .shader = 3,
             .geometry = RangeOf(1, fv, static_cast<std::uint32_t>(lit.vertices.size()), 1, fi,
                                 static_cast<std::uint32_t>(ib1.size()))});
    }
    // The tree: a tall box in model space, one range placed three times (5, 6, 7), the third
    // under a LOD visual (8) with billboards.
    const auto tv = static_cast<std::uint32_t>(tree.vertices.size());
    const auto ti = static_cast<std::uint32_t>(ib1.size());
    // The trunk's vertices go into buffer 2 but its indices into index buffer 1, after those of
    // the walls and the block.
    AddBox(tree, ib1, tv, {-0.4f, 0, -0.4f}, {0.4f, 4, 0.4f});
    const GeometryRange trunk = RangeOf(2, tv, static_cast<std::uint32_t>(tree.vertices.size()), 1,
                                        ti, static_cast<std::uint32_t>(ib1.size()));
    // Each placement rotates, scales and moves the same trunk range, and RangeBox bounds each
    // placement in world space.
    const TreeMatrix places[] = {Placement(0.3f, 1, {6, 0, 5}), Placement(1.1f, 1.4f, {-6, 0, 6}),
                                 Placement(2.0f, 0.8f, {0, 0, -8})};
    for (const TreeMatrix& m : places) {
        spec.visuals.push_back(
            {.type = ModelType::kTreeStatic, .shader = 4, .geometry = trunk, .tree = m});
    }
    // Visual 8 lists 7 as its child, so 7 is no sector root.
    spec.visuals.push_back(
        {.type = ModelType::kLod, .shader = 4, .children = {7}, .lodBillboards = true});
    return spec;
}

LevelSpec MakeLargeLevel(std::uint32_t visuals, std::uint32_t triangles) {
    LevelSpec spec;
    spec.shaders = {"", "def_shaders\\def_trans_v/level\\ground,lmap#1_1,lmap#1_2",
                    "def_shaders\\def_vertex/level\\wall", "flora\\trunk/trees\\bark"};
    spec.vertexBuffers = {{LightmappedLayout(), {}}, {VertexLitLayout(), {}}, {TreeLayout(), {}}};
    spec.indexBuffers.resize(3);
    // Triangles per visual, at least 2; zero visuals counts as 1 for the division.
    const std::uint32_t perVisual = std::max<std::uint32_t>(2, triangles / std::max(visuals, 1u));
    // A grid of nx by nz quads: two triangles each.
    const std::uint32_t quads = perVisual / 2;
    const auto nx = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::sqrt(quads)));
    const std::uint32_t nz = std::max<std::uint32_t>(1, (quads + nx - 1) / nx);
    // nx is the floor of the square root and nz rounds up, so at least `quads` quads fit: 100
    // visuals and 10000 triangles give 50 quads, nx = 7, nz = 8, 56 quads.
    const auto side =
        static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(visuals))));
    for (std::uint32_t k = 0; k < visuals; ++k) {
        // Every tenth visual (k = 9, 19, ...) is a tree in buffer 2 and the rest alternate between
        // buffers 0 and 1; each layout uses the index buffer of the same number.
        const std::uint32_t layout = k % 10 == 9 ? 2 : k % 2;
        auto& vb = spec.vertexBuffers[layout];
        auto& ib = spec.indexBuffers[layout];
        const auto fv = static_cast<std::uint32_t>(vb.vertices.size());
        const auto fi = static_cast<std::uint32_t>(ib.size());
        const Vec3 at{static_cast<float>(k % side) * 12, 0, static_cast<float>(k / side) * 12};
        LevelVisualSpec v;
        // layout + 1 picks ground, wall or bark from the shader list.
        v.shader = static_cast<std::uint16_t>(layout + 1);
        if (layout == 2) {
            // Tree grids are built at the origin and moved by their placement matrix; the other
            // grids are built in place on a 12-unit square grid.
            AddGrid(vb, ib, {0, 0, 0}, 10, 10, nx, nz, 2);
            v.type = ModelType::kTreeStatic;
            v.tree = Placement(static_cast<float>(k) * 0.1f, 1, at);
        } else {
            AddGrid(vb, ib, at, 10, 10, nx, nz, 1);
        }
        // Indices are relative to each range's first vertex, so the 16-bit limit applies per grid
        // rather than per buffer.
        v.geometry = RangeOf(layout, fv, static_cast<std::uint32_t>(vb.vertices.size()), layout, fi,
                             static_cast<std::uint32_t>(ib.size()));
        spec.visuals.push_back(v);
    }
    return spec;
}

}  // namespace ogf::test
