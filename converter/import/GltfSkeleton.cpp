/*
 * Builds the Skeleton. ReadSkeleton gathers the joint nodes of every skin, each with a bind pose
 * inverted from its inverse bind matrix, and orders them by the tree's allOrder so each bone
 * follows the nearest joint above it. It may add a root bone at the front. It then fills unique
 * names, parent links, bind transforms in both spaces, and per-node maps to a node's own bone and
 * to its carrying bone. A model without skins gets only the per-node maps, all set to -1.
 */
#include "converter/import/GltfSkeleton.h"

#include <set>

#include "converter/import/GltfAccessors.h"
#include "converter/import/GltfError.h"

namespace rigbridge::gltfin {

namespace {

// Names as the document gives them, each one once: a repeated or empty name gets a number.
std::vector<std::string> UniqueNames(const tinygltf::Model& model, const std::vector<int>& nodes) {
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const int n : nodes) {
        // Node -1 is the added root, so a joint also named "root" later becomes "root_2".
        std::string base = n < 0 ? "root" : model.nodes[static_cast<std::size_t>(n)].name;
        // A NUL would end the name in the file.
        base = base.substr(0, base.find('\0'));
        if (base.empty()) base = "bone";
        std::string name = base;
        // Numbering starts at 2: two joints named "arm" become "arm" and "arm_2".
        for (int k = 2; taken.contains(name); ++k) name = base + "_" + std::to_string(k);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

}  // namespace

Skeleton ReadSkeleton(const tinygltf::Model& model, const NodeTree& tree, const std::string& name) {
    const std::size_t nodeCount = model.nodes.size();
    Skeleton s;
    s.boneOfNode.assign(nodeCount, -1);
    s.carrierOfNode.assign(nodeCount, -1);
    if (model.skins.empty()) return s;

    // Each joint's bind pose: that of the first skin that names it.
    std::vector<char> isJoint(nodeCount, 0);
    std::vector<Matrix> bind(nodeCount, Identity());
    for (std::size_t k = 0; k < model.skins.size(); ++k) {
        const tinygltf::Skin& skin = model.skins[k];
        const std::string where = name + ": skin " + std::to_string(k);
        AccessorValues inverse;
        // A skin without inverse bind matrices leaves its joints' bind pose at the identity.
        if (skin.inverseBindMatrices >= 0) {
            inverse = ReadFloats(model, skin.inverseBindMatrices, {TINYGLTF_TYPE_MAT4},
                                 where + ", inverse bind matrices");
            // Extra matrices are allowed; fewer than the joints throws.
            if (inverse.count < skin.joints.size()) {
                throw GltfError(where + ": " + std::to_string(inverse.count) +
                                " inverse bind matrices for " + std::to_string(skin.joints.size()) +
                                " joints");
            }
        }
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const int node = skin.joints[j];
            if (node < 0 || static_cast<std::size_t>(node) >= nodeCount) {
                throw GltfError(where + ": joint " + std::to_string(j) + " is node " +
                                std::to_string(node) + ", which does not exist");
            }
            const auto u = static_cast<std::size_t>(node);
            // A joint shared by skins keeps the first skin's bind pose. Since isJoint is set
            // before the count check below, a first skin without matrices leaves it at the
            // identity.
            if (isJoint[u]) continue;
            isJoint[u] = 1;
            if (inverse.count == 0) continue;
            Matrix m;
            // The 16 floats are copied in their stored order, which matches Matrix's column-major
            // layout.
            for (std::size_t e = 0; e < 16; ++e) m[e] = inverse.Element(j)[e];
            // Inverting the inverse bind matrix gives the joint's world matrix at the bind pose.
            const std::optional<Matrix> world = InverseAffine(m);
            if (!world) {
                throw GltfError(where + ": inverse bind matrix " + std::to_string(j) +
                                " has no inverse");
            }
            bind[u] = *world;
        }
    }
    // Bones in the order of the node tree, so that each follows the joint above it.
    std::vector<int> order;
    std::vector<int> parentJoint(nodeCount, -1);
    for (const int n : tree.allOrder) {
        const auto u = static_cast<std::size_t>(n);
        const int p = tree.parent[u];
        // A node's nearest joint above is its parent if that parent is a joint, else its parent's
        // own entry. allOrder fills the parent's entry before the child's.
        const int above = p < 0 ? -1
                                : (isJoint[static_cast<std::size_t>(p)]
                                       ? p
                                       : parentJoint[static_cast<std::size_t>(p)]);
        parentJoint[u] = above;
        if (isJoint[u]) order.push_back(n);
    }
    std::size_t roots = 0;
    for (const int n : order) roots += parentJoint[static_cast<std::size_t>(n)] < 0;
    // An added root is used only when two or more joints have no joint above them; it takes index
    // 0 with node -1.
    const bool addedRoot = roots > 1;
    if (addedRoot) order.insert(order.begin(), -1);
    const std::vector<std::string> names = UniqueNames(model, order);
    for (std::size_t b = 0; b < order.size(); ++b) {
        // boneOfNode is filled for every bone first so the parent lookups below resolve. Parents
        // come earlier in `order`, so a parent's index is always below its child's.
        if (order[b] >= 0) s.boneOfNode[static_cast<std::size_t>(order[b])] = static_cast<int>(b);
    }
    for (std::size_t b = 0; b < order.size(); ++b) {
        const int n = order[b];
        int parent = -1;
        if (n >= 0) {
            const int joint = parentJoint[static_cast<std::size_t>(n)];
            parent =
                joint >= 0 ? s.boneOfNode[static_cast<std::size_t>(joint)] : (addedRoot ? 0 : -1);
        }
        s.node.push_back(n);
        s.parent.push_back(parent);
        s.bindWorld.push_back(n < 0 ? Rigid{} : RigidPart(bind[static_cast<std::size_t>(n)]));
        ogf::FormBone bone;
        bone.name = names[b];
        if (parent >= 0) bone.parent = names[static_cast<std::size_t>(parent)];
        // The root's local bind pose is its world pose; any other bone's is relative to its
        // parent's bind pose.
        const Rigid local =
            parent < 0 ? s.bindWorld[b]
                       : Relative(s.bindWorld[static_cast<std::size_t>(parent)], s.bindWorld[b]);
        bone.bindRotation = BindAngles(ModelRotation(local.rotation));
        bone.bindPosition = ModelTranslation(local.translation);
        s.bones.push_back(std::move(bone));
    }
    // Walking down allOrder, a node without a bone inherits its parent's carrier. Nodes above
    // every joint get -1.
    for (const int n : tree.allOrder) {
        const auto u = static_cast<std::size_t>(n);
        const int p = tree.parent[u];
        s.carrierOfNode[u] = s.boneOfNode[u] >= 0 ? s.boneOfNode[u]
                             : p >= 0             ? s.carrierOfNode[static_cast<std::size_t>(p)]
                                                  : -1;
    }
    return s;
}

}  // namespace rigbridge::gltfin
