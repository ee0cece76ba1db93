#include "viewer/model/ModelParser.h"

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

ParsedMesh MeshViewOf(const ogf::Visual& mesh) {
    ParsedMesh out;
    out.TextureName = mesh.texture;
    out.VertexFormat = mesh.vertices.format;
    // Nothing is copied: GL draws the records with their size as the stride, so opening a large
    // model costs little more than reading its bytes.
    const ogf::VertexLayout& layout = *mesh.vertices.layout;
    TMaterial& view = out.Mesh;
    view.Records = mesh.vertices.records.data();
    view.RecordSize = layout.recordSize;
    view.PositionOffset = layout.position;
    view.NormalOffset = layout.normal;
    view.UvOffset = layout.u;
    view.VertexCount = static_cast<std::int32_t>(mesh.vertices.count);
    view.IndexBytes = mesh.indices.bytes.data() + ogf::kIndexSize * mesh.FirstDrawIndex();
    view.IndexCount = static_cast<std::int32_t>(mesh.DrawIndexCount());
    return out;
}

// Motion names are information only: a damaged motion chunk gives the names read before the
// damage and never refuses the model. One walk finds the first chunk of each identifier; looking
// each motion up from the start would take time growing with the square of the chunk count.
std::vector<std::string> MotionNamesOf(ogf::Bytes motions) {
    std::vector<std::string> names;
    std::unordered_map<std::uint32_t, ogf::Bytes> firstOfId;
    try {
        ogf::ByteReader r(motions, "motions");
        while (!r.eof()) {
            const ogf::Chunk motion = r.next_chunk("motion");
            firstOfId.emplace(motion.id, motion.content);
        }
    } catch (const ogf::FormatError&) {
        // The motions before the damage still count.
    }
    for (std::uint32_t id = ogf::kFirstMotionId;; ++id) {
        const auto motion = firstOfId.find(id);
        if (motion == firstOfId.end()) break;
        names.push_back(NameBeforeNul(motion->second));
    }
    return names;
}

}  // namespace

ParsedModel ParseModel(ogf::Bytes data, const std::string& fileName) {
    ogf::Model model;
    ParsedModel out;
    try {
        model = ogf::ReadModel(data, "file");
        out.Warnings = ogf::WarningsFor(model, ogf::Use::kPicture, fileName);
    } catch (const ogf::FormatError& e) {
        throw ModelError(fileName, e);
    }
    out.Type = model.root.header.type;
    out.Box = model.root.header.box;
    out.Lacks = model.Lacks();
    const std::vector<const ogf::Visual*> meshes = ogf::DrawableMeshes(model);
    out.Meshes.reserve(meshes.size());
    for (const ogf::Visual* mesh : meshes) {
        out.Meshes.push_back(MeshViewOf(*mesh));
    }
    if (!model.bones.empty()) out.FirstBoneName = model.bones.front().name;
    if (model.motions) out.MotionNames = MotionNamesOf(*model.motions);
    out.Source = std::move(model);
    return out;
}

}  // namespace kestrel
