/*
 * Parses a chunked model file into a Model. ReadModel refuses empty files and bytes that do not
 * begin like a chunk file, then a Reader reads the root visual and, recursively, its children.
 * Each visual's header is read first because its format version picks the chunk identifiers and
 * layouts. ReadExtras then reads the file-level bones, bind poses, description, motions and
 * references from the same top-level chunks, using the root's version. The Reader fills the
 * model's damage list: Tolerate turns a FormatError in a part some use can do without into a
 * Warning and leaves that part absent.
 */
#include "ogf/Model.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "ogf/ModelChunks.h"

namespace ogf {

namespace {

// Bytes 0 to 11 name the enum directly; anything above becomes kUnknown.
ModelType TypeOfVersion4(std::uint8_t raw) {
    return raw <= static_cast<std::uint8_t>(ModelType::kTreeProgressive) ? ModelType{raw}
                                                                         : ModelType::kUnknown;
}

// Version 3 numbers types differently: byte 3 is a skinned progressive mesh, byte 4 an animated
// skeleton, and bytes not listed become kUnknown.
ModelType TypeOfVersion3(std::uint8_t raw) {
    switch (raw) {
        case 0:
            return ModelType::kNormal;
        case 1:
            return ModelType::kHierarchy;
        case 2:
            return ModelType::kProgressive;
        case 3:
            return ModelType::kSkinnedProgressive;
        case 4:
            return ModelType::kSkeletonAnimated;
        case 7:
            return ModelType::kSkinned;
        case 15:
            return ModelType::kSkeletonRigid;
        default:
            return ModelType::kUnknown;
    }
}

// The bytes of a block before its first NUL (all of them when there is none): names that are
// information only never refuse a file.
std::string TextBeforeNul(Bytes block) {
    const auto* begin = reinterpret_cast<const char*>(block.data());
    const auto* end = begin + block.size();
    return std::string(begin, std::find(begin, end, '\0'));
}

// Keeps the list free of repeats while keeping first-seen order.
void AddLack(std::vector<Lack>& lacks, Lack lack) {
    if (std::find(lacks.begin(), lacks.end(), lack) == lacks.end()) lacks.push_back(lack);
}

// Holds only a reference to the damage list, so it must not outlive the Model whose list it fills.
class Reader {
  public:
    explicit Reader(std::vector<Warning>& damage) : damage_(damage) {}

    // Depth 0 is the root and each children chunk adds one; a visual nested too deep throws before
    // any of its chunks is read, which bounds the recursion.
    Visual ReadVisual(const ByteReader& block, std::size_t depth) {
        if (depth > kMaxVisualDepth) {
            throw FormatError(block.name() + ": children nested more than " +
                                  std::to_string(kMaxVisualDepth) + " deep",
                              block.path(), Fault::kTooDeep);
        }
        const ChunkTable chunks(block);
        Visual v;
        if (!chunks[chunk::kHeader]) {
            ChunkPath path = block.path();
            path.push_back(chunk::kHeader);
            throw FormatError(
                block.name() + ": no header chunk (" + std::to_string(chunk::kHeader) + ")",
                std::move(path), Fault::kMissing);
        }
        // The header goes first: its format version chooses the identifiers ReadGeometry looks up,
        // and Settle receives it with whether this visual is the root.
        ReadHeader(block.sub(*chunks[chunk::kHeader]), chunks, block, v.header);
        chunks.Settle(v.header.formatVersion, depth == 0, damage_);
        ReadGeometry(block, chunks, v, depth);
        if (v.header.type == ModelType::kParticleEffect ||
            v.header.type == ModelType::kParticleGroup) {
            AddLack(v.lacks, Lack::kParticles);
        }
        return v;
    }

    void ReadExtras(const ByteReader& file, Model& m) {
        const ChunkTable chunks(file);
        // Extras are looked up under the root's format version, so ReadVisual must already have
        // run.
        const bool v3 = m.root.header.formatVersion == kFormatVersion3;
        if (const auto& c = chunks[v3 ? chunk3::kBoneNames : chunk::kBoneNames]) {
            m.hasBoneNames = true;
            ReadBones(file.sub(*c), m.bones);
        }
        // Version 3 keeps no bind pose that is known; its chunk 16 is something else.
        if (const auto& c = chunks[chunk::kBoneData]; c && !v3 && !m.bones.empty()) {
            // ReadBindPoses may fill some bones before failing; clearing every pose afterwards
            // leaves the bones either all posed or none.
            if (!Tolerate(Part::kBoneData, [&] { ReadBindPoses(file.sub(*c), m.bones); })) {
                for (BoneInfo& b : m.bones) b.bindRotation = b.bindPosition = std::nullopt;
            }
        }
        if (const auto& c = chunks[v3 ? chunk3::kDescription : chunk::kDescription]) {
            m.description = ReadDescription(file.sub(*c));
        }
        if (v3) {
            const auto& a = chunks[chunk3::kMotions];
            const auto& b = chunks[chunk3::kMotionsAlt];
            // The first motions identifier wins when both version-3 chunks are present.
            if (a || b) m.motions = (a ? a : b)->content;
            if (const auto& c = chunks[chunk3::kMotionParams]) m.motionParams = c->content;
            return;
        }
        if (const auto& c = chunks[chunk::kMotions]) m.motions = c->content;
        if (const auto& c = chunks[chunk::kMotionParams]) m.motionParams = c->content;
        if (const auto& c = chunks[chunk::kUserData]) m.userData = TextBeforeNul(c->content);
        if (const auto& c = chunks[chunk::kLodName]) m.lodName = TextBeforeNul(c->content);
        if (const auto& c = chunks[chunk::kMotionRefs]) {
            SplitMotionRefs(TextBeforeNul(c->content), m.motionRefs);
        }
        if (const auto& c = chunks[chunk::kMotionRefsCounted]) {
            std::vector<std::string> names;
            // Names gather in a local list, so a chunk damaged midway adds none of them; on
            // success they follow any comma-separated ones.
            if (Tolerate(Part::kMotionRefs, [&] { ReadCountedRefs(file.sub(*c), names); })) {
                m.motionRefs.insert(m.motionRefs.end(), names.begin(), names.end());
            }
        }
    }

  private:
    // Runs `read`; its FormatError refuses the file when every use needs the part, and is kept as
    // the part's damage otherwise. False when the part was damaged.
    template <class Read>
    bool Tolerate(Part part, Read&& read) {
        try {
            read();
            return true;
        } catch (const FormatError& e) {
            if (NeededByEveryUse(part)) throw;
            damage_.push_back({part, e.path(), e.fault(), e.what()});
            return false;
        }
    }

    void ReadHeader(ByteReader r, const ChunkTable& chunks, const ByteReader& block, Header& h) {
        h.formatVersion = r.u8("format version");
        h.rawType = r.u8("model type");
        // A version-3 header chunk holds only version, type and shader id; box and sphere come
        // from chunks of their own.
        if (h.formatVersion == kFormatVersion3) {
            h.type = TypeOfVersion3(h.rawType);
            h.shaderId = r.u16("shader id");
            // The box and sphere only inform (the viewer frames the model by its vertices).
            if (const auto& c = chunks[chunk3::kBox]) {
                Box box;
                // The box is assigned only after both corners are read, so a damaged chunk leaves
                // the zero box rather than half of one.
                if (Tolerate(Part::kBounds, [&] {
                        ByteReader b = block.sub(*c);
                        box.min = b.vec3("bounding box minimum");
                        box.max = b.vec3("bounding box maximum");
                    })) {
                    h.box = box;
                }
            }
            if (const auto& c = chunks[chunk3::kSphere]) {
                Sphere sphere;
                if (Tolerate(Part::kBounds, [&] {
                        ByteReader b = block.sub(*c);
                        sphere.centre = b.vec3("bounding sphere centre");
                        sphere.radius = b.f32("bounding sphere radius");
                    })) {
                    h.sphere = sphere;
                }
            }
            return;
        }
        // Any other version is read with the layout and chunk ids of version 4, as both programs
        // always have; the version stays as stored for callers to see.
        h.type = TypeOfVersion4(h.rawType);
        h.shaderId = r.u16("shader id");
        h.box.min = r.vec3("bounding box minimum");
        h.box.max = r.vec3("bounding box maximum");
        h.sphere.centre = r.vec3("bounding sphere centre");
        h.sphere.radius = r.f32("bounding sphere radius");
    }

    static void ReadTexture(ByteReader r, Visual& v) {
        v.texture = r.stringZ("texture name");
        // Some files end the chunk after the texture name.
        if (!r.eof()) v.shader = r.stringZ("shader name");
    }

    // The chunk identifiers of a visual's geometry in its format version.
    struct GeometryIds {
        std::uint32_t texture, vertices, indices, children;
        std::vector<std::uint32_t> levelGeometry;
        std::vector<std::uint32_t> childrenByReference;
    };
    // Every version but 3 gets the version-4 identifiers, as in ReadHeader; both tables are built
    // once, on first use.
    static const GeometryIds& IdsOf(std::uint8_t formatVersion) {
        static const GeometryIds kVersion3{
            chunk3::kTexture,
            chunk3::kVertices,
            chunk3::kIndices,
            chunk3::kChildren,
            {chunk3::kVertexContainer, chunk3::kTextureByReference},
            {chunk3::kChildrenByReference, chunk3::kChildReferences}};
        static const GeometryIds kVersion4{
            chunk::kTexture,
            chunk::kVertices,
            chunk::kIndices,
            chunk::kChildren,
            {chunk::kVertexContainer, chunk::kIndexContainer, chunk::kSwiContainer,
             chunk::kGeometryContainer, chunk::kFastPath},
            {chunk::kChildrenByReference}};
        return formatVersion == kFormatVersion3 ? kVersion3 : kVersion4;
    }

    // Version 3 keeps its geometry in the chunks of version 4 under other identifiers, with the
    // same content; only version 4 has detail levels (chunk 6 is the box in version 3).
    void ReadGeometry(const ByteReader& block, const ChunkTable& chunks, Visual& v,
                      std::size_t depth) {
        const bool v3 = v.header.formatVersion == kFormatVersion3;
        const GeometryIds& ids = IdsOf(v.header.formatVersion);
        if (const auto& c = chunks[ids.texture]) ReadTexture(block.sub(*c), v);
        // Level geometry and referenced children are only marked as lacks; their chunks are not
        // read.
        for (std::uint32_t id : ids.levelGeometry) {
            if (chunks[id]) AddLack(v.lacks, Lack::kLevelGeometry);
        }
        for (std::uint32_t id : ids.childrenByReference) {
            if (chunks[id]) AddLack(v.lacks, Lack::kChildrenByReference);
        }
        const auto& vertices = chunks[ids.vertices];
        const auto& indices = chunks[ids.indices];
        // Vertices and indices must come together, and together they need a texture chunk; a
        // visual with neither passes as a node of children only.
        if (vertices || indices) {
            if (!vertices || !indices) {
                ChunkPath path = block.path();
                path.push_back(vertices ? ids.indices : ids.vertices);
                throw FormatError(block.name() + ": " +
                                      (vertices ? "vertices without an index chunk (" +
                                                      std::to_string(ids.indices) + ")"
                                                : "indices without a vertex chunk (" +
                                                      std::to_string(ids.vertices) + ")"),
                                  std::move(path), Fault::kMissing);
            }
            if (!chunks[ids.texture]) {
                ChunkPath path = block.path();
                path.push_back(ids.texture);
                throw FormatError(block.name() + ": a mesh without a texture chunk (" +
                                      std::to_string(ids.texture) + ")",
                                  std::move(path), Fault::kMissing);
            }
            // Vertices are read first because every index is checked against the vertex count.
            ReadVertices(block.sub(*vertices), v.vertices);
            ReadIndices(block.sub(*indices), v.vertices.count, v.indices);
            if (const auto& c = chunks[chunk::kIndexWindow]; c && !v3) {
                ReadIndexWindow(block.sub(*c), v);
            }
        }
        if (const auto& c = chunks[ids.children]) ReadChildren(block.sub(*c), v, depth);
    }

    void ReadChildren(const ByteReader& r, Visual& v, std::size_t depth) {
        for (const Chunk& c : r.chunks()) {
            v.children.push_back(ReadVisual(r.sub(c), depth + 1));
            // ReadVisual leaves childId at 0; the parent sets it to the identifier of the chunk
            // the child came from.
            v.children.back().childId = c.id;
        }
    }

    static void ReadVertices(ByteReader r, VertexView& out) {
        out.format = r.u32("vertex format");
        out.count = r.u32("vertex count");
        // The layout may depend on the remaining size as well as the format value, since one-link
        // formats come in two record sizes.
        out.layout = &ResolveVertexLayout(out.format, out.count, r.remaining(), r.name(), r.path());
        // Dividing the remaining bytes rather than multiplying the count cannot overflow: with
        // 36-byte records and 100 bytes left, more than 2 vertices is refused.
        if (out.count > r.remaining() / out.layout->recordSize) {
            throw FormatError(r.name() + ": " + std::to_string(out.count) + " vertices of " +
                                  std::to_string(out.layout->recordSize) + " bytes do not fit " +
                                  std::to_string(r.remaining()) + " bytes",
                              r.path(), Fault::kBadValue);
        }
        out.records = r.bytes(std::size_t{out.count} * out.layout->recordSize, "vertices");
    }

    static void ReadIndices(ByteReader r, std::uint32_t vertexCount, IndexView& out) {
        out.count = r.u32("index count");
        if (out.count > r.remaining() / kIndexSize) {
            throw FormatError(r.name() + ": " + std::to_string(out.count) + " indices do not fit " +
                                  std::to_string(r.remaining()) + " bytes",
                              r.path(), Fault::kBadValue);
        }
        out.bytes = r.bytes(std::size_t{out.count} * kIndexSize, "indices");
        // The highest index is found first; only when it is out of range does a second loop find
        // the first offending position, which it always reaches because some index is at least
        // vertexCount.
        std::uint32_t highest = 0;
        for (std::size_t i = 0; i < out.count; ++i)
            highest = std::max<std::uint32_t>(highest, out[i]);
        if (out.count > 0 && highest >= vertexCount) {
            std::size_t i = 0;
            while (out[i] < vertexCount) ++i;
            throw FormatError(r.name() + ": index " + std::to_string(i) + " is " +
                                  std::to_string(out[i]) + ", beyond the " +
                                  std::to_string(vertexCount) + " vertices",
                              r.path(), Fault::kBadValue);
        }
    }

    // The detail-level chunk serves two readings. The converter takes the first index at offset
    // 20 whenever the chunk is not empty; a chunk too short to hold it counts as absent (F = 0),
    // which is safe where reading on would leave the chunk. Drawing takes item 0 of the table
    // only when the table is well formed; otherwise every index is drawn.
    void ReadIndexWindow(const ByteReader& r, Visual& v) {
        // The first index is taken from the raw bytes apart from the detail table, so a damaged
        // table can still leave windowFirstIndex set; an empty chunk leaves it 0 without a
        // warning.
        if (r.size() > 0) {
            if (r.size() >= kIndexWindowFirstIndexOffset + 4) {
                v.windowFirstIndex = LoadU32(r.data().data() + kIndexWindowFirstIndexOffset);
            } else {
                damage_.push_back(
                    {Part::kFirstIndex, r.path(), Fault::kTruncated,
                     r.name() + ": " + std::to_string(r.size()) +
                         " bytes hold no first index at offset 20; all triangles are written"});
            }
        }
        // On damage `detail` stays empty, so drawing falls back to every index.
        Tolerate(Part::kDetailLevels, [&] { v.detail = ReadDetail(r, v.indices.count); });
    }

    // Four reserved words, a count and the items; older files have no reserved words, and only
    // the chunk's size tells the two apart.
    static std::optional<DetailLevel> ReadDetail(ByteReader r, std::uint32_t indexCount) {
        constexpr std::size_t kReserved = 16, kItem = 8;
        // A layout fits when the count at `at` accounts for exactly the rest of the chunk.
        // Example: a 28-byte chunk with count 1 at offset 16 fits the reserved layout (16 + 4 +
        // 8); a 12-byte chunk with count 1 at offset 0 fits the older one.
        auto fits = [&](std::size_t at) {
            return r.size() >= at + 4 &&
                   at + 4 + std::size_t{LoadU32(r.data().data() + at)} * kItem == r.size();
        };
        // The reserved layout is tried first, so a chunk that fits both readings is taken as
        // having reserved words.
        if (fits(kReserved)) {
            r.advance(kReserved, "reserved words");
        } else if (!fits(0)) {
            throw FormatError(r.name() + ": " + std::to_string(r.size()) +
                                  " bytes of detail levels fit neither layout (with or without "
                                  "the reserved words); every index is drawn",
                              r.path(), Fault::kBadValue);
        }
        const std::uint32_t count = r.u32("detail level count");
        // Only item 0 is read; a zero count means no detail levels, not damage.
        if (count == 0) return std::nullopt;
        DetailLevel d;
        d.firstIndex = r.u32("first index");
        d.triangles = r.u16("triangle count");
        d.vertices = r.u16("vertex count");
        // Example: with 300 indices, first index 240 and 20 triangles use exactly the last 60 and
        // pass, while 21 are refused. The subtraction runs only after the first test, so it cannot
        // wrap.
        if (d.firstIndex > indexCount || indexCount - d.firstIndex < std::size_t{d.triangles} * 3) {
            throw FormatError(r.name() + ": full detail draws " + std::to_string(d.triangles) +
                                  " triangles from index " + std::to_string(d.firstIndex) +
                                  ", past the " + std::to_string(indexCount) +
                                  " indices; every index is drawn",
                              r.path(), Fault::kBadValue);
        }
        return d;
    }

    static void ReadBones(ByteReader r, std::vector<BoneInfo>& bones) {
        const std::uint32_t count = r.u32("bone count");
        // Each bone takes at least two NULs and its fixed tail, so the count is bounded by the
        // bytes left before reserve allocates for it.
        constexpr std::size_t kLeast = 2 + kBoneNameTailSize;
        if (count > r.remaining() / kLeast) {
            throw FormatError(r.name() + ": " + std::to_string(count) + " bones do not fit " +
                                  std::to_string(r.remaining()) + " bytes",
                              r.path(), Fault::kBadValue);
        }
        bones.reserve(count);
        std::unordered_map<std::string, std::int32_t> first;
        for (std::uint32_t i = 0; i < count; ++i) {
            BoneInfo b;
            b.name = r.stringZ("bone name");
            b.parent = r.stringZ("parent bone name");
            b.obb = r.bytes(kBoneNameTailSize, "bone box");
            // emplace keeps the first bone of a repeated name, so a parent resolves to its
            // earliest match.
            first.emplace(b.name, static_cast<std::int32_t>(i));
            bones.push_back(std::move(b));
        }
        for (std::size_t i = 0; i < bones.size(); ++i) {
            // The first bone is the root whatever its parent field says; a parent name that no
            // bone has hangs the bone on the root.
            const auto it = first.find(bones[i].parent);
            bones[i].parentIndex = i == 0 ? -1 : it == first.end() ? 0 : it->second;
        }
    }

    // The number of records walked comes from the bone-name list, not from this chunk; only the
    // bind rotation and position of each record are kept.
    static void ReadBindPoses(ByteReader r, std::vector<BoneInfo>& bones) {
        for (BoneInfo& b : bones) {
            r.advance(kBoneDataBeforeMaterialSize, "bone data");
            r.stringZ("bone material");
            r.advance(kBoneDataBindRotationOffset, "bone shape and joint");
            b.bindRotation = r.vec3("bind rotation");
            b.bindPosition = r.vec3("bind position");
            r.advance(kBoneDataAfterMaterialSize - kBoneDataBindPositionOffset - 12, "bone mass");
        }
    }

    static void ReadCountedRefs(ByteReader r, std::vector<std::string>& names) {
        const std::uint32_t count = r.u32("motion reference count");
        // Each name takes at least its NUL.
        if (count > r.remaining()) {
            throw FormatError(r.name() + ": " + std::to_string(count) +
                                  " motion references do not fit " + std::to_string(r.remaining()) +
                                  " bytes",
                              r.path(), Fault::kBadValue);
        }
        for (std::uint32_t i = 0; i < count; ++i) names.push_back(r.stringZ("motion reference"));
    }

    // Information only: the fields before any damage are kept, and the damage is told.
    Description ReadDescription(ByteReader r) {
        Description d;
        Tolerate(Part::kDescription, [&] {
            // Older files hold fewer fields: the chunk may end after any of them.
            d.source = r.stringZ("source");
            if (r.eof()) return;
            d.converter = r.stringZ("converter");
            if (r.eof()) return;
            d.exportTime = r.u32("export time");
            if (r.eof()) return;
            d.creator = r.stringZ("creator");
            if (r.eof()) return;
            d.createTime = r.u32("creation time");
            if (r.eof()) return;
            d.editor = r.stringZ("editor");
            if (r.eof()) return;
            d.editTime = r.u32("edit time");
        });
        return d;
    }

    // Splits at commas and trims spaces and tabs from each piece, dropping blank pieces. Example:
    // "a, b,,c " gives a, b, c. The loop runs while start ≤ size so the last piece is taken, and
    // ends once start passes the end.
    static void SplitMotionRefs(const std::string& text, std::vector<std::string>& out) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            std::string name = text.substr(start, end - start);
            const auto first = name.find_first_not_of(" \t");
            const auto last = name.find_last_not_of(" \t");
            if (first != std::string::npos) out.push_back(name.substr(first, last - first + 1));
            start = end + 1;
        }
    }

    std::vector<Warning>& damage_;
};

// Parent before children, in file order.
void CollectMeshes(const Visual& v, std::vector<const Visual*>& out) {
    if (v.IsMesh()) out.push_back(&v);
    for (const Visual& c : v.children) CollectMeshes(c, out);
}

void CollectLacks(const Visual& v, std::vector<Lack>& out) {
    for (Lack l : v.lacks) AddLack(out, l);
    for (const Visual& c : v.children) CollectLacks(c, out);
}

}  // namespace

// A file shorter than four bytes passes when the bytes it has match the start of the header
// identifier. Otherwise bytes 4 to 7 are read as a little-endian size that must fit in the bytes
// after the 8-byte chunk head.
bool StartsWithAChunk(Bytes file) {
    // The header chunk's identifier, as its first bytes lie in the file.
    const std::uint8_t header[4] = {chunk::kHeader, 0, 0, 0};
    const std::size_t shown = std::min<std::size_t>(file.size(), 4);
    bool headerFirst = true;
    for (std::size_t i = 0; i < shown; ++i) {
        headerFirst = headerFirst && std::to_integer<std::uint8_t>(file[i]) == header[i];
    }
    if (headerFirst) return true;  // a model, if perhaps a cut one
    if (file.size() < 8) return false;
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::to_integer<std::uint32_t>(file[4 + i]) << (8 * i);
    // Cannot wrap, since files under 8 bytes returned above.
    return size <= file.size() - 8;
}

std::vector<Lack> Model::Lacks() const {
    std::vector<Lack> out;
    CollectLacks(root, out);
    return out;
}

Model ReadModel(Bytes file, std::string_view name) {
    // A file that is no model at all is said to be so, rather than reported as a model that lacks
    // its header.
    if (file.empty()) {
        throw FormatError(std::string(name) + ": the file is empty", {}, Fault::kEmptyFile);
    }
    if (!StartsWithAChunk(file)) {
        throw FormatError(std::string(name) + ": not an OGF file", {}, Fault::kNotOgf);
    }
    Model m;
    // The reader records damage straight into the model it fills.
    Reader reader(m.damage);
    const ByteReader top(file, std::string(name));
    m.root = reader.ReadVisual(top, 0);
    // Comes after the tree because it reads the root's format version.
    reader.ReadExtras(top, m);
    return m;
}

std::vector<const Visual*> DrawableMeshes(const Model& model) {
    std::vector<const Visual*> out;
    CollectMeshes(model.root, out);
    return out;
}

}  // namespace ogf
