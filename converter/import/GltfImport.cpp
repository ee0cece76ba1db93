/*
 * Turns a loaded glTF document into the converter's model form, or into bones and motions alone
 * for a motion file. Both entry points read the node tree first and then the skeleton from it,
 * because meshes and motions are both read against those two. Warnings gathered along the way are
 * copied into the result in the order their container holds them.
 */
#include "converter/import/GltfImport.h"

#include <algorithm>

#include "converter/import/GltfError.h"
#include "converter/import/GltfMotions.h"
#include "converter/import/GltfNodes.h"
#include "converter/import/GltfSkeleton.h"

namespace rigbridge::gltfin {

namespace {

// Records content kinds that the model cannot hold. Lights count whether they appear as a document
// extension or only in the extensionsUsed list.
void NoteLeftOut(const tinygltf::Model& model, Warnings& warnings) {
    if (!model.cameras.empty()) warnings.insert("cameras left out");
    const auto& used = model.extensionsUsed;
    if (model.extensions.contains("KHR_lights_punctual") ||
        std::find(used.begin(), used.end(), "KHR_lights_punctual") != used.end()) {
        warnings.insert("lights left out");
    }
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& p : mesh.primitives) {
            if (!p.targets.empty()) warnings.insert("morph targets left out");
        }
    }
}

}  // namespace

ImportResult ImportGltf(const tinygltf::Model& model, const std::string& name,
                        const MeshOptions& options) {
    const NodeTree tree = ReadNodeTree(model, name);
    const Skeleton skeleton = ReadSkeleton(model, tree, name);
    Warnings warnings;
    NoteLeftOut(model, warnings);
    ImportResult result;
    result.form.meshes = ReadMeshes(model, tree, skeleton, options, name, warnings);
    result.form.bones = skeleton.bones;
    result.form.motions = ReadMotions(model, tree, skeleton, name);
    // With no skin there are no bones for animations to move, so the user is told why the
    // animations were dropped.
    if (skeleton.bones.empty() && !model.animations.empty()) {
        warnings.insert("animations left out: the document has no skin");
    }
    result.form.description.source = name;
    result.form.description.converter = "rigbridge";
    result.warnings.assign(warnings.begin(), warnings.end());
    return result;
}

MotionImport ImportGltfMotions(const tinygltf::Model& model, const std::string& name) {
    const NodeTree tree = ReadNodeTree(model, name);
    const Skeleton skeleton = ReadSkeleton(model, tree, name);
    // A motion file needs bones to move and at least one track. A document missing either throws
    // instead of returning an empty result.
    if (skeleton.bones.empty()) throw GltfError(name + ": no skin, so no bones to move");
    MotionImport out;
    out.bones = skeleton.bones;
    out.motions = ReadMotions(model, tree, skeleton, name);
    if (out.motions.empty()) throw GltfError(name + ": no animations");
    return out;
}

}  // namespace rigbridge::gltfin
