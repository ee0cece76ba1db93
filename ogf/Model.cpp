#include "ogf/Model.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace ogf {

namespace {

// The first chunk of each identifier in a block, found in one walk. Identifiers past the table
// are ones no visual uses and are passed over.
class ChunkTable {
  public:
    static constexpr std::uint32_t kSize = 32;

    explicit ChunkTable(const ByteReader& block) {
        for (const Chunk& c : block.chunks()) {
            if (c.id < kSize && !found_[c.id]) found_[c.id] = c;
        }
    }
    const std::optional<Chunk>& operator[](std::uint32_t id) const { return found_[id]; }

  private:
    std::array<std::optional<Chunk>, kSize> found_{};
};

ModelType TypeOfVersion4(std::uint8_t raw) {
    return raw <= static_cast<std::uint8_t>(ModelType::kTreeProgressive) ? ModelType{raw}
                                                                         : ModelType::kUnknown;
}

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

void AddLack(std::vector<Lack>& lacks, Lack lack) {
    if (std::find(lacks.begin(), lacks.end(), lack) == lacks.end()) lacks.push_back(lack);
}

class Reader {
  public:
    Visual ReadVisual(const ByteReader& block, std::size_t depth) {
        if (depth > kMaxVisualDepth) {
            throw FormatError(block.name() + ": children nested more than " +
                              std::to_string(kMaxVisualDepth) + " deep");
        }
        const ChunkTable chunks(block);
        Visual v;
        if (!chunks[chunk::kHeader]) {
            throw FormatError(block.name() + ": no header chunk (" +
                              std::to_string(chunk::kHeader) + ")");
        }
        ReadHeader(block.sub(*chunks[chunk::kHeader]), chunks, block, v.header);
        if (v.header.formatVersion == kFormatVersion3) {
            ReadVersion3(block, chunks, v, depth);
        } else {
            ReadVersion4(block, chunks, v, depth);
        }
        if (v.header.type == ModelType::kParticleEffect ||
            v.header.type == ModelType::kParticleGroup) {
            AddLack(v.lacks, Lack::kParticles);
        }
        return v;
    }

    void ReadExtras(const ByteReader& file, Model& m) {
        const ChunkTable chunks(file);
        const bool v3 = m.root.header.formatVersion == kFormatVersion3;
        if (const auto& c = chunks[v3 ? chunk3::kBoneNames : chunk::kBoneNames]) {
            m.hasBoneNames = true;
            ReadBones(file.sub(*c), m.bones);
        }
        if (const auto& c = chunks[chunk::kBoneData]; c && !v3 && !m.bones.empty()) {
            ReadBindPoses(file.sub(*c), m.bones);
        }
        if (const auto& c = chunks[v3 ? chunk3::kDescription : chunk::kDescription]) {
            m.description = ReadDescription(file.sub(*c));
        }
        if (v3) {
            const auto& a = chunks[chunk3::kMotions];
            const auto& b = chunks[chunk3::kMotionsAlt];
            if (a || b) m.motions = (a ? a : b)->content;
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
            ByteReader r = file.sub(*c);
            const std::uint32_t count = r.u32("motion reference count");
            // Each name takes at least its NUL.
            if (count > r.remaining()) {
                throw FormatError(r.name() + ": " + std::to_string(count) +
                                  " motion references do not fit " + std::to_string(r.remaining()) +
                                  " bytes");
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                m.motionRefs.push_back(r.stringZ("motion reference"));
            }
        }
    }

  private:
    void ReadHeader(ByteReader r, const ChunkTable& chunks, const ByteReader& block, Header& h) {
        h.formatVersion = r.u8("format version");
        h.rawType = r.u8("model type");
        if (h.formatVersion == kFormatVersion3) {
            h.type = TypeOfVersion3(h.rawType);
            h.shaderId = r.u16("shader id");
            if (const auto& c = chunks[chunk3::kBox]) {
                ByteReader b = block.sub(*c);
                h.box.min = b.vec3("bounding box minimum");
                h.box.max = b.vec3("bounding box maximum");
            }
            if (const auto& c = chunks[chunk3::kSphere]) {
                ByteReader b = block.sub(*c);
                h.sphere.centre = b.vec3("bounding sphere centre");
                h.sphere.radius = b.f32("bounding sphere radius");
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

    void ReadVersion4(const ByteReader& block, const ChunkTable& chunks, Visual& v,
                      std::size_t depth) {
        if (const auto& c = chunks[chunk::kTexture]) ReadTexture(block.sub(*c), v);
        for (std::uint32_t id :
             {chunk::kVertexContainer, chunk::kIndexContainer, chunk::kSwiContainer,
              chunk::kGeometryContainer, chunk::kFastPath}) {
            if (chunks[id]) AddLack(v.lacks, Lack::kLevelGeometry);
        }
        if (chunks[chunk::kChildrenByReference]) AddLack(v.lacks, Lack::kChildrenByReference);
        const auto& vertices = chunks[chunk::kVertices];
        const auto& indices = chunks[chunk::kIndices];
        if (vertices || indices) {
            if (!vertices || !indices) {
                throw FormatError(block.name() + ": " +
                                  (vertices ? "vertices without an index chunk (4)"
                                            : "indices without a vertex chunk (3)"));
            }
            if (!chunks[chunk::kTexture]) {
                throw FormatError(block.name() + ": a mesh without a texture chunk (2)");
            }
            ReadVertices(block.sub(*vertices), v.vertices);
            ReadIndices(block.sub(*indices), v.vertices.count, v.indices);
            if (const auto& c = chunks[chunk::kIndexWindow]) {
                v.detail = ReadDetail(block.sub(*c), v.indices.count);
            }
        }
        if (const auto& c = chunks[chunk::kChildren]) ReadChildren(block.sub(*c), v, depth);
    }

    void ReadVersion3(const ByteReader& block, const ChunkTable& chunks, Visual& v,
                      std::size_t depth) {
        if (const auto& c = chunks[chunk3::kTexture]) ReadTexture(block.sub(*c), v);
        // The record layout of version-3 vertex buffers is not known: say so rather than guess.
        if (chunks[chunk3::kVertices] || chunks[chunk3::kIndices]) {
            AddLack(v.lacks, Lack::kVersion3Vertices);
        }
        if (const auto& c = chunks[chunk3::kChildren]) ReadChildren(block.sub(*c), v, depth);
    }

    void ReadChildren(const ByteReader& r, Visual& v, std::size_t depth) {
        for (const Chunk& c : r.chunks()) v.children.push_back(ReadVisual(r.sub(c), depth + 1));
    }

    static void ReadVertices(ByteReader r, VertexView& out) {
        out.format = r.u32("vertex format");
        out.count = r.u32("vertex count");
        out.layout = &ResolveVertexLayout(out.format, out.count, r.remaining(), r.name());
        if (out.count > r.remaining() / out.layout->recordSize) {
            throw FormatError(r.name() + ": " + std::to_string(out.count) + " vertices of " +
                              std::to_string(out.layout->recordSize) + " bytes do not fit " +
                              std::to_string(r.remaining()) + " bytes");
        }
        out.records = r.bytes(std::size_t{out.count} * out.layout->recordSize, "vertices");
    }

    static void ReadIndices(ByteReader r, std::uint32_t vertexCount, IndexView& out) {
        out.count = r.u32("index count");
        if (out.count > r.remaining() / kIndexSize) {
            throw FormatError(r.name() + ": " + std::to_string(out.count) + " indices do not fit " +
                              std::to_string(r.remaining()) + " bytes");
        }
        out.bytes = r.bytes(std::size_t{out.count} * kIndexSize, "indices");
        std::uint32_t highest = 0;
        for (std::size_t i = 0; i < out.count; ++i)
            highest = std::max<std::uint32_t>(highest, out[i]);
        if (out.count > 0 && highest >= vertexCount) {
            std::size_t i = 0;
            while (out[i] < vertexCount) ++i;
            throw FormatError(r.name() + ": index " + std::to_string(i) + " is " +
                              std::to_string(out[i]) + ", beyond the " +
                              std::to_string(vertexCount) + " vertices");
        }
    }

    // Four reserved words, a count and the items; older files have no reserved words, and only
    // the chunk's size tells the two apart.
    static std::optional<DetailLevel> ReadDetail(ByteReader r, std::uint32_t indexCount) {
        constexpr std::size_t kReserved = 16, kItem = 8;
        auto fits = [&](std::size_t at) {
            return r.size() >= at + 4 &&
                   at + 4 + std::size_t{LoadU32(r.data().data() + at)} * kItem == r.size();
        };
        if (fits(kReserved)) {
            r.advance(kReserved, "reserved words");
        } else if (!fits(0)) {
            throw FormatError(r.name() + ": " + std::to_string(r.size()) +
                              " bytes of detail levels fit neither layout (with or without the "
                              "reserved words)");
        }
        const std::uint32_t count = r.u32("detail level count");
        if (count == 0) return std::nullopt;
        DetailLevel d;
        d.firstIndex = r.u32("first index");
        d.triangles = r.u16("triangle count");
        d.vertices = r.u16("vertex count");
        if (d.firstIndex > indexCount || indexCount - d.firstIndex < std::size_t{d.triangles} * 3) {
            throw FormatError(r.name() + ": full detail draws " + std::to_string(d.triangles) +
                              " triangles from index " + std::to_string(d.firstIndex) +
                              ", past the " + std::to_string(indexCount) + " indices");
        }
        return d;
    }

    static void ReadBones(ByteReader r, std::vector<BoneInfo>& bones) {
        const std::uint32_t count = r.u32("bone count");
        constexpr std::size_t kLeast = 2 + kBoneNameTailSize;
        if (count > r.remaining() / kLeast) {
            throw FormatError(r.name() + ": " + std::to_string(count) + " bones do not fit " +
                              std::to_string(r.remaining()) + " bytes");
        }
        bones.reserve(count);
        std::unordered_map<std::string, std::int32_t> first;
        for (std::uint32_t i = 0; i < count; ++i) {
            BoneInfo b;
            b.name = r.stringZ("bone name");
            b.parent = r.stringZ("parent bone name");
            b.obb = r.bytes(kBoneNameTailSize, "bone box");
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

    // Information only: the fields before any damage are kept and the file is not refused.
    static Description ReadDescription(ByteReader r) {
        Description d;
        try {
            d.source = r.stringZ("source");
            d.converter = r.stringZ("converter");
            d.exportTime = r.u32("export time");
            d.creator = r.stringZ("creator");
            d.createTime = r.u32("creation time");
            d.editor = r.stringZ("editor");
            d.editTime = r.u32("edit time");
        } catch (const FormatError&) {
        }
        return d;
    }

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
};

void CollectMeshes(const Visual& v, std::vector<const Visual*>& out) {
    if (v.IsMesh()) out.push_back(&v);
    for (const Visual& c : v.children) CollectMeshes(c, out);
}

void CollectLacks(const Visual& v, std::vector<Lack>& out) {
    for (Lack l : v.lacks) AddLack(out, l);
    for (const Visual& c : v.children) CollectLacks(c, out);
}

}  // namespace

std::string_view ModelTypeName(ModelType type) {
    switch (type) {
        case ModelType::kNormal:
            return "static mesh";
        case ModelType::kHierarchy:
            return "hierarchy";
        case ModelType::kProgressive:
            return "progressive static mesh";
        case ModelType::kSkeletonAnimated:
            return "animated skeleton";
        case ModelType::kSkinnedProgressive:
            return "progressive skinned mesh";
        case ModelType::kSkinned:
            return "skinned mesh";
        case ModelType::kLod:
            return "LOD";
        case ModelType::kTreeStatic:
            return "tree";
        case ModelType::kParticleEffect:
            return "particle effect";
        case ModelType::kParticleGroup:
            return "particle group";
        case ModelType::kSkeletonRigid:
            return "rigid skeleton";
        case ModelType::kTreeProgressive:
            return "progressive tree";
        case ModelType::kUnknown:
            break;
    }
    return "unknown model type";
}

std::string_view LackText(Lack lack) {
    switch (lack) {
        case Lack::kLevelGeometry:
            return "its geometry is in a level's shared buffers, not in this file";
        case Lack::kChildrenByReference:
            return "its parts are references to a level's visuals, not in this file";
        case Lack::kParticles:
            return "it is a particle effect, which has no geometry";
        case Lack::kVersion3Vertices:
            return "its vertex buffers are of format version 3, whose layout is not known";
    }
    return "it lacks its geometry";
}

std::vector<Lack> Model::Lacks() const {
    std::vector<Lack> out;
    CollectLacks(root, out);
    return out;
}

Model ReadModel(Bytes file, std::string_view name) {
    Reader reader;
    const ByteReader top(file, std::string(name));
    Model m;
    m.root = reader.ReadVisual(top, 0);
    reader.ReadExtras(top, m);
    return m;
}

std::vector<const Visual*> DrawableMeshes(const Model& model) {
    std::vector<const Visual*> out;
    CollectMeshes(model.root, out);
    return out;
}

}  // namespace ogf
