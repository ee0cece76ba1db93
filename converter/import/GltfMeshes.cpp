/*
 * Builds the model's meshes from the triangle primitives of nodes, taken in the tree's scene
 * order. ReadMeshes checks each node's mesh and skin. ReadPrimitive turns one primitive into
 * vertices in the model's space (Z mirrored, winding turned to match) with normals, texture
 * coordinates and up to four bone links. TextureName picks a texture name from the primitive's
 * material, and Split cuts the result into meshes small enough for 16-bit indices. Vertices
 * without a usable skin ride rigidly on the bone that carries their node, while skinned vertices
 * keep the accessor's positions and take bones from the skin's joints.
 */
#include "converter/import/GltfMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "converter/import/GltfAccessors.h"
#include "converter/import/GltfError.h"

namespace rigbridge::gltfin {

namespace {

// Caps one mesh at this many vertices, so every index Split stores (at most 65534) fits the 16-bit
// value it is cast to.
constexpr std::size_t kMaxMeshVertices = 65535;

// One primitive's vertices in the model's space and its triangles (model winding).
struct Primitive {
    // One entry per POSITION element; each group of three values in triangles points into this
    // list.
    std::vector<ogf::FormVertex> vertices;
    std::vector<std::uint32_t> triangles;  // three each
    // Filled by ReadMeshes after ReadPrimitive returns; Split copies it onto every mesh it makes.
    std::string texture;
};

// Keeps the last path part without its extension and cuts at any NUL. "tex/skin.diffuse.png" gives
// "skin.diffuse", while ".png" stays whole because a leading dot is not taken as an extension.
std::string Stem(std::string path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) path = path.substr(slash + 1);
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > 0) path = path.substr(0, dot);
    return path.substr(0, path.find('\0'));
}

// The triangles of a primitive's index list by its mode, in the document's winding.
std::vector<std::uint32_t> Triangles(int mode, const std::vector<std::uint32_t>& idx) {
    std::vector<std::uint32_t> t;
    const std::size_t n = idx.size();
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        // A list whose length is not a multiple of three loses its last one or two indices, so
        // eight indices give two triangles.
        t.assign(idx.begin(), idx.begin() + static_cast<std::ptrdiff_t>(n / 3 * 3));
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        // Indices 0 1 2 3 give (0,1,2) and then (2,1,3), so both faces point the same way.
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Every second triangle of a strip turns the other way.
            if (i % 2 == 0)
                t.insert(t.end(), {idx[i], idx[i + 1], idx[i + 2]});
            else
                t.insert(t.end(), {idx[i + 1], idx[i], idx[i + 2]});
        }
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // Every triangle ends at the first index, so 0 1 2 3 gives (1,2,0) and (2,3,0).
        for (std::size_t i = 1; i + 1 < n; ++i) t.insert(t.end(), {idx[i], idx[i + 1], idx[0]});
    }
    // Any other mode gives an empty list; ReadMeshes skips such primitives before calling.
    return t;
}

// Normals from the triangles (area-weighted) for a primitive that gives none.
void MakeNormals(Primitive& p) {
    // Sums per vertex in double. A cross product's length is twice its triangle's area, so larger
    // faces weigh more with no extra factor.
    std::vector<std::array<double, 3>> sum(p.vertices.size(), {0, 0, 0});
    for (std::size_t t = 0; t + 2 < p.triangles.size(); t += 3) {
        const ogf::Vec3 a = p.vertices[p.triangles[t]].position;
        const ogf::Vec3 b = p.vertices[p.triangles[t + 1]].position;
        const ogf::Vec3 c = p.vertices[p.triangles[t + 2]].position;
        const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z},
                     v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        // In the model's winding the face's normal is (b - a) x (c - a), as in real files.
        const std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                         u[0] * v[1] - u[1] * v[0]};
        for (std::size_t k = 0; k < 3; ++k) {
            for (std::size_t c2 = 0; c2 < 3; ++c2) sum[p.triangles[t + k]][c2] += n[c2];
        }
    }
    for (std::size_t i = 0; i < p.vertices.size(); ++i) {
        const auto& s = sum[i];
        const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        // A vertex in no triangle, or whose face normals cancel or overflow, keeps the (0, 1, 0)
        // set by ReadPrimitive.
        if (len > 1e-30 && std::isfinite(len)) {
            p.vertices[i].normal = {static_cast<float>(s[0] / len), static_cast<float>(s[1] / len),
                                    static_cast<float>(s[2] / len)};
        }
    }
}

// The links of one vertex: the largest four of its joints' weights in their order (a joint named
// twice counts once), scaled to sum to 1. Returns whether more than four had weight.
bool Links(const std::uint32_t* joints, const float* weights, std::size_t count,
           const std::vector<int>& jointBone, ogf::FormVertex& v) {
    // At most two sets of four reach here, so eight slots hold every distinct bone. Slots are
    // keyed by bone, so two joints that map to one bone share a slot and their weights add.
    std::array<std::pair<float, std::uint16_t>, 8> links{};
    std::size_t used = 0;
    for (std::size_t k = 0; k < count && k < links.size(); ++k) {
        const float w = weights[k];
        // Weights that are not positive are skipped, so a joint reset to 0 for being out of range
        // never counts.
        if (!(w > 0)) continue;
        const auto bone = static_cast<std::uint16_t>(jointBone[joints[k]]);
        std::size_t slot = 0;
        while (slot < used && links[slot].second != bone) ++slot;
        if (slot == used) links[used++] = {0.0f, bone};
        links[slot].first += w;
    }
    // The smallest go until four are left; the rest keep their order (the first link is the
    // vertex's main bone).
    const bool more = used > 4;
    // Example: five bones weighted .3, .1, .2, .25, .15 lose the .1. Among equal weights, the
    // earliest is dropped.
    while (used > 4) {
        std::size_t smallest = 0;
        for (std::size_t k = 1; k < used; ++k) {
            if (links[k].first < links[smallest].first) smallest = k;
        }
        for (std::size_t k = smallest; k + 1 < used; ++k) links[k] = links[k + 1];
        --used;
    }
    double sum = 0;
    for (std::size_t k = 0; k < used; ++k) sum += links[k].first;
    v.bones = {};
    // A vertex with no positive weight is tied wholly to bone 0, replacing the carrier bone
    // ReadPrimitive stored.
    v.weights = {1, 0, 0, 0};
    if (used == 0 || !(sum > 0)) return more;
    for (std::size_t k = 0; k < used; ++k) {
        v.bones[k] = links[k].second;
        // In the example, the four left sum to .9 and become about .333, .222, .278 and .167,
        // still in first-seen order.
        v.weights[k] = static_cast<float>(links[k].first / sum);
    }
    return more;
}

Primitive ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim,
                        const tinygltf::Node& node, const Matrix& world, int carrier,
                        const Skeleton& skeleton, const std::string& where, Warnings& warnings) {
    Primitive out;
    const auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end()) throw GltfError(where + ": no POSITION");
    const AccessorValues pos =
        ReadFloats(model, position->second, {TINYGLTF_TYPE_VEC3}, where + ", POSITION");
    // POSITION fixes the vertex count; any other per-vertex attribute must match it or the
    // primitive is refused.
    const std::size_t count = pos.count;
    auto attribute = [&](const char* key, int type) -> std::optional<AccessorValues> {
        const auto it = prim.attributes.find(key);
        if (it == prim.attributes.end()) return std::nullopt;
        AccessorValues a = ReadFloats(model, it->second, {type}, where + ", " + key);
        if (a.count != count) {
            throw GltfError(where + ", " + key + ": " + std::to_string(a.count) + " values for " +
                            std::to_string(count) + " vertices");
        }
        return a;
    };
    const std::optional<AccessorValues> normals = attribute("NORMAL", TINYGLTF_TYPE_VEC3);
    const std::optional<AccessorValues> uvs = attribute("TEXCOORD_0", TINYGLTF_TYPE_VEC2);
    // Skinning needs a skin on the node, both first-set attributes and at least one bone. Without
    // all of these, the primitive is placed as a rigid one.
    const bool skinned = node.skin >= 0 && prim.attributes.contains("JOINTS_0") &&
                         prim.attributes.contains("WEIGHTS_0") && !skeleton.bones.empty();
    if (!prim.targets.empty()) warnings.insert("morph targets left out");

    // Not skinned: placed by the node's world matrix (normals by its inverse transpose).
    const std::optional<Matrix> inverse = InverseAffine(world);
    // A negative determinant means the node's matrix mirrors, which decides the winding below.
    const bool mirrors = Determinant3(world) < 0;
    out.vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        ogf::FormVertex& v = out.vertices[i];
        const float* p = pos.Element(i);
        ogf::Vec3 at{p[0], p[1], p[2]};
        ogf::Vec3 n{0, 1, 0};
        // Without NORMAL, the placeholder (0, 1, 0) stands until MakeNormals replaces it.
        if (normals) n = {normals->Element(i)[0], normals->Element(i)[1], normals->Element(i)[2]};
        if (!skinned) {
            at = TransformPoint(world, at);
            if (normals && inverse) {
                const Matrix& m = *inverse;  // (m^-1)^T n: rows of the inverse's columns
                const double x = m[0] * n.x + m[1] * n.y + m[2] * n.z;
                const double y = m[4] * n.x + m[5] * n.y + m[6] * n.z;
                const double z = m[8] * n.x + m[9] * n.y + m[10] * n.z;
                // Renormalised because the inverse transpose keeps direction but not length under
                // scaling; a zero-length result leaves the normal as read.
                const double len = std::sqrt(x * x + y * y + z * z);
                if (len > 1e-30)
                    n = {static_cast<float>(x / len), static_cast<float>(y / len),
                         static_cast<float>(z / len)};
            }
            // The accessor values were checked as finite, but the matrix product can still
            // overflow, so the placed position is checked again.
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) {
                throw GltfError(where + ": vertex " + std::to_string(i) +
                                " is not a finite number once placed by its node");
            }
        }
        // Negating Z moves from the document's space to the model's and turns every face, which
        // the winding step below accounts for.
        v.position = {at.x, at.y, -at.z};
        v.normal = {n.x, n.y, -n.z};
        if (uvs) {
            v.u = uvs->Element(i)[0];
            v.v = uvs->Element(i)[1];
        }
        // Rigid vertices follow the bone carrying their node, or bone 0 when the carrier is
        // negative. For skinned vertices, Links overwrites this.
        v.bones = {static_cast<std::uint16_t>(std::max(carrier, 0)), 0, 0, 0};
    }
    if (skinned) {
        const tinygltf::Skin& skin = model.skins.at(static_cast<std::size_t>(node.skin));
        std::vector<int> jointBone;
        // A joint's position in the skin becomes a bone index, so the joint numbers stored on
        // vertices index jointBone.
        for (const int j : skin.joints)
            jointBone.push_back(skeleton.boneOfNode[static_cast<std::size_t>(j)]);
        std::vector<std::vector<std::uint32_t>> jointSets;
        std::vector<AccessorValues> weightSets;
        // Reads JOINTS_0/WEIGHTS_0 and, when both exist, JOINTS_1/WEIGHTS_1. The first missing
        // pair ends the sets, so a lone JOINTS_1 is ignored.
        for (int set = 0; set < 2; ++set) {
            const std::string js = "JOINTS_" + std::to_string(set),
                              ws = "WEIGHTS_" + std::to_string(set);
            const auto j = prim.attributes.find(js);
            const auto w = prim.attributes.find(ws);
            if (j == prim.attributes.end() || w == prim.attributes.end()) break;
            jointSets.push_back(
                ReadIntegers(model, j->second, {TINYGLTF_TYPE_VEC4}, where + ", " + js));
            weightSets.push_back(
                ReadFloats(model, w->second, {TINYGLTF_TYPE_VEC4}, where + ", " + ws));
            // Both must give four values per vertex, so that entry k of the joints lines up with
            // entry k of the weights.
            if (jointSets.back().size() != 4 * count || weightSets.back().count != count) {
                throw GltfError(where + ", " + js + ": not one set per vertex");
            }
            for (std::size_t k = 0; k < jointSets.back().size(); ++k) {
                // An out-of-range joint is an error only if it carries weight. Otherwise it is
                // reset to 0, so the jointBone lookup in Links stays in range.
                if (jointSets.back()[k] >= jointBone.size() && weightSets.back().values[k] > 0) {
                    throw GltfError(where + ", " + js + ": vertex " + std::to_string(k / 4) +
                                    " names joint " + std::to_string(jointSets.back()[k]) +
                                    " of a skin with " + std::to_string(jointBone.size()));
                }
                if (jointSets.back()[k] >= jointBone.size()) jointSets.back()[k] = 0;
            }
        }
        // A positive weight on a jointless skin has already thrown above, naming its vertex; this
        // refuses an empty skin even when every weight is zero.
        if (jointBone.empty()) throw GltfError(where + ": its skin has no joints");
        std::size_t over = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t joints[8];
            float weights[8];
            std::size_t n = 0;
            for (std::size_t s = 0; s < jointSets.size(); ++s) {
                for (std::size_t k = 0; k < 4; ++k, ++n) {
                    joints[n] = jointSets[s][4 * i + k];
                    weights[n] = weightSets[s].values[4 * i + k];
                }
            }
            // Links reports whether the vertex had more than four weights; the count only decides
            // the single warning below.
            over += Links(joints, weights, n, jointBone, out.vertices[i]);
        }
        if (over > 0) {
            warnings.insert("vertices with more than four weights kept their largest four");
        }
    }
    std::vector<std::uint32_t> indices;
    if (prim.indices >= 0) {
        indices = ReadIntegers(model, prim.indices, {TINYGLTF_TYPE_SCALAR}, where + ", indices");
        for (std::size_t k = 0; k < indices.size(); ++k) {
            // Checked here because Triangles and Split index the vertex list directly with these
            // values.
            if (indices[k] >= count) {
                throw GltfError(where + ": index " + std::to_string(k) + " is " +
                                std::to_string(indices[k]) + ", outside its " +
                                std::to_string(count) + " vertices");
            }
        }
    } else {
        // Without an index accessor, vertices are taken in order as consecutive corners.
        indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
    }
    out.triangles = Triangles(prim.mode, indices);
    // Mirroring Z turns every face; a node that mirrors turns them once more.
    if (!mirrors || skinned) {
        // Example: an unmirrored node has each triangle flipped once to undo the Z mirror. A node
        // scaled by -1 on X also mirrors, the two cancel, and the order is kept. Skinned
        // primitives ignore the node's matrix, so only the Z mirror counts for them.
        for (std::size_t t = 0; t + 2 < out.triangles.size(); t += 3) {
            std::swap(out.triangles[t + 1], out.triangles[t + 2]);
        }
    }
    // Made after positions are in model space and the winding is final, so the normals face the
    // model's way.
    if (!normals) MakeNormals(out);
    return out;
}

// Appends the primitive as meshes of at most kMaxMeshVertices vertices each.
void Split(const Primitive& p, const MeshOptions& options, std::vector<ogf::FormMesh>& meshes) {
    // newIndex maps a primitive vertex to its place in the current mesh, and stamp says which part
    // it was last copied into. Parts count from 1, so a zero stamp means not yet copied anywhere.
    std::vector<std::uint32_t> newIndex(p.vertices.size(), 0);
    std::vector<std::uint32_t> stamp(p.vertices.size(), 0);
    std::uint32_t part = 0;
    ogf::FormMesh* mesh = nullptr;
    for (std::size_t t = 0; t + 2 < p.triangles.size(); t += 3) {
        // Counts the corners the current mesh still lacks; vertices it already holds cost nothing.
        std::size_t fresh = 0;
        if (mesh) {
            for (std::size_t k = 0; k < 3; ++k) fresh += stamp[p.triangles[t + k]] != part;
        }
        // Example: a mesh holding 65534 vertices cannot take a triangle with two new corners
        // (65536), so a new mesh starts. The triangle's corners are copied into it afresh, and
        // vertices along the cut appear in both meshes.
        if (!mesh || mesh->vertices.size() + fresh > kMaxMeshVertices) {
            ++part;
            meshes.emplace_back();
            // Taken after emplace_back, so the pointer always refers to the newest element even if
            // the vector's storage moved.
            mesh = &meshes.back();
            mesh->texture = p.texture;
            mesh->shader = options.shader;
            mesh->vertices.reserve(std::min(p.vertices.size(), kMaxMeshVertices));
            mesh->indices.reserve(std::min(p.triangles.size(), 6 * kMaxMeshVertices));
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t old = p.triangles[t + k];
            if (stamp[old] != part) {
                stamp[old] = part;
                newIndex[old] = static_cast<std::uint32_t>(mesh->vertices.size());
                mesh->vertices.push_back(p.vertices[old]);
            }
            // newIndex is below kMaxMeshVertices here, so the cast keeps every bit.
            mesh->indices.push_back(static_cast<std::uint16_t>(newIndex[old]));
        }
    }
}

}  // namespace

// Prefers the stem of the base colour image's URI, then the image's name, then the material's
// name, then "default". Data URIs give no name because they hold the image itself, and indices out
// of range fall through to the next choice. The folder is prepended as text, with no separator
// added.
std::string TextureName(const tinygltf::Model& model, int material, const std::string& folder) {
    std::string name;
    if (material >= 0 && static_cast<std::size_t>(material) < model.materials.size()) {
        const tinygltf::Material& m = model.materials[static_cast<std::size_t>(material)];
        const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0 && static_cast<std::size_t>(texture) < model.textures.size()) {
            const int source = model.textures[static_cast<std::size_t>(texture)].source;
            if (source >= 0 && static_cast<std::size_t>(source) < model.images.size()) {
                const tinygltf::Image& image = model.images[static_cast<std::size_t>(source)];
                if (!image.uri.empty() && image.uri.rfind("data:", 0) != 0) name = Stem(image.uri);
                if (name.empty()) name = Stem(image.name);
            }
        }
        if (name.empty()) name = Stem(m.name);
    }
    if (name.empty()) name = "default";
    return folder + name;
}

// Meshes come out in scene order, with each primitive's pieces together.
std::vector<ogf::FormMesh> ReadMeshes(const tinygltf::Model& model, const NodeTree& tree,
                                      const Skeleton& skeleton, const MeshOptions& options,
                                      const std::string& name, Warnings& warnings) {
    std::vector<ogf::FormMesh> meshes;
    for (const int n : tree.sceneOrder) {
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(n)];
        // Cameras are dropped; NoteLeftOut may report the same warning.
        if (node.camera >= 0) warnings.insert("cameras left out");
        if (node.mesh < 0) continue;
        // The node's mesh and skin indices are checked here, before anything reads through them.
        if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
            throw GltfError(name + ": node " + std::to_string(n) + ": mesh " +
                            std::to_string(node.mesh) + " does not exist");
        }
        if (node.skin >= 0 && static_cast<std::size_t>(node.skin) >= model.skins.size()) {
            throw GltfError(name + ": node " + std::to_string(n) + ": skin " +
                            std::to_string(node.skin) + " does not exist");
        }
        const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
        for (std::size_t k = 0; k < mesh.primitives.size(); ++k) {
            const tinygltf::Primitive& prim = mesh.primitives[k];
            // Points and lines have no triangles, so they are skipped with a warning rather than
            // refused.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                prim.mode != TINYGLTF_MODE_TRIANGLE_FAN) {
                warnings.insert("points and lines left out");
                continue;
            }
            const std::string where =
                name + ": mesh " + std::to_string(node.mesh) + ", primitive " + std::to_string(k);
            // The world matrix and carrying bone are both indexed by node number, as sceneOrder
            // entries are.
            Primitive p = ReadPrimitive(model, prim, node, tree.world[static_cast<std::size_t>(n)],
                                        skeleton.carrierOfNode[static_cast<std::size_t>(n)],
                                        skeleton, where, warnings);
            p.texture = TextureName(model, prim.material, options.textureFolder);
            Split(p, options, meshes);
        }
    }
    // A scene with no triangle at all cannot become a model, so it is refused rather than written
    // empty.
    if (meshes.empty()) throw GltfError(name + ": no triangles in the scene");
    return meshes;
}

}  // namespace rigbridge::gltfin
