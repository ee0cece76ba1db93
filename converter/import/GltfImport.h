#pragma once

// A glTF document as the model form the OGF writer takes: the scene's meshes, the skins' joints as
// bones and the animations as motions (GltfMeshes.h, GltfSkeleton.h, GltfMotions.h). Morph
// targets, cameras and lights have no place in the model: each kind found is named once among the
// warnings.

#include <filesystem>
#include <string>
#include <vector>

#include "converter/export/TinyGltf.h"
#include "converter/import/GltfMeshes.h"
#include "ogf/ModelForm.h"

namespace rigbridge::gltfin {

struct ImportResult {
    ogf::ModelForm form;
    std::vector<std::string> warnings;  // one line each, without a program prefix
};

// Throws GltfError (one line naming the file and the fault) for a document that cannot become a
// model.
ImportResult ImportGltf(const tinygltf::Model& model, const std::string& name,
                        const MeshOptions& options);

// The skeleton and motions alone, for a motion file: the bones and their tracks (no meshes needed).
struct MotionImport {
    std::vector<ogf::FormBone> bones;
    std::vector<ogf::FormMotion> motions;
};
MotionImport ImportGltfMotions(const tinygltf::Model& model, const std::string& name);

}  // namespace rigbridge::gltfin
