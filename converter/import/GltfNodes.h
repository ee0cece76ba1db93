#pragma once

// The node tree of a glTF document: each node's parent (a node that is its own ancestor, or the
// child of two parents, is refused), its local transform as stored, the nodes of the scene shown,
// parents before children, and their world matrices.

#include <array>
#include <string>
#include <vector>

#include "converter/export/TinyGltf.h"
#include "converter/import/GltfTransforms.h"

namespace rigbridge::gltfin {

struct NodeTransform {
    std::array<double, 3> translation{0, 0, 0};
    std::array<double, 4> rotation{0, 0, 0, 1};
    std::array<double, 3> scale{1, 1, 1};
    bool hasMatrix = false;  // the node gives a matrix instead of the three parts
    Matrix matrix = Identity();
    Matrix Local() const { return hasMatrix ? matrix : FromTrs(translation, rotation, scale); }
};

struct NodeTree {
    std::vector<int> parent;  // -1 for a root
    std::vector<NodeTransform> local;
    std::vector<int> sceneOrder;  // the shown scene's nodes, each after its parent
    std::vector<int> allOrder;    // every node, each after its parent
    std::vector<Matrix> world;    // of every node, at the transforms as stored
};

// Throws GltfError (naming `name`) for a child index out of range, a node with two parents, a
// cycle, a transform of the wrong size or not finite, or a scene that names a missing node.
NodeTree ReadNodeTree(const tinygltf::Model& model, const std::string& name);

// World matrices of the nodes of `order` from local matrices (nodes outside `order` keep theirs).
void WorldMatrices(const NodeTree& tree, const std::vector<Matrix>& local,
                   const std::vector<int>& order, std::vector<Matrix>& world);

}  // namespace rigbridge::gltfin
