/*
 * Builds a model's glTF objects into a tinygltf::Model, with their data in one BufferBuilder.
 * AddMesh only reserves empty accessors and records their byte offsets in a MeshPlace. FillMesh
 * later writes vertices, skin links and triangles at those offsets and sets the position bounds,
 * so each place must go through AddMesh before FillMesh. Positions, normals and bone poses are
 * mirrored into the exported space, and each triangle's winding is reversed to match. AddSkeleton
 * and AddMaterials number what they append from 0, so bone i is node i and material k is glTF
 * material k only when those lists were empty before the call.
 */
#include "converter/export/GltfScene.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "converter/export/GltfMaths.h"
#include "converter/maths/Rotation.h"

namespace rigbridge::gltf {

namespace {

// tinygltf's codes for float and unsigned 16-bit components, and for vertex and index buffer
// targets.
constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUint16 = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kVertexTarget = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int kIndexTarget = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;

// The links of one vertex as four joints and weights: links to bones the model does not have are
// left out, links to one bone are added up, and the weights are scaled to sum to 1 (all on the
// first link's bone when none is left).
void SkinLinks(const ogf::Vertex& v, std::size_t boneCount, std::array<std::uint16_t, 4>& j,
               std::array<float, 4>& w) {
    // Unused slots stay at joint 0 with weight 0.
    j = {};
    w = {};
    std::size_t used = 0;
    // At most the first four links are read, whatever v.links says.
    for (std::uint32_t k = 0; k < v.links && k < 4; ++k) {
        const std::int32_t bone = v.bones[k];
        const float weight = v.weights[k];
        // Bones outside 0 .. boneCount-1 are dropped, and so are weights that are not above zero.
        // The negated test also drops NaN.
        if (bone < 0 || static_cast<std::size_t>(bone) >= boneCount || !(weight > 0)) continue;
        std::size_t slot = 0;
        while (slot < used && j[slot] != bone) ++slot;
        if (slot == used) j[used++] = static_cast<std::uint16_t>(bone);
        w[slot] += weight;
    }
    // Summed in double.
    double sum = 0;
    for (std::size_t k = 0; k < used; ++k) sum += w[k];
    // When nothing is kept, or the sum is zero or not finite, the whole weight goes to v.bone if
    // it is a valid bone, and to bone 0 otherwise.
    if (used == 0 || !(sum > 0) || !std::isfinite(sum)) {
        const bool valid = v.bone >= 0 && static_cast<std::size_t>(v.bone) < boneCount;
        j = {static_cast<std::uint16_t>(valid ? v.bone : 0), 0, 0, 0};
        w = {1, 0, 0, 0};
    } else {
        // Scales the weights to a sum of 1: weights {2, 2} become {0.5, 0.5}.
        for (std::size_t k = 0; k < used; ++k) w[k] = static_cast<float>(w[k] / sum);
    }
}

}  // namespace

// The mesh with its accessors, over room in the buffer that FillMesh fills.
MeshPlace AddMesh(tinygltf::Model& out, BufferBuilder& buffer, const ExportMesh& em) {
    const Mesh& mesh = *em.mesh;
    // Vertices are fixed-size records, so the count is the byte size over the record size. A
    // trailing partial record is not counted.
    const std::size_t count = mesh.Vertices.size() / mesh.Layout->recordSize;
    MeshPlace place{.mesh = &em};
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.material = static_cast<int>(em.material);
    // The positions accessor's index is kept so that FillMesh can set its min and max once the
    // mirrored positions are known.
    std::tie(place.positions, place.positionsAt) =
        buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC3, kVertexTarget);
    p.attributes["POSITION"] = place.positions;
    std::tie(p.attributes["NORMAL"], place.normalsAt) =
        buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC3, kVertexTarget);
    std::tie(p.attributes["TEXCOORD_0"], place.uvsAt) =
        buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC2, kVertexTarget);
    // Joints and weights are added only for skinned meshes. Otherwise their offsets stay 0, and
    // FillMesh checks the same flag before writing them.
    if (em.skinned) {
        std::tie(p.attributes["JOINTS_0"], place.jointsAt) =
            buffer.EmptyAccessor(count, kUint16, TINYGLTF_TYPE_VEC4, kVertexTarget);
        std::tie(p.attributes["WEIGHTS_0"], place.weightsAt) =
            buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC4, kVertexTarget);
    }
    // Three 16-bit indices per triangle.
    std::tie(p.indices, place.indicesAt) = buffer.EmptyAccessor(
        3 * std::size_t{mesh.TriangleCount}, kUint16, TINYGLTF_TYPE_SCALAR, kIndexTarget);
    tinygltf::Mesh m;
    m.name = em.name;
    m.primitives.push_back(std::move(p));
    out.meshes.push_back(std::move(m));
    // The index of the mesh just appended.
    place.index = static_cast<int>(out.meshes.size() - 1);
    return place;
}

// The mesh's attributes and triangles straight into their place in the buffer, in one pass.
void FillMesh(BufferBuilder& buffer, const MeshPlace& place, std::size_t boneCount) {
    const ExportMesh& em = *place.mesh;
    const Mesh& mesh = *em.mesh;
    const std::size_t count = mesh.Vertices.size() / mesh.Layout->recordSize;
    // AddMesh already reserved all the room, so the buffer's data pointer is taken once for the
    // whole pass.
    unsigned char* data = buffer.Data();
    std::array<float, 3> lo, hi;
    // The bounds start at plus and minus infinity so that the first vertex sets them.
    lo.fill(std::numeric_limits<float>::infinity());
    hi.fill(-std::numeric_limits<float>::infinity());
    for (std::size_t i = 0; i < count; ++i) {
        const ogf::Vertex v = mesh.Vertex(static_cast<std::uint32_t>(i));
        // The bounds are taken from the mirrored positions, which are the values actually stored.
        const ogf::Vec3 m = Mirrored(v.position);
        const std::array<float, 3> position = {m.x, m.y, m.z};
        for (std::size_t c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], position[c]);
            hi[c] = std::max(hi[c], position[c]);
        }
        // The attributes are tightly packed: 12 bytes per float VEC3, 8 per float VEC2, 8 per four
        // 16-bit joints and 16 per four float weights.
        std::memcpy(data + place.positionsAt + 12 * i, position.data(), 12);
        // The normal is made unit length before it is mirrored.
        const ogf::Vec3 n = Mirrored(UnitNormal(v.normal));
        const std::array<float, 3> normal = {n.x, n.y, n.z};
        std::memcpy(data + place.normalsAt + 12 * i, normal.data(), 12);
        const std::array<float, 2> uv = {v.u, v.v};
        std::memcpy(data + place.uvsAt + 8 * i, uv.data(), 8);
        if (em.skinned) {
            std::array<std::uint16_t, 4> joints;
            std::array<float, 4> weights;
            SkinLinks(v, boneCount, joints, weights);
            std::memcpy(data + place.jointsAt + 8 * i, joints.data(), 8);
            std::memcpy(data + place.weightsAt + 16 * i, weights.data(), 16);
        }
    }
    buffer.AccessorAt(place.positions).minValues.assign(lo.begin(), lo.end());
    buffer.AccessorAt(place.positions).maxValues.assign(hi.begin(), hi.end());
    // Each triangle (a, b, c), counted from mesh.FirstIndex, is written as (a, c, b). Mirroring
    // turns the faces inside out, and this swap reverses the winding back.
    for (std::size_t t = 0; t < mesh.TriangleCount; ++t) {
        const std::size_t first = mesh.FirstIndex + 3 * t;
        const std::array<std::uint16_t, 3> corners = {mesh.Index(first), mesh.Index(first + 2),
                                                      mesh.Index(first + 1)};
        std::memcpy(data + place.indicesAt + 6 * t, corners.data(), 6);
    }
}

// Adds one fully rough, non-metallic material per scene material, in order. A non-empty PNG gets
// its own buffer view, an image over that view and a texture over the image; each takes the index
// of the entry just appended.
void AddMaterials(tinygltf::Model& out, BufferBuilder& buffer, const ExportScene& scene) {
    for (const ExportMaterial& em : scene.materials) {
        tinygltf::Material m;
        m.name = em.name;
        m.pbrMetallicRoughness.metallicFactor = 0;
        m.pbrMetallicRoughness.roughnessFactor = 1;
        if (!em.png.empty()) {
            tinygltf::Image image;
            image.name = em.name;
            image.mimeType = "image/png";
            image.bufferView = buffer.View(em.png, 0);
            out.images.push_back(std::move(image));
            tinygltf::Texture texture;
            texture.source = static_cast<int>(out.images.size() - 1);
            out.textures.push_back(texture);
            m.pbrMetallicRoughness.baseColorTexture.index =
                static_cast<int>(out.textures.size() - 1);
        }
        out.materials.push_back(std::move(m));
    }
}

// Bone nodes 0 .. B-1 at the bind pose, and the skin's inverse bind matrices.
int AddSkeleton(tinygltf::Model& out, BufferBuilder& buffer, const ConverterModel& model,
                const std::vector<int>& parents, std::vector<int>& roots) {
    const std::size_t n = model.Bones.size();
    std::vector<Matrix4> world(n);
    std::vector<bool> done(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Bone& b = model.Bones[i];
        tinygltf::Node node;
        node.name = NameText(b.Name);
        // The bind pose: the bone's bind angles as a quaternion and its bind position, both
        // mirrored into the exported space.
        const Quaternion q = Mirrored(AnglesToQuaternion(BindAngles(b)));
        const ogf::Vec3 t = Mirrored(b.BindPosition);
        node.rotation = {q.x, q.y, q.z, q.w};
        node.translation = {t.x, t.y, t.z};
        out.nodes.push_back(std::move(node));
    }
    // World matrices parent first, whatever order the bones come in.
    for (std::size_t i = 0; i < n; ++i) {
        // Walks up from bone i until it reaches a root or a bone whose world matrix is done, then
        // computes the chain backwards so each parent comes first. With parents {2, -1, 1}, bone 0
        // gives the chain 0, 2, 1, computed as 1, 2, 0. The walk ends only if `parents` has no
        // loop.
        std::vector<std::size_t> chain;
        for (int b = static_cast<int>(i); b >= 0 && !done[static_cast<std::size_t>(b)];
             b = parents[static_cast<std::size_t>(b)]) {
            chain.push_back(static_cast<std::size_t>(b));
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const tinygltf::Node& node = out.nodes[*it];
            // The local matrix is rebuilt from the values stored in the node, so the inverse bind
            // matrices match the pose written to the file.
            const Quaternion q{
                static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])};
            const ogf::Vec3 t{static_cast<float>(node.translation[0]),
                              static_cast<float>(node.translation[1]),
                              static_cast<float>(node.translation[2])};
            const Matrix4 local = FromRotationTranslation(q, t);
            const int p = parents[*it];
            // Multiply(local, parent) is the glTF product parent · local, which is the bone's
            // world matrix.
            world[*it] = p < 0 ? local : ogf::Multiply(local, world[static_cast<std::size_t>(p)]);
            done[*it] = true;
        }
    }
    // Bones without a parent become roots; every other bone becomes a child of its parent's node.
    for (std::size_t i = 0; i < n; ++i) {
        if (parents[i] < 0) {
            roots.push_back(static_cast<int>(i));
        } else {
            out.nodes[static_cast<std::size_t>(parents[i])].children.push_back(static_cast<int>(i));
        }
    }
    std::vector<float> inverse;
    inverse.reserve(n * 16);
    for (const Matrix4& m : world) {
        // Each bone's inverse bind matrix is the inverse of its world matrix at the bind pose, in
        // bone order.
        Matrix4 inv = InverseRigid(m);
        // The last row is exactly (0, 0, 0, 1) as glTF requires.
        inv[3] = inv[7] = inv[11] = 0;
        inv[15] = 1;
        inverse.insert(inverse.end(), inv.begin(), inv.end());
    }
    tinygltf::Skin skin;
    // Joint i is node i, so the joint numbers that FillMesh writes are bone indices.
    for (std::size_t i = 0; i < n; ++i) skin.joints.push_back(static_cast<int>(i));
    // A common skeleton root is named only when there is exactly one root.
    if (roots.size() == 1) skin.skeleton = roots.front();
    // n MAT4 elements from 16 n floats.
    skin.inverseBindMatrices = buffer.Accessor(inverse, kFloat, TINYGLTF_TYPE_MAT4, 16, 0);
    out.skins.push_back(std::move(skin));
    return static_cast<int>(out.skins.size() - 1);
}

// The key times of every frame count among the motions, at 30 frames per second.
std::map<std::uint32_t, int> AddKeyTimes(BufferBuilder& buffer,
                                         const std::vector<const Motion*>& motions) {
    std::map<std::uint32_t, int> accessors;
    for (const Motion* m : motions) {
        // One accessor per distinct frame count: a later motion whose count was already seen
        // reuses that accessor.
        auto [time, added] = accessors.try_emplace(m->frameCount, -1);
        if (!added) continue;
        std::vector<float> times(m->frameCount);
        for (std::uint32_t k = 0; k < m->frameCount; ++k) {
            // Frame k sits at k / 30 seconds, computed in double, so frame 3 is at 0.1 s.
            times[k] = static_cast<float>(k / kFramesPerSecond);
        }
        time->second = buffer.Accessor(times, kFloat, TINYGLTF_TYPE_SCALAR, 1, 0, true);
    }
    return accessors;
}

}  // namespace rigbridge::gltf
