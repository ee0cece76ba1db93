#include "viewer/model/ModelParser.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ogf/Format.h"
#include "viewer/model/ModelError.h"

namespace kestrel {

namespace {

// The bytes of a block before its first NUL (all of them when there is none).
std::string NameBeforeNul(ogf::Bytes block) {
    const char* begin = reinterpret_cast<const char*>(block.data());
    const void* nul = std::memchr(begin, 0, block.size());
    const std::size_t len = nul == nullptr
                                ? block.size()
                                : static_cast<std::size_t>(static_cast<const char*>(nul) - begin);
    return std::string(begin, len);
}

class Parser {
  public:
    Parser(ogf::Bytes data, const std::string& fileName) : data_(data), file_(fileName) {}

    ParsedModel Run() {
        ogf::ByteReader top(data_, "file");
        ReadChunk(top, "header chunk of the file", SIZE_MAX);
        ReadChunk(top, "second chunk", kMaxSecondChunkSize, ModelErrorKind::kSecondChunkTooLarge);

        const std::uint32_t childrenId = top.u32("children chunk identifier");
        if (ogf::ChunkIdOf(childrenId) != ogf::chunk::kChildren) {
            Fail(ModelErrorKind::kUnexpectedLayout, "the third chunk (identifier " +
                                                        std::to_string(childrenId) +
                                                        ") is not the children chunk");
        }
        top.seek(top.pos() - 4);
        const ogf::Chunk children = top.next_chunk("children chunk");

        // Only the first two children are looked at, whether or not their headers pass.
        ogf::ByteReader meshes = top.sub(children);
        for (std::size_t n = 0; n < kMaxViewerMeshes && !meshes.eof(); ++n) {
            const ogf::Chunk child = meshes.next_chunk("mesh");
            ogf::ByteReader mesh = meshes.sub(child);
            ReadMesh(mesh);
        }

        if (!top.eof()) ReadFirstBoneName(top);
        ReadMotionNames();
        return std::move(model_);
    }

  private:
    [[noreturn]] void Fail(ModelErrorKind kind, const std::string& reason) const {
        throw ModelError(kind, file_, reason);
    }

    // A chunk at the reader's position whose content may hold at most `maxSize` bytes.
    ogf::Chunk ReadChunk(ogf::ByteReader& r, const std::string& what, std::size_t maxSize,
                         ModelErrorKind tooLarge = ModelErrorKind::kTruncated) {
        const std::size_t start = r.pos();
        r.u32(what + " identifier");
        const std::uint32_t size = r.u32(what + " size");
        if (size > maxSize) {
            Fail(tooLarge, "the " + what + " at offset " + std::to_string(start) + " holds " +
                               std::to_string(size) + " bytes, more than " +
                               std::to_string(maxSize));
        }
        r.seek(start);
        return r.next_chunk(what);
    }

    void ReadMesh(ogf::ByteReader& mesh) {
        // The header test comes before anything else: a mesh it does not know is passed over,
        // whatever its sizes say.
        const std::uint32_t id = mesh.u32("mesh header identifier");
        const std::uint32_t size = mesh.u32("mesh header size");
        const std::uint32_t word =
            mesh.remaining() >= 4 ? ogf::LoadU32(mesh.data().data() + mesh.pos()) : 0;
        const bool known = ogf::ChunkIdOf(id) == ogf::chunk::kHeader ||
                           size == ogf::kHeaderContentSize || word == ogf::kMeshHeaderWordSkinned ||
                           word == ogf::kMeshHeaderWordProgressive;
        if (!known) {
            model_.UnknownHeaders.push_back({id, size, word});
            return;
        }
        mesh.advance(size, "mesh header");

        ParsedMesh out;
        const ogf::Chunk texture = ReadChunk(mesh, "texture chunk", kMaxTextureChunkSize,
                                             ModelErrorKind::kTextureChunkTooLarge);
        out.TextureName = NameBeforeNul(texture.content);

        ogf::ByteReader vertices = mesh.sub(mesh.next_chunk("vertex chunk"));
        out.VertexFormat = vertices.u32("vertex format");
        const std::uint32_t count = vertices.u32("vertex count");
        const ogf::VertexLayout* layout = ogf::FindVertexLayout(out.VertexFormat);
        if (layout == nullptr) {
            Fail(ModelErrorKind::kUnknownVertexFormat,
                 "unknown vertex format " + std::to_string(out.VertexFormat) + " in mesh " +
                     std::to_string(MeshNumber()));
        }
        ReadVertices(vertices, *layout, count, out.Vertices);

        ogf::ByteReader indices = mesh.sub(mesh.next_chunk("index chunk"));
        ReadIndices(indices, out.Vertices.size(), out.Indices);

        model_.Meshes.push_back(std::move(out));
    }

    void ReadVertices(ogf::ByteReader& r, const ogf::VertexLayout& layout, std::uint32_t count,
                      std::vector<TDrawVertex>& out) const {
        if (count > r.remaining() / layout.recordSize) {
            Fail(ModelErrorKind::kTruncated,
                 std::to_string(count) + " vertices of " + std::to_string(layout.recordSize) +
                     " bytes do not fit the vertex chunk of mesh " + std::to_string(MeshNumber()) +
                     " (" + std::to_string(r.remaining()) + " bytes)");
        }
        const std::byte* record =
            r.bytes(std::size_t{count} * layout.recordSize, "vertices").data();
        out.resize(count);
        for (TDrawVertex& v : out) {
            v.X = ogf::LoadF32(record + layout.position);
            v.Y = ogf::LoadF32(record + layout.position + 4);
            v.Z = ogf::LoadF32(record + layout.position + 8);
            v.U = ogf::LoadF32(record + layout.u);
            v.V = -ogf::LoadF32(record + layout.v);
            record += layout.recordSize;
        }
    }

    void ReadIndices(ogf::ByteReader& r, std::size_t vertexCount,
                     std::vector<std::uint32_t>& out) const {
        const std::uint32_t count = r.u32("index count");
        if (count > r.remaining() / ogf::kIndexSize) {
            Fail(ModelErrorKind::kTruncated, std::to_string(count) +
                                                 " indices do not fit the index chunk of mesh " +
                                                 std::to_string(MeshNumber()) + " (" +
                                                 std::to_string(r.remaining()) + " bytes)");
        }
        const std::byte* p = r.bytes(std::size_t{count} * ogf::kIndexSize, "indices").data();
        out.resize(count);
        std::uint32_t highest = 0;
        for (std::uint32_t& index : out) {
            index = ogf::LoadU16(p);
            highest = std::max(highest, index);
            p += ogf::kIndexSize;
        }
        if (count > 0 && highest >= vertexCount) {
            const auto bad = std::find_if(out.begin(), out.end(),
                                          [&](std::uint32_t i) { return i >= vertexCount; });
            Fail(ModelErrorKind::kIndexOutOfRange,
                 "index " + std::to_string(bad - out.begin()) + " of mesh " +
                     std::to_string(MeshNumber()) + " is " + std::to_string(*bad) +
                     ", but the mesh has " + std::to_string(vertexCount) + " vertices");
        }
    }

    // The first bone-name record's name: the chunk right after the children chunk, whatever its
    // identifier, read as bone count and records.
    void ReadFirstBoneName(ogf::ByteReader& top) {
        const std::size_t start = top.pos();
        top.u32("bone-name chunk identifier");
        const std::uint32_t size = top.u32("bone-name chunk size");
        if (size < 4) {
            Fail(ModelErrorKind::kTruncated,
                 "the bone-name chunk at offset " + std::to_string(start) + " holds " +
                     std::to_string(size) + " bytes, too few for its bone count");
        }
        if (size - 4 > kMaxBoneNamesSize) {
            Fail(ModelErrorKind::kBoneNamesTooLarge,
                 "the bone-name chunk at offset " + std::to_string(start) + " holds " +
                     std::to_string(size - 4) + " bytes after its bone count, more than " +
                     std::to_string(kMaxBoneNamesSize));
        }
        top.seek(start);
        const ogf::Chunk bones = top.next_chunk("bone-name chunk");
        model_.FirstBoneName = NameBeforeNul(bones.content.subspan(4));
    }

    // Motion names are information only: a damaged motion chunk gives the names read before the
    // damage and never refuses the model.
    void ReadMotionNames() {
        try {
            ogf::ByteReader top(data_, "file");
            while (!top.eof()) {
                const ogf::Chunk c = top.next_chunk();
                if (c.id != ogf::chunk::kMotions) continue;
                // One walk finds the first chunk of each identifier; looking each motion up
                // from the start would take time growing with the square of the chunk count.
                ogf::ByteReader motions = top.sub(c);
                std::unordered_map<std::uint32_t, ogf::Bytes> firstOfId;
                try {
                    while (!motions.eof()) {
                        const ogf::Chunk motion = motions.next_chunk("motion");
                        firstOfId.emplace(motion.id, motion.content);
                    }
                } catch (const ogf::FormatError&) {
                    // The motions before the damage still count.
                }
                for (std::uint32_t id = ogf::kFirstMotionId;; ++id) {
                    const auto motion = firstOfId.find(id);
                    if (motion == firstOfId.end()) break;
                    model_.MotionNames.push_back(NameBeforeNul(motion->second));
                }
                return;
            }
        } catch (const ogf::FormatError&) {
            // Names read so far stay.
        }
    }

    std::size_t MeshNumber() const {
        return model_.Meshes.size() + model_.UnknownHeaders.size() + 1;
    }

    ogf::Bytes data_;
    const std::string& file_;
    ParsedModel model_;
};

}  // namespace

ParsedModel ParseModel(ogf::Bytes data, const std::string& fileName) {
    try {
        return Parser(data, fileName).Run();
    } catch (const ogf::FormatError& e) {
        throw ModelError(ModelErrorKind::kTruncated, fileName, e.what());
    }
}

}  // namespace kestrel
