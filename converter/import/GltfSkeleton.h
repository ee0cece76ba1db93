#pragma once

// The skeleton of a glTF document: the joints of its skins become bones, parents before
// children, each bone's parent the nearest joint above it. Names are the nodes' names, made
// unique; the bind pose comes from the inverse bind matrices. When several joints have no joint
// above them, a bone "root" at the origin is added above them, as a model has one root.

#include <string>
#include <vector>

#include "converter/export/TinyGltf.h"
#include "converter/import/GltfNodes.h"
#include "ogf/ModelForm.h"

namespace rigbridge::gltfin {

struct Skeleton {
    std::vector<ogf::FormBone> bones;  // empty: no skin
    std::vector<int> node;             // each bone's node; -1 for an added root
    std::vector<int> parent;           // each bone's parent bone; -1 for the root
    std::vector<Rigid> bindWorld;      // each bone at the bind pose, in the document's space
    std::vector<int> boneOfNode;       // per node: its bone, or -1
    // Per node: the bone of the nearest joint at or above it, or -1 (meshes that are no skin
    // follow that bone).
    std::vector<int> carrierOfNode;
};

// Throws GltfError for a joint index out of range, inverse bind matrices that are not MAT4
// floats, too few, not finite or without an inverse.
Skeleton ReadSkeleton(const tinygltf::Model& model, const NodeTree& tree, const std::string& name);

}  // namespace rigbridge::gltfin
