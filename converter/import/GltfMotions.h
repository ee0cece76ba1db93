#pragma once

// The animations of a glTF document as motions of its skeleton: each sampled at 30 frames per
// second from time 0 to its last key (linear, step and cubic spline keys as glTF defines them),
// every bone local to its parent bone as the model stores keys. Nodes between joints, and nodes
// above the skeleton, count with their animated transforms; scale is left out.

#include <string>
#include <vector>

#include "converter/export/TinyGltf.h"
#include "converter/import/GltfNodes.h"
#include "converter/import/GltfSkeleton.h"
#include "ogf/ModelForm.h"

namespace rigbridge::gltfin {

// Throws GltfError for a channel or sampler that does not exist, key times that are not finite
// or go back, outputs of the wrong count or type, or more frames than a motion holds.
std::vector<ogf::FormMotion> ReadMotions(const tinygltf::Model& model, const NodeTree& tree,
                                         const Skeleton& skeleton, const std::string& name);

}  // namespace rigbridge::gltfin
