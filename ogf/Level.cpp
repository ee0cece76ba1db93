/*
 * Reads a level file into a Level, checks it against its separate geometry file, and decodes
 * static vertex records. LevelReader walks the top chunks. It requires header, shaders and
 * visuals, reads each visual's own chunks, and then reads portals, lights, glows and sectors only
 * to count and warn. ReadLevel runs that reader and reads the geometry. It then has the reader
 * check every visual's ranges against the geometry buffers, and finally checks the shader index of
 * each visual that draws. Damage to the required content throws FormatError, while damage to the
 * informing chunks and the fast path becomes entries in Level::warnings.
 */
#include "ogf/Level.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "ogf/FormatError.h"

namespace ogf {

namespace {

std::string VisualName(std::string_view level, std::size_t i) {
    return std::string(level) + ": visual " + std::to_string(i);
}

// The chunks of a block by identifier, the first of each; a chunk marked compressed (bit 31 of
// its identifier) is kept apart, since no level is known to use compression.
struct TopChunks {
    std::vector<std::optional<Chunk>> byId;
    std::vector<std::uint32_t> compressed;

    // byId has one slot per identifier up to highest. Identifiers above it are skipped, and only
    // the first chunk with a given identifier is kept.
    TopChunks(const ByteReader& block, std::uint32_t highest) : byId(highest + 1) {
        for (const Chunk& c : block.chunks()) {
            // The word at the chunk's start is compared with the identifier chunks() reported.
            // When they differ, the chunk is taken as marked compressed and goes only into the
            // compressed list, which leaves its slot empty.
            if (LoadU32(block.data().data() + c.offset) != c.id) {
                compressed.push_back(c.id);
                continue;
            }
            if (c.id <= highest && !byId[c.id]) byId[c.id] = c;
        }
    }
    // id must not exceed the highest identifier given to the constructor, since byId has no slot
    // past it.
    const std::optional<Chunk>& operator[](std::uint32_t id) const { return byId[id]; }
    bool Compressed(std::uint32_t id) const {
        return std::find(compressed.begin(), compressed.end(), id) != compressed.end();
    }
};

class LevelReader {
  public:
    LevelReader(Bytes levelBytes, std::string_view levelName, Level& out)
        : top_(levelBytes, std::string(levelName)), name_(levelName), out_(out) {}

    void Read() {
        // kSectors is the highest identifier looked up here, so it bounds the table.
        const TopChunks chunks(top_, level::kSectors);
        for (std::uint32_t id : {level::kHeader, level::kShaders, level::kVisuals}) {
            // This is tested before presence because a compressed chunk leaves its slot empty and
            // would otherwise be reported as missing.
            if (chunks.Compressed(id)) {
                throw FormatError(name_ + ": chunk " + std::to_string(id) +
                                  " is marked compressed, which levels never are");
            }
            if (!chunks[id]) {
                throw FormatError(name_ + ": no " +
                                  std::string(id == level::kHeader    ? "header"
                                              : id == level::kShaders ? "shader"
                                                                      : "visual") +
                                  " chunk (" + std::to_string(id) + ")");
            }
        }
        {
            // Only the version is taken from the header chunk.
            ByteReader h = top_.sub(*chunks[level::kHeader]);
            out_.version = h.u16("version");
        }
        ReadShaders(top_.sub(*chunks[level::kShaders]));
        ReadVisuals(top_.sub(*chunks[level::kVisuals]));
        // This must come after shaders and visuals, because glow shader indices and sector root
        // visuals are checked against their counts.
        ReadInforming(chunks);
    }

    // This runs after the geometry file is read. The vertex and index range sums are widened to 64
    // bits, so a firstVertex of 4294967295 with a count of 2 is rejected instead of wrapping to 1.
    void CheckRanges(const LevelGeometry& g) {
        // The key is the index buffer, first index, index count and vertex count, because these
        // alone decide the index test below. Visuals that share all four differ at most in
        // firstVertex, which that test does not read.
        std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> checked;
        for (std::size_t i = 0; i < out_.visuals.size(); ++i) {
            const LevelVisual& v = out_.visuals[i];
            if (!v.geometry) continue;
            const GeometryRange& r = *v.geometry;
            const std::string where = VisualName(name_, i) + " > chunk 21 (geometry)";
            if (r.vertexBuffer >= g.vertexBuffers.size()) {
                throw FormatError(where + ": vertex buffer " + std::to_string(r.vertexBuffer) +
                                  " of " + std::to_string(g.vertexBuffers.size()));
            }
            if (r.indexBuffer >= g.indexBuffers.size()) {
                throw FormatError(where + ": index buffer " + std::to_string(r.indexBuffer) +
                                  " of " + std::to_string(g.indexBuffers.size()));
            }
            const LevelVertexBuffer& vb = g.vertexBuffers[r.vertexBuffer];
            const LevelIndexBuffer& ib = g.indexBuffers[r.indexBuffer];
            if (std::uint64_t{r.firstVertex} + r.vertexCount > vb.count) {
                throw FormatError(where + ": vertices " + std::to_string(r.firstVertex) + " + " +
                                  std::to_string(r.vertexCount) + " run past the " +
                                  std::to_string(vb.count) + " of vertex buffer " +
                                  std::to_string(r.vertexBuffer));
            }
            if (std::uint64_t{r.firstIndex} + r.indexCount > ib.count) {
                throw FormatError(where + ": indices " + std::to_string(r.firstIndex) + " + " +
                                  std::to_string(r.indexCount) + " run past the " +
                                  std::to_string(ib.count) + " of index buffer " +
                                  std::to_string(r.indexBuffer));
            }
            // Shared ranges (trees placed many times) are checked once.
            if (!checked.emplace(r.indexBuffer, r.firstIndex, r.indexCount, r.vertexCount).second) {
                continue;
            }
            // Indices are two bytes each. The range check above keeps firstIndex + indexCount
            // within the index buffer's count.
            const std::byte* p = ib.indices.data() + std::size_t{r.firstIndex} * 2;
            std::uint32_t highest = 0;
            for (std::uint32_t k = 0; k < r.indexCount; ++k) {
                highest = std::max<std::uint32_t>(highest, LoadU16(p + 2 * std::size_t{k}));
            }
            // Indices count from the range's first vertex, so each must be below vertexCount. The
            // range is scanned a second time only on failure, to find the first offending index;
            // the scan stops because highest is one of the indices. Example: vertexCount 100 and
            // indices 3, 7, 120 give highest 120 and report that index 2 is 120.
            if (r.indexCount > 0 && highest >= r.vertexCount) {
                std::uint32_t k = 0;
                while (LoadU16(p + 2 * std::size_t{k}) < r.vertexCount) ++k;
                throw FormatError(where + ": index " + std::to_string(k) + " is " +
                                  std::to_string(LoadU16(p + 2 * std::size_t{k})) +
                                  ", beyond the " + std::to_string(r.vertexCount) + " vertices");
            }
        }
    }

  private:
    // `where` names the chunk in words ("level > chunk 6"), `what` the damage.
    void Warn(Part part, ChunkPath path, const std::string& where, const std::string& what,
              Fault fault = Fault::kBadValue) {
        // The message joins where and what with a colon, and the typed part, path and fault are
        // stored alongside it.
        out_.warnings.push_back({part, std::move(path), fault, where + ": " + what});
    }

    void ReadShaders(ByteReader r) {
        const std::uint32_t count = r.u32("shader count");
        // A count above the bytes left is rejected before reserve sizes two vectors by it.
        if (count > r.remaining()) {
            throw FormatError(r.name() + ": " + std::to_string(count) + " shaders do not fit " +
                              std::to_string(r.remaining()) + " bytes");
        }
        out_.shaders.reserve(count);
        out_.shaderTextures.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            out_.shaders.push_back(r.stringZ("shader"));
            // shaderTextures stays parallel to shaders: entry i holds the first texture of shader
            // i.
            out_.shaderTextures.push_back(FirstTexture(out_.shaders.back()));
        }
    }

    void ReadVisuals(const ByteReader& r) {
        const std::vector<Chunk> chunks = r.chunks();
        out_.visuals.reserve(chunks.size());
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            // Visuals must sit in chunks 0, 1, 2 and so on, in order, so a visual's index equals
            // its chunk identifier and children can refer to it by that number.
            if (chunks[i].id != i) {
                throw FormatError(r.name() + ": visual " + std::to_string(i) + " is in chunk " +
                                  std::to_string(chunks[i].id));
            }
            out_.visuals.push_back(ReadVisual(chunks[i].content, i));
        }
        // Children are checked in a second pass because a child may lie in a later chunk than its
        // parent. Any visual listed as a child gets isChild set, and an out-of-range or
        // self-referring index throws.
        for (std::size_t i = 0; i < out_.visuals.size(); ++i) {
            for (const std::uint32_t c : out_.visuals[i].children) {
                if (c >= out_.visuals.size() || c == i) {
                    throw FormatError(VisualName(name_, i) + " > chunk 10 (children): child " +
                                      std::to_string(c) + " of " +
                                      std::to_string(out_.visuals.size()) + " visuals");
                }
                out_.visuals[c].isChild = true;
            }
        }
    }

    LevelVisual ReadVisual(Bytes bytes, std::size_t i) {
        const std::string name = VisualName(name_, i);
        LevelVisual v;
        // The chunks a model's visual has are read as a model's.
        v.header = ReadModel(bytes, name).root.header;
        if (v.header.formatVersion != kFormatVersion4) {
            throw FormatError(name + " > chunk 1 (header): format version " +
                              std::to_string(v.header.formatVersion) + ", not 4");
        }
        const ByteReader block(bytes, name);
        // Identifiers above kFastPath are not looked up in a visual.
        const TopChunks chunks(block, levelvisual::kFastPath);
        if (const auto& c = chunks[levelvisual::kGeometry]) {
            ByteReader g = block.sub(*c);
            const std::string where = name + " > chunk 21 (geometry)";
            // The chunk holds six u32 values: vertex buffer, first vertex, vertex count, index
            // buffer, first index and index count.
            if (g.size() != 24) {
                throw FormatError(where + ": " + std::to_string(g.size()) + " bytes, not 24");
            }
            GeometryRange range;
            range.vertexBuffer = g.u32();
            range.firstVertex = g.u32();
            range.vertexCount = g.u32();
            range.indexBuffer = g.u32();
            range.firstIndex = g.u32();
            range.indexCount = g.u32();
            v.geometry = range;
        }
        if (const auto& c = chunks[chunk::kChildrenByReference]) {
            ByteReader g = block.sub(*c);
            const std::string where = name + " > chunk 10 (children)";
            const std::uint32_t count = g.u32("child count");
            // The product is widened so that a count such as 1073741824, whose product with 4
            // wraps to 0 in 32 bits, is not matched against an empty remainder.
            if (std::uint64_t{count} * 4 != g.remaining()) {
                throw FormatError(where + ": " + std::to_string(count) + " children in " +
                                  std::to_string(g.remaining()) + " bytes");
            }
            v.children.reserve(count);
            for (std::uint32_t k = 0; k < count; ++k) v.children.push_back(g.u32("child"));
        }
        if (const auto& c = chunks[levelvisual::kTree]) {
            if (c->content.size() != levelvisual::kTreeSize) {
                throw FormatError(name +
                                  " > chunk 12 (tree): " + std::to_string(c->content.size()) +
                                  " bytes, not " + std::to_string(levelvisual::kTreeSize));
            }
            TreeMatrix m;
            // The chunk holds sixteen floats in the order Transform reads them, with the
            // translation in elements 12 to 14.
            for (std::size_t k = 0; k < 16; ++k) m[k] = LoadF32(c->content.data() + 4 * k);
            v.tree = m;
        }
        if (const auto& c = chunks[levelvisual::kLodBillboards]) {
            // The flag is set even when the size is wrong; a wrong size only warns.
            v.lodBillboards = true;
            if (c->content.size() != levelvisual::kLodBillboardsSize) {
                Warn(Part::kLodBillboards, VisualPath(i, levelvisual::kLodBillboards),
                     name + " > chunk 11",
                     std::to_string(c->content.size()) + " bytes, not " +
                         std::to_string(levelvisual::kLodBillboardsSize));
            }
        }
        if (const auto& c = chunks[levelvisual::kFastPath]) {
            CheckFastPath(block.sub(*c), name, i);
        }
        return v;
    }

    // The fast path (position-only copies in level.geomx) is for shadows: its damage only warns.
    void CheckFastPath(const ByteReader& r, const std::string& name, std::size_t i) {
        const std::string where = name + " > chunk 22";
        const ChunkPath path = VisualPath(i, levelvisual::kFastPath);
        try {
            // find_chunk runs on a copy because r is const.
            ByteReader walk = r;
            const std::optional<Chunk> g = walk.find_chunk(levelvisual::kGeometry);
            if (!g) {
                Warn(Part::kFastPath, path, where, "no geometry chunk (21) inside",
                     Fault::kMissing);
            } else if (g->content.size() != 24) {
                Warn(Part::kFastPath, path, where,
                     "its geometry chunk holds " + std::to_string(g->content.size()) +
                         " bytes, not 24");
            }
        } catch (const FormatError& e) {
            // Any error raised inside the fast path becomes a warning carrying the error's own
            // fault, instead of ending the read.
            Warn(Part::kFastPath, path, where, e.what(), e.fault());
        }
    }

    // The path runs from the visuals chunk to the visual's index, which is also its chunk
    // identifier, and then to the sub-chunk.
    static ChunkPath VisualPath(std::size_t visual, std::uint32_t id) {
        return {level::kVisuals, static_cast<std::uint32_t>(visual), id};
    }

    // Portals, lights, glows and sectors: counted, and checked only to warn.
    void ReadInforming(const TopChunks& chunks) {
        struct Table {
            std::uint32_t id;
            Part part;
            std::size_t recordSize;
            std::size_t* count;
        };
        const Table tables[] = {
            {level::kPortals, Part::kPortals, level::kPortalSize, &out_.portals},
            {level::kLights, Part::kLights, level::kLightSize, &out_.lights},
            {level::kGlows, Part::kGlows, level::kGlowSize, &out_.glows},
        };
        auto where = [&](std::uint32_t id) { return name_ + " > chunk " + std::to_string(id); };
        for (const Table& t : tables) {
            if (chunks.Compressed(t.id)) {
                Warn(t.part, {t.id}, where(t.id), "marked compressed; not read");
            }
            const auto& c = chunks[t.id];
            // A compressed chunk's slot is empty, so after its warning it is skipped. Otherwise
            // only whole records count: 70 bytes of 32-byte records count as 2, and the 6 bytes
            // left over draw the warning below.
            if (!c) continue;
            *t.count = c->content.size() / t.recordSize;
            if (c->content.size() % t.recordSize != 0) {
                Warn(t.part, {t.id}, where(t.id),
                     std::to_string(c->content.size()) + " bytes are no whole number of " +
                         std::to_string(t.recordSize) + "-byte records");
            }
        }
        if (const auto& c = chunks[level::kGlows]) {
            // Reads the u16 at byte 16 of each whole glow record. The first bad shader index warns
            // once and ends the scan.
            for (std::size_t k = 0; k < out_.glows; ++k) {
                const std::uint16_t shader = LoadU16(c->content.data() + k * level::kGlowSize + 16);
                if (shader >= out_.shaders.size()) {
                    Warn(Part::kGlows, {level::kGlows}, where(level::kGlows),
                         "glow " + std::to_string(k) + " names shader " + std::to_string(shader) +
                             " of " + std::to_string(out_.shaders.size()));
                    break;
                }
            }
        }
        if (chunks.Compressed(level::kSectors)) {
            Warn(Part::kSectors, {level::kSectors}, where(level::kSectors),
                 "marked compressed; not read");
        }
        if (const auto& c = chunks[level::kSectors]) {
            ReadSectors(top_.sub(*c), where(level::kSectors));
        }
    }

    void ReadSectors(const ByteReader& r, const std::string& where) {
        try {
            for (const Chunk& sector : r.chunks()) {
                // The sector is counted before its content is read, so a sector that fails still
                // counts.
                ++out_.sectors;
                ByteReader s = r.sub(sector);
                const std::string name = where + " > sector " + std::to_string(sector.id);
                const ChunkPath path{level::kSectors, sector.id};
                std::optional<Chunk> portals, root;
                for (const Chunk& c : s.chunks()) {
                    // Only the first chunk 1, holding portal indices, and the first chunk 2,
                    // holding the root visual, are kept.
                    if (c.id == 1 && !portals) portals = c;
                    if (c.id == 2 && !root) root = c;
                }
                if (portals) {
                    const Bytes p = portals->content;
                    if (p.size() % 2 != 0) {
                        Warn(Part::kSectors, path, name,
                             "an odd number of bytes of portal indices");
                    }
                    // The loop steps two bytes at a time while two remain, so an odd trailing
                    // byte, already warned about, is skipped. out_.portals counts whole portal
                    // records.
                    for (std::size_t k = 0; k + 1 < p.size(); k += 2) {
                        if (LoadU16(p.data() + k) >= out_.portals) {
                            Warn(Part::kSectors, path, name,
                                 "portal " + std::to_string(LoadU16(p.data() + k)) + " of " +
                                     std::to_string(out_.portals));
                            break;
                        }
                    }
                }
                // The root must be exactly one u32; a chunk of any other size is treated as
                // absent.
                if (!root || root->content.size() != 4) {
                    Warn(Part::kSectors, path, name, "no root visual", Fault::kMissing);
                } else if (LoadU32(root->content.data()) >= out_.visuals.size()) {
                    Warn(Part::kSectors, path, name,
                         "root visual " + std::to_string(LoadU32(root->content.data())) + " of " +
                             std::to_string(out_.visuals.size()));
                }
            }
        } catch (const FormatError& e) {
            // An error anywhere ends the sector walk with one warning, and sectors counted before
            // it stay counted. An error that carries no path is placed on the sectors chunk.
            Warn(Part::kSectors, e.path().empty() ? ChunkPath{level::kSectors} : e.path(), where,
                 e.what(), e.fault());
        }
    }

    ByteReader top_;
    std::string name_;
    // The Level being filled must outlive the reader, as it does in ReadLevel.
    Level& out_;
};

}  // namespace

// The matrix is column-major, with element col * 4 + row and the translation in m[12], m[13] and
// m[14]. Example: an identity with m[12] = 5 maps (1, 2, 3) to (6, 2, 3).
Vec3 Transform(const TreeMatrix& m, const Vec3& p) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
            p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// This is Transform without the translation column, so directions are rotated and scaled but not
// moved.
Vec3 TransformDirection(const TreeMatrix& m, const Vec3& d) {
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}

// The texture list starts after the first slash, and the first texture ends at the next comma. So
// "a/b,c" gives "b", "a/b" gives "b", and an entry with no slash gives an empty string.
std::string FirstTexture(std::string_view entry) {
    const std::size_t slash = entry.find('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view textures = entry.substr(slash + 1);
    return std::string(textures.substr(0, textures.find(',')));
}

const std::string& Level::TextureOf(const LevelVisual& v) const {
    // The empty string is static, so the returned reference stays valid when the shader index is
    // out of range.
    static const std::string kNone;
    return v.header.shaderId < shaderTextures.size() ? shaderTextures[v.header.shaderId] : kNone;
}

std::vector<std::string> Level::Textures() const {
    std::vector<std::string> out;
    for (const std::string& t : shaderTextures) {
        // Keeps the first occurrence of each non-empty texture in shader order. The linear search
        // makes this quadratic in the number of shaders.
        if (!t.empty() && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    return out;
}

std::size_t Level::TriangleCount() const {
    std::size_t n = 0;
    for (const LevelVisual& v : visuals) {
        // Only whole triangles count: an index count of 8 adds 2.
        if (v.Draws()) n += v.geometry->indexCount / 3;
    }
    return n;
}

Level ReadLevel(Bytes levelBytes, Bytes geometryBytes, std::string_view levelName,
                std::string_view geomName) {
    Level out;
    LevelReader reader(levelBytes, levelName, out);
    // Order matters here: the level is read first, then the geometry, and CheckRanges needs both.
    reader.Read();
    out.geometry = ReadLevelGeometry(geometryBytes, geomName);
    reader.CheckRanges(out.geometry);
    for (std::size_t i = 0; i < out.visuals.size(); ++i) {
        const LevelVisual& v = out.visuals[i];
        // This is checked only for visuals that draw; others may name any shader.
        if (v.Draws() && v.header.shaderId >= out.shaders.size()) {
            throw FormatError(VisualName(levelName, i) + " > chunk 1 (header): shader " +
                              std::to_string(v.header.shaderId) + " of " +
                              std::to_string(out.shaders.size()));
        }
    }
    return out;
}

// Twelve bytes cover the first chunk's eight-byte frame, holding identifier and size, plus its
// four bytes of content. The size must be exactly 4.
bool LooksLikeLevel(Bytes file) {
    // A version-3 model's header is four bytes too, but begins with its format version byte (3),
    // where a level's begins with the low byte of its version (14, or 13 in older builds).
    return file.size() >= 12 && ChunkIdOf(LoadU32(file.data())) == level::kHeader &&
           LoadU32(file.data() + 4) == 4 &&
           std::to_integer<std::uint8_t>(file[8]) > kFormatVersion4;
}

// The suffix is appended to the whole name and the extension is kept, so "maps/x/level" gives
// "maps/x/level.geom".
std::filesystem::path GeometryPathOf(const std::filesystem::path& level) {
    std::filesystem::path geom = level;
    geom += ".geom";
    return geom;
}

LevelFiles ReadLevelFiles(const std::filesystem::path& level) {
    LevelFiles files;
    files.levelName = level.string();
    files.geometryName = GeometryPathOf(level).string();
    // Maps read failures to a FormatError that names the file. Only a failure to open carries the
    // hint.
    auto read = [](const std::filesystem::path& path, const std::string& name,
                   std::string_view hint) {
        FileReadError error{};
        int systemError = 0;
        FileBytes bytes = FileBytes::Read(path, error, systemError);
        if (error == FileReadError::kCannotOpen) {
            throw FormatError(name + ": no such file" + std::string(hint));
        }
        if (error != FileReadError::kNone) throw FormatError(name + ": the file cannot be read");
        return bytes;
    };
    // The level is read first, so a missing level is reported before its geometry.
    files.level = read(level, files.levelName, "");
    files.geometry = read(GeometryPathOf(level), files.geometryName,
                          " (a level's shared geometry lies beside its level file)");
    return files;
}

}  // namespace ogf

namespace ogf {

// Writes one 32-byte record per vertex of the visual's range: position, normal, then base u and v,
// all as floats. The visual must have geometry, and out must hold vertexCount x 32 bytes.
void DecodeStaticRecords(const Level& level, const LevelVisual& visual, bool placed,
                         std::byte* out) {
    static_assert(kVertexLayout32.position == 0 && kVertexLayout32.normal == 12 &&
                  kVertexLayout32.u == 24 && kVertexLayout32.v == 28);
    const GeometryRange& r = *visual.geometry;
    const LevelVertexBuffer& vb = level.geometry.vertexBuffers[r.vertexBuffer];
    // The tree matrix applies only when placement is asked for and the visual has one.
    const TreeMatrix* m = placed && visual.tree ? &*visual.tree : nullptr;
    // Only what the records hold is decoded: not the lightmap coordinates nor the colour.
    for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
        const std::uint32_t k = r.firstVertex + i;
        Vec3 p = vb.Position(k), n = vb.Normal(k);
        if (m != nullptr) {
            p = Transform(*m, p);
            n = TransformDirection(*m, n);
        }
        const std::array<float, 2> uv = vb.BaseUv(k);
        const float record[8] = {p.x, p.y, p.z, n.x, n.y, n.z, uv[0], uv[1]};
        // memcpy makes no alignment demand on out. Example: vertex 3 fills bytes 96 to 127.
        std::memcpy(out + std::size_t{i} * 32, record, 32);
    }
}

}  // namespace ogf
