/*
 * Builds the NodeTree from a tinygltf model. ReadNodeTree records each node's parent and checks
 * every child link, then copies each node's stored transform. It orders all nodes, and separately
 * the shown scene's nodes, depth-first from roots so that parents come first. It then computes
 * world matrices with WorldMatrices, which ReadMotions also calls each frame. Any broken link,
 * cycle or bad transform throws GltfError naming the document.
 */
#include "converter/import/GltfNodes.h"

#include <cmath>

#include "converter/import/GltfError.h"

namespace rigbridge::gltfin {

namespace {

// An empty list keeps the default in `to`. Any other size than N, or a number that is not finite,
// throws.
template <std::size_t N>
void Take(const std::vector<double>& from, std::array<double, N>& to, const std::string& what) {
    if (from.empty()) return;
    if (from.size() != N)
        throw GltfError(what + ": " + std::to_string(from.size()) + " numbers where " +
                        std::to_string(N) + " belong");
    for (std::size_t i = 0; i < N; ++i) {
        if (!std::isfinite(from[i])) throw GltfError(what + ": not a finite number");
        to[i] = from[i];
    }
}

// Appends the nodes below `root` (itself first) in depth-first order.
void Walk(const tinygltf::Model& model, int root, std::vector<char>& seen,
          std::vector<int>& order) {
    // An explicit stack is used, so a deep chain of nodes does not deepen the call stack.
    std::vector<int> stack{root};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        // A node already reached is skipped.
        if (seen[static_cast<std::size_t>(n)]) continue;
        seen[static_cast<std::size_t>(n)] = 1;
        order.push_back(n);
        const std::vector<int>& children = model.nodes[static_cast<std::size_t>(n)].children;
        // Children are pushed in reverse, so the first child is popped and walked first: for
        // children {A, B} the order is the node, A's subtree, then B's.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

NodeTree ReadNodeTree(const tinygltf::Model& model, const std::string& name) {
    const std::size_t n = model.nodes.size();
    NodeTree tree;
    tree.parent.assign(n, -1);
    tree.local.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const tinygltf::Node& node = model.nodes[i];
        const std::string where = name + ": node " + std::to_string(i);
        for (const int c : node.children) {
            if (c < 0 || static_cast<std::size_t>(c) >= n) {
                throw GltfError(where + ": child " + std::to_string(c) + " does not exist");
            }
            // Parents are set inside this loop, so a child listed twice, even under the same
            // parent, also throws here.
            if (tree.parent[static_cast<std::size_t>(c)] >= 0 || static_cast<std::size_t>(c) == i) {
                throw GltfError(where + ": node " + std::to_string(c) +
                                " has more than one parent, or is its own child");
            }
            tree.parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
        }
        NodeTransform& t = tree.local[i];
        Take(node.translation, t.translation, where + ", translation");
        Take(node.rotation, t.rotation, where + ", rotation");
        Take(node.scale, t.scale, where + ", scale");
        if (!node.matrix.empty()) {
            Take(node.matrix, t.matrix, where + ", matrix");
            t.hasMatrix = true;
        }
    }
    // Every node must reach a root by its parents: one that does not is in a cycle.
    std::vector<char> seen(n, 0);
    // A node in a cycle has a parent all the way round, so no walk from a root reaches it: nodes 1
    // and 2 as each other's child are never seen.
    for (std::size_t i = 0; i < n; ++i) {
        if (tree.parent[i] < 0) Walk(model, static_cast<int>(i), seen, tree.allOrder);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!seen[i]) throw GltfError(name + ": node " + std::to_string(i) + " is in a cycle");
    }
    // The scene shown: the default one, else the first, else every root.
    std::vector<int> roots;
    // A defaultScene of -1 falls back to scene 0. With no scenes at all, every root is shown.
    const int sceneIndex =
        model.defaultScene >= 0 ? model.defaultScene : (model.scenes.empty() ? -1 : 0);
    if (sceneIndex >= 0) {
        if (static_cast<std::size_t>(sceneIndex) >= model.scenes.size()) {
            throw GltfError(name + ": scene " + std::to_string(sceneIndex) + " does not exist");
        }
        for (const int r : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
            if (r < 0 || static_cast<std::size_t>(r) >= n) {
                throw GltfError(name + ": scene " + std::to_string(sceneIndex) + ": node " +
                                std::to_string(r) + " does not exist");
            }
            roots.push_back(r);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            if (tree.parent[i] < 0) roots.push_back(static_cast<int>(i));
        }
    }
    // seen is cleared so the scene walk starts fresh. A node listed twice, or also below another
    // listed node, still appears once.
    std::fill(seen.begin(), seen.end(), 0);
    // A scene's node that is another's child is still placed by its parents (the world matrices
    // are made for every node).
    for (const int r : roots) {
        Walk(model, r, seen, tree.sceneOrder);
    }
    std::vector<Matrix> local(n);
    for (std::size_t i = 0; i < n; ++i) local[i] = tree.local[i].Local();
    tree.world.assign(n, Identity());
    WorldMatrices(tree, local, tree.allOrder, tree.world);
    return tree;
}

// `order` must list each parent before its children, or a child would read its parent's old world
// matrix. A root's world is its local matrix.
void WorldMatrices(const NodeTree& tree, const std::vector<Matrix>& local,
                   const std::vector<int>& order, std::vector<Matrix>& world) {
    for (const int i : order) {
        const auto u = static_cast<std::size_t>(i);
        const int p = tree.parent[u];
        world[u] = p < 0 ? local[u] : Multiply(world[static_cast<std::size_t>(p)], local[u]);
    }
}

}  // namespace rigbridge::gltfin
