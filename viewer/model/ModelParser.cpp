#include "viewer/model/ModelParser.h"

#include "ogf/Format.h"
#include "ogf/Motion.h"
#include "viewer/model/ModelError.h"

namespace kestrel {

namespace {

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
    for (const ogf::BoneInfo& bone : model.bones) out.BoneNames.push_back(bone.name);
    // Motion names are information only: a damaged motion chunk gives the names read before the
    // damage and never refuses the model.
    if (model.motions) out.MotionNames = ogf::ListMotionNames(*model.motions, fileName);
    out.Source = std::move(model);
    return out;
}

}  // namespace kestrel
