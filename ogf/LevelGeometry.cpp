/*
 * Reads `level.geom` into views over the file's bytes, and decodes its vertices on demand.
 * ReadLevelGeometry keeps the first header, vertex-buffer and index-buffer chunk it meets, then
 * reads the buffers in order through one reader. Each ReadVertexBuffer call therefore starts where
 * the previous buffer ended. Each vertex buffer's declaration gives a stride and an ElementPlace
 * for each usage that drawing needs. The accessors later use these to find vertex i's bytes,
 * convert them with DecodeElement and apply the format's scale rules.
 */
#include "ogf/LevelGeometry.h"

#include <string>

#include "ogf/FormatError.h"

namespace ogf {

namespace {

// The stream word of the declaration's end marker; the read loop stops on it before checking the
// element's type.
constexpr std::uint16_t kEndStream = 0xFF;
// Enough for any real declaration (they hold five or six): more is a damaged file, not a layout.
constexpr std::size_t kMaxElements = 64;

// Reinterprets the stored word as signed, so 0xFFFF gives -1.0f rather than 65535.0f.
float S16(const std::byte* p) {
    return static_cast<float>(static_cast<std::int16_t>(LoadU16(p)));
}
float U8(const std::byte* p) {
    return static_cast<float>(std::to_integer<unsigned>(*p));
}

// Base coordinates in SHORT2 carry whole 1024ths; the tangent's and binormal's fourth bytes
// carry the fractions. Tree coordinates in SHORT4 are 2048ths; lightmap ones 32768ths.
constexpr float kBaseScale = 1.0f / 1024;
// A SHORT4 tree coordinate of 4096 gives 4096 / 2048 = 2.0.
constexpr float kTreeScale = 1.0f / 2048;
// A SHORT2 or SHORT4 lightmap coordinate of 16384 gives 0.5.
constexpr float kLightmapScale = 1.0f / 32768;

// The types DecodeElement maps to 0..1, which Normal stretches back to -1..1.
bool UnsignedNormalized(DeclType t) {
    return t == DeclType::kColor || t == DeclType::kUbyte4N;
}

ElementPlace Place(const DeclElement& e) {
    return {true, e.type, e.offset};
}

// The message prefix for one buffer, built from the reader's own name so errors locate the chunk.
std::string BufferName(std::string_view chunk, std::uint32_t i) {
    return std::string(chunk) + ": vertex buffer " + std::to_string(i);
}

// Each element takes 8 bytes (u16 stream, u16 offset, then four u8). Elements are read until the
// end marker and their sizes are summed into the stride. The reader is then advanced past the
// vertex count and the records, so the next call starts at the next buffer.
LevelVertexBuffer ReadVertexBuffer(ByteReader& r, std::uint32_t number) {
    const std::string name = BufferName(r.name(), number);
    LevelVertexBuffer b;
    for (;;) {
        if (b.elements.size() > kMaxElements) {
            throw FormatError(name + ": a declaration of more than " +
                              std::to_string(kMaxElements) + " elements has no end marker");
        }
        DeclElement e;
        e.stream = r.u16("element stream");
        e.offset = r.u16("element offset");
        const std::uint8_t type = r.u8("element type");
        e.method = r.u8("element method");
        e.usage = r.u8("element usage");
        e.usageIndex = r.u8("element usage index");
        // The end marker is neither checked nor stored, so `elements` never holds it.
        if (e.stream == kEndStream) break;
        const std::optional<std::uint32_t> size = DeclTypeSize(type);
        if (!size) {
            throw FormatError(name + ": element " + std::to_string(b.elements.size()) +
                              " has type " + std::to_string(type) + ", which no declaration uses");
        }
        // Offsets are measured within one record of one stream, which is what makes the stride
        // check below meaningful.
        if (e.stream != 0) {
            throw FormatError(name + ": element " + std::to_string(b.elements.size()) +
                              " is in stream " + std::to_string(e.stream) +
                              "; a level buffer has one stream");
        }
        e.type = static_cast<DeclType>(type);
        b.stride += *size;
        b.elements.push_back(e);
    }
    for (std::size_t k = 0; k < b.elements.size(); ++k) {
        const DeclElement& e = b.elements[k];
        const std::uint32_t size = *DeclTypeSize(static_cast<std::uint8_t>(e.type));
        // The stride is the sum of the sizes, not the largest end. For example, FLOAT3 at 0 plus
        // FLOAT2 at 12 gives a stride of 20, so a FLOAT2 declared at offset 16 ends at 24 and is
        // refused.
        if (std::uint64_t{e.offset} + size > b.stride) {
            throw FormatError(name + ": element " + std::to_string(k) + " at offset " +
                              std::to_string(e.offset) + " runs past the " +
                              std::to_string(b.stride) + "-byte record");
        }
        ElementPlace* place = nullptr;
        // Usages without a case, such as blend weights, keep place null and are skipped.
        switch (static_cast<DeclUsage>(e.usage)) {
            case DeclUsage::kPosition:
                place = &b.position;
                break;
            case DeclUsage::kNormal:
                place = &b.normal;
                break;
            case DeclUsage::kTangent:
                place = &b.tangent;
                break;
            case DeclUsage::kBinormal:
                place = &b.binormal;
                break;
            case DeclUsage::kColor:
                place = &b.colour;
                break;
            case DeclUsage::kTexCoord:
                // Only texture coordinate indices 0 and 1 are used; any others are ignored.
                place = e.usageIndex == 0 ? &b.baseUv : e.usageIndex == 1 ? &b.lightmapUv : nullptr;
                break;
            default:
                break;
        }
        // When a usage repeats, the first element wins and later ones are ignored.
        if (place != nullptr && !place->present) *place = Place(e);
    }
    if (!b.position.present) throw FormatError(name + ": the declaration has no position");
    const DeclType p = b.position.type;
    // Position() loads three floats, so a FLOAT4 position is accepted and its fourth component is
    // never read.
    if (p != DeclType::kFloat3 && p != DeclType::kFloat4) {
        throw FormatError(name + ": the position is of type " +
                          std::to_string(static_cast<int>(p)) + ", not three floats");
    }
    b.count = r.u32("vertex count");
    // The product is taken in 64 bits, so a huge count cannot wrap below the bytes left.
    if (b.stride == 0 || std::uint64_t{b.count} * b.stride > r.remaining()) {
        throw FormatError(name + ": " + std::to_string(b.count) + " vertices of " +
                          std::to_string(b.stride) + " bytes do not fit the " +
                          std::to_string(r.remaining()) + " bytes left");
    }
    // The records are a view into the file, and taking them advances `r` to the next buffer's
    // declaration.
    b.records = r.bytes(std::size_t{b.count} * b.stride, "vertices");
    return b;
}

// The reader is taken by value; only the version is kept, and the second word is read and dropped.
std::uint16_t ReadHeader(ByteReader r) {
    const std::uint16_t version = r.u16("version");
    r.u16("header word");
    return version;
}

}  // namespace

// Types outside the enum reach the end and give nullopt; kUnused gives 0.
std::optional<std::uint32_t> DeclTypeSize(std::uint8_t type) {
    switch (static_cast<DeclType>(type)) {
        case DeclType::kFloat1:
        case DeclType::kColor:
        case DeclType::kUbyte4:
        case DeclType::kShort2:
        case DeclType::kUbyte4N:
        case DeclType::kShort2N:
        case DeclType::kUshort2N:
            return 4;
        case DeclType::kFloat2:
        case DeclType::kShort4:
        case DeclType::kShort4N:
        case DeclType::kUshort4N:
            return 8;
        case DeclType::kFloat3:
            return 12;
        case DeclType::kFloat4:
            return 16;
        case DeclType::kUnused:
            return 0;
    }
    return std::nullopt;
}

// D3DCOLOR stores B, G, R, A, so R is read from byte 2. Bytes 10 20 30 FF give (0x30, 0x20, 0x10,
// 0xFF) / 255.
std::array<float, 4> DecodeElement(DeclType type, const std::byte* p) {
    switch (type) {
        case DeclType::kFloat1:
            return {LoadF32(p), 0, 0, 0};
        case DeclType::kFloat2:
            return {LoadF32(p), LoadF32(p + 4), 0, 0};
        case DeclType::kFloat3:
            return {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8), 0};
        case DeclType::kFloat4:
            return {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8), LoadF32(p + 12)};
        case DeclType::kColor:
            return {U8(p + 2) / 255, U8(p + 1) / 255, U8(p) / 255, U8(p + 3) / 255};
        case DeclType::kUbyte4:
            return {U8(p), U8(p + 1), U8(p + 2), U8(p + 3)};
        case DeclType::kUbyte4N:
            return {U8(p) / 255, U8(p + 1) / 255, U8(p + 2) / 255, U8(p + 3) / 255};
        case DeclType::kShort2:
            return {S16(p), S16(p + 2), 0, 0};
        case DeclType::kShort4:
            return {S16(p), S16(p + 2), S16(p + 4), S16(p + 6)};
        case DeclType::kShort2N:
            // Dividing by 32767 maps 32767 to 1; -32768 comes out slightly below -1.
            return {S16(p) / 32767, S16(p + 2) / 32767, 0, 0};
        case DeclType::kShort4N:
            return {S16(p) / 32767, S16(p + 2) / 32767, S16(p + 4) / 32767, S16(p + 6) / 32767};
        case DeclType::kUshort2N:
            return {LoadU16(p) / 65535.0f, LoadU16(p + 2) / 65535.0f, 0, 0};
        case DeclType::kUshort4N:
            return {LoadU16(p) / 65535.0f, LoadU16(p + 2) / 65535.0f, LoadU16(p + 4) / 65535.0f,
                    LoadU16(p + 6) / 65535.0f};
        case DeclType::kUnused:
            break;
    }
    // kUnused decodes as zeros.
    return {0, 0, 0, 0};
}

// The caller keeps i below count. The address is i × stride plus the element's offset, so with
// stride 32, vertex 3's FLOAT3 position at offset 0 starts at byte 96.
Vec3 LevelVertexBuffer::Position(std::uint32_t i) const {
    const std::byte* p = records.data() + std::size_t{i} * stride + position.offset;
    return {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)};
}

// COLOR and UBYTE4N normals come back in 0..1 and are stretched by 2x - 1. A byte of 255 gives 1,
// 0 gives -1, and 128 gives about 0.004.
Vec3 LevelVertexBuffer::Normal(std::uint32_t i) const {
    if (!normal.present) return LevelVertex{}.normal;
    const auto n =
        DecodeElement(normal.type, records.data() + std::size_t{i} * stride + normal.offset);
    return UnsignedNormalized(normal.type) ? Vec3{n[0] * 2 - 1, n[1] * 2 - 1, n[2] * 2 - 1}
                                           : Vec3{n[0], n[1], n[2]};
}

// SHORT2 holds whole 1024ths, with the fractions in the fourth byte of a COLOR tangent (u) and
// binormal (v). A u of 2048 with a tangent fraction byte of 128 gives (2048 + 0.502) / 1024 ≈
// 2.0005. SHORT4 is divided by 2048; other types are used as decoded.
std::array<float, 2> LevelVertexBuffer::BaseUv(std::uint32_t i) const {
    if (!baseUv.present) return {LevelVertex{}.u, LevelVertex{}.v};
    const std::byte* record = records.data() + std::size_t{i} * stride;
    const auto t = DecodeElement(baseUv.type, record + baseUv.offset);
    if (baseUv.type == DeclType::kShort2) {
        const float fu = tangent.present && tangent.type == DeclType::kColor
                             ? U8(record + tangent.offset + 3) / 255
                             : 0;
        const float fv = binormal.present && binormal.type == DeclType::kColor
                             ? U8(record + binormal.offset + 3) / 255
                             : 0;
        return {(t[0] + fu) * kBaseScale, (t[1] + fv) * kBaseScale};
    }
    if (baseUv.type == DeclType::kShort4) return {t[0] * kTreeScale, t[1] * kTreeScale};
    return {t[0], t[1]};
}

// Only the integer types are scaled by 1/32768. The normalized and float types are already
// fractions and pass through unchanged.
std::array<float, 2> LevelVertexBuffer::LightmapUv(std::uint32_t i) const {
    if (!lightmapUv.present) return {LevelVertex{}.lightU, LevelVertex{}.lightV};
    const auto t = DecodeElement(lightmapUv.type,
                                 records.data() + std::size_t{i} * stride + lightmapUv.offset);
    const bool integers =
        lightmapUv.type == DeclType::kShort2 || lightmapUv.type == DeclType::kShort4;
    return {integers ? t[0] * kLightmapScale : t[0], integers ? t[1] * kLightmapScale : t[1]};
}

// Combines the per-part accessors, so a vertex decodes the same here as through them.
LevelVertex LevelVertexBuffer::operator[](std::uint32_t i) const {
    const std::byte* record = records.data() + std::size_t{i} * stride;
    LevelVertex out;
    out.position = Position(i);
    out.normal = Normal(i);
    const std::array<float, 2> uv = BaseUv(i);
    out.u = uv[0];
    out.v = uv[1];
    const std::array<float, 2> light = LightmapUv(i);
    out.lightU = light[0];
    out.lightV = light[1];
    // Without a colour element the default stays opaque white.
    if (colour.present) out.colour = DecodeElement(colour.type, record + colour.offset);
    return out;
}

// Chunk ids other than 1, 9 and 10 are skipped, as are later copies of those three.
LevelGeometry ReadLevelGeometry(Bytes file, std::string_view name) {
    const ByteReader top(file, std::string(name));
    std::optional<Chunk> header, vertices, indices;
    for (const Chunk& c : top.chunks()) {
        std::optional<Chunk>* slot = c.id == geom::kHeader          ? &header
                                     : c.id == geom::kVertexBuffers ? &vertices
                                     : c.id == geom::kIndexBuffers  ? &indices
                                                                    : nullptr;
        if (slot == nullptr || *slot) continue;
        // A chunk's stored id word must equal its id; a word that differs is taken as a compressed
        // chunk and refused.
        if (LoadU32(file.data() + c.offset) != c.id) {
            throw FormatError(std::string(name) + ": chunk " + std::to_string(c.id) +
                              " is marked compressed, which levels never are");
        }
        *slot = c;
    }
    LevelGeometry g;
    if (!header) throw FormatError(std::string(name) + ": no header chunk (1)");
    g.version = ReadHeader(top.sub(*header));
    if (!vertices) throw FormatError(std::string(name) + ": no vertex buffer chunk (9)");
    if (!indices) throw FormatError(std::string(name) + ": no index buffer chunk (10)");

    ByteReader vr = top.sub(*vertices);
    const std::uint32_t vbCount = vr.u32("vertex buffer count");
    // A buffer takes at least its end marker and its count.
    if (vbCount > vr.remaining() / 12) {
        throw FormatError(vr.name() + ": " + std::to_string(vbCount) +
                          " vertex buffers do not fit " + std::to_string(vr.remaining()) +
                          " bytes");
    }
    g.vertexBuffers.reserve(vbCount);
    for (std::uint32_t i = 0; i < vbCount; ++i) g.vertexBuffers.push_back(ReadVertexBuffer(vr, i));

    ByteReader ir = top.sub(*indices);
    const std::uint32_t ibCount = ir.u32("index buffer count");
    // Each index buffer needs at least its 4-byte count.
    if (ibCount > ir.remaining() / 4) {
        throw FormatError(ir.name() + ": " + std::to_string(ibCount) +
                          " index buffers do not fit " + std::to_string(ir.remaining()) + " bytes");
    }
    g.indexBuffers.reserve(ibCount);
    for (std::uint32_t i = 0; i < ibCount; ++i) {
        LevelIndexBuffer b;
        b.count = ir.u32("index count");
        // Two bytes per uint16 index, multiplied in 64 bits so a large count cannot wrap.
        if (std::uint64_t{b.count} * 2 > ir.remaining()) {
            throw FormatError(ir.name() + ": index buffer " + std::to_string(i) + ": " +
                              std::to_string(b.count) + " indices do not fit the " +
                              std::to_string(ir.remaining()) + " bytes left");
        }
        // The indices stay in the file's bytes, and LevelIndexBuffer::operator[] loads them one at
        // a time.
        b.indices = ir.bytes(std::size_t{b.count} * 2, "indices");
        g.indexBuffers.push_back(b);
    }
    return g;
}

}  // namespace ogf
