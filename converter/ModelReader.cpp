#include "converter/ModelReader.h"

#include <filesystem>
#include <string>

namespace rigbridge {

namespace {

using ogf::FormatError;

std::string MaterialName(const std::string& texture) {
    const std::size_t slash = texture.rfind('\\');
    return (slash == std::string::npos ? texture : texture.substr(slash + 1)) + ".dds";
}

Mesh ToMesh(const ogf::Visual& v) {
    Mesh out;
    out.MaterialName = MaterialName(v.texture);
    out.Layout = v.vertices.layout;
    out.Vertices = v.vertices.records;
    out.Indices = v.indices.bytes;
    out.FirstIndex = v.FirstDrawIndex();
    out.TriangleCount = static_cast<std::uint32_t>(v.DrawIndexCount() / 3);
    return out;
}

}  // namespace

ConverterModel ToConverterModel(const ogf::Model& source, std::string_view fileStem,
                                std::string_view fileName) {
    ConverterModel model;
    const std::vector<const ogf::Visual*> meshes = ogf::DrawableMeshes(source);
    const std::vector<ogf::Lack> lacks = source.Lacks();
    if (meshes.empty() && !lacks.empty()) {
        throw FormatError(std::string(fileName) +
                          ": nothing to convert: " + std::string(ogf::LackText(lacks.front())));
    }
    const ogf::ModelType type = source.root.header.type;
    if (!source.hasBoneNames &&
        (type == ogf::ModelType::kSkeletonAnimated || type == ogf::ModelType::kSkeletonRigid)) {
        throw FormatError(std::string(fileName) + ": no bone-name chunk (" +
                          std::to_string(ogf::chunk::kBoneNames) + ")");
    }
    for (std::size_t i = 0; i < source.bones.size(); ++i) {
        const ogf::BoneInfo& in = source.bones[i];
        if (!in.bindPosition) {
            throw FormatError(std::string(fileName) +
                              (source.root.header.formatVersion == ogf::kFormatVersion3
                                   ? ": the bind pose of format version 3 is not known"
                                   : ": no bone-data chunk (" +
                                         std::to_string(ogf::chunk::kBoneData) +
                                         ") for the bind pose"));
        }
        Bone b;
        b.Name = in.name;
        // The first bone is the root whatever its parent field says.
        if (i > 0) b.ParentName = in.parent;
        b.ParentIndex = in.parentIndex;
        b.BindRotation = *in.bindRotation;
        b.BindPosition = *in.bindPosition;
        model.Bones.push_back(std::move(b));
    }
    // A model without a skeleton (or with a bone-name chunk of no bones) is one rigid part: one
    // bone at the origin named after the file, which every vertex (bone index 0) hangs on.
    if (model.Bones.empty()) {
        Bone only;
        only.Name = fileStem;
        model.Bones.push_back(std::move(only));
    }
    for (const ogf::Visual* v : meshes) model.Meshes.push_back(ToMesh(*v));
    // As a motion chunk's own sub-chunks, an empty motion chunk counts as missing.
    if (source.motions && !source.motions->empty()) {
        // The converter writes nothing from a damaged file: motions before the damage do not
        // make a conversion.
        ogf::MotionSet set = ogf::ReadMotions(*source.motions, std::nullopt, model.Bones.size(),
                                              std::string(fileName));
        if (set.damage) throw FormatError(*set.damage);
        model.Motions = std::move(set.motions);
    }
    return model;
}

ConverterModel ReadModel(engine::IReader& file) {
    const ogf::Model source = ogf::ReadModel(file.data(), file.name());
    return ToConverterModel(source, std::filesystem::path(file.name()).stem().string(),
                            file.name());
}

}  // namespace rigbridge
