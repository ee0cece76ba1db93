#include "converter/model/ModelReader.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "converter/model/SmdChildren.h"

namespace rigbridge {

namespace {

using ogf::FormatError;

std::string MaterialName(const std::string& texture) {
    const std::size_t slash = texture.rfind('\\');
    return (slash == std::string::npos ? texture : texture.substr(slash + 1)) + ".dds";
}

Mesh ToMesh(const ogf::Visual& v) {
    Mesh out;
    out.Texture = v.texture;
    out.MaterialName = MaterialName(v.texture);
    out.Layout = v.vertices.layout;
    out.Vertices = v.vertices.records;
    out.Indices = v.indices.bytes;
    out.FirstIndex = v.FirstDrawIndex();
    out.TriangleCount = static_cast<std::uint32_t>(v.DrawIndexCount() / 3);
    // SMD writes the triangles from F / 3 to the last whole one, none when F / 3 is past them.
    const std::uint32_t triangles = v.indices.count / 3;
    const std::uint32_t first = v.windowFirstIndex / 3;
    out.SmdFirstIndex = std::size_t{first} * 3;
    out.SmdTriangleCount = first < triangles ? triangles - first : 0;
    return out;
}

// Whether the skeleton of `source` is left out for `use`: bones without a bind pose cannot be
// placed in glTF or OBJ.
bool LeavesSkeletonOut(const ogf::Model& source, ogf::Use use) {
    const bool bindPoses =
        std::all_of(source.bones.begin(), source.bones.end(),
                    [](const ogf::BoneInfo& b) { return b.bindPosition.has_value(); });
    return use != ogf::Use::kSmd && !source.bones.empty() && !bindPoses;
}

}  // namespace

ConverterModel ToConverterModel(const ogf::Model& source, std::string_view fileStem,
                                std::string_view fileName, ogf::Use use,
                                std::vector<ogf::Warning>& warnings) {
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
                              std::to_string(ogf::chunk::kBoneNames) + ")",
                          {ogf::chunk::kBoneNames}, ogf::Fault::kMissing);
    }
    // Throws when the output needs a part that is damaged or missing.
    std::vector<ogf::Warning> found = ogf::WarningsFor(source, use, fileName);
    const bool skeleton = !LeavesSkeletonOut(source, use);
    model.SkeletonLeftOut = !skeleton;
    model.FileSkeleton = skeleton && !source.bones.empty();
    model.MotionRefs = source.motionRefs;
    if (skeleton) {
        for (std::size_t i = 0; i < source.bones.size(); ++i) {
            const ogf::BoneInfo& in = source.bones[i];
            Bone b;
            b.Name = in.name;
            // The first bone is the root whatever its parent field says.
            if (i > 0) b.ParentName = in.parent;
            b.ParentIndex = in.parentIndex;
            b.BindRotation = in.bindRotation.value_or(ogf::Vec3{});
            b.BindPosition = in.bindPosition.value_or(ogf::Vec3{});
            model.Bones.push_back(std::move(b));
        }
    }
    // A model without a skeleton (or with a bone-name chunk of no bones) is one rigid part: one
    // bone at the origin named after the file, which every vertex (bone index 0) hangs on.
    if (model.Bones.empty()) {
        Bone only;
        only.Name = fileStem;
        model.Bones.push_back(std::move(only));
    }
    // SMD takes children by identifier (SmdChildren.h), the other outputs in file order.
    const std::vector<const ogf::Visual*> written =
        use == ogf::Use::kSmd ? SmdMeshes(source, fileName, found) : meshes;
    for (const ogf::Visual* v : written) model.Meshes.push_back(ToMesh(*v));
    // As a motion chunk's own sub-chunks, an empty motion chunk counts as missing. OBJ holds no
    // motions, and a skeleton left out takes its motions with it.
    if (source.motions && !source.motions->empty() && skeleton && use != ogf::Use::kObj) {
        const auto versionWord = source.root.header.formatVersion == ogf::kFormatVersion3
                                     ? ogf::ParamsVersionWord::kAbsent
                                     : ogf::ParamsVersionWord::kPresent;
        // The converter writes no motion parameters, so it does not read them.
        ogf::MotionSet set = ogf::ReadMotions(*source.motions, std::nullopt, model.Bones.size(),
                                              std::string(fileName), versionWord);
        if (set.damage) {
            // A damaged motion goes through the policy like any damaged part: an output that
            // writes the motions writes nothing from a damaged file.
            if (auto w = ogf::Decide({ogf::Part::kMotions,
                                      {ogf::chunk::kMotions},
                                      ogf::Fault::kTruncated,
                                      *set.damage},
                                     use)) {
                found.push_back(std::move(*w));
            }
        }
        model.Motions = std::move(set.motions);
    }
    warnings.insert(warnings.end(), found.begin(), found.end());
    return model;
}

ConverterModel ReadModel(ogf::Bytes file, const std::string& fileName, ogf::Use use,
                         std::vector<ogf::Warning>& warnings) {
    const ogf::Model source = ogf::ReadModel(file, fileName);
    return ToConverterModel(source, std::filesystem::path(fileName).stem().string(), fileName, use,
                            warnings);
}

ConverterModel ReadModel(ogf::Bytes file, const std::string& fileName,
                         std::vector<ogf::Warning>* warnings) {
    std::vector<ogf::Warning> found;
    ConverterModel model = ReadModel(file, fileName, ogf::Use::kSmd, found);
    if (warnings != nullptr) *warnings = std::move(found);
    return model;
}

}  // namespace rigbridge
