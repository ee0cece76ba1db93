#pragma once

// The meshes of the scene shown as the model's meshes: one per triangle primitive (triangles,
// strips and fans; points and lines are left out), split where a mesh would pass 65,535 vertices,
// in the model's space (Z mirrored, windings reversed to match). A skinned primitive keeps its
// positions (they are at the bind pose) and its largest four weights; any other primitive is
// placed by its node's world matrix and, in a model with bones, follows the nearest joint above it.

#include <set>
#include <string>
#include <vector>

#include "converter/export/TinyGltf.h"
#include "converter/import/GltfNodes.h"
#include "converter/import/GltfSkeleton.h"
#include "ogf/ModelForm.h"

namespace rigbridge::gltfin {

struct MeshOptions {
    std::string textureFolder;  // put before every texture name ("act\\")
    std::string shader = "models\\model";
};

// What was left out, one line per kind.
using Warnings = std::set<std::string>;

// Throws GltfError for a mesh that cannot be read: a missing POSITION, an index outside its
// vertices, values that are not finite numbers, a joint outside its skin.
std::vector<ogf::FormMesh> ReadMeshes(const tinygltf::Model& model, const NodeTree& tree,
                                      const Skeleton& skeleton, const MeshOptions& options,
                                      const std::string& name, Warnings& warnings);

// The texture name a material gives: its base colour image's file name without folder and
// extension (for an embedded image, its name), below the texture folder.
std::string TextureName(const tinygltf::Model& model, int material, const std::string& folder);

}  // namespace rigbridge::gltfin
