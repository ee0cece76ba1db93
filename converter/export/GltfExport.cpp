#include "converter/export/GltfExport.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "converter/Rotation.h"
#include "converter/SmdText.h"
#include "converter/export/GltfAnimations.h"
#include "converter/export/MotionKeys.h"
#include "converter/export/ReplacingFile.h"
#include "converter/export/TinyGltf.h"
#include "ogf/Motion.h"

namespace rigbridge {

namespace {

// Column-major with column vectors, as glTF stores matrices. Read as rows, such a matrix is the
// transpose, so the product A B is ogf::Multiply(B, A) (row-major, row vectors).
using Matrix4 = ogf::Mat4;

Matrix4 FromRotationTranslation(const Quaternion& q, const ogf::Vec3& t) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {1 - 2 * (y * y + z * z),
            2 * (x * y + w * z),
            2 * (x * z - w * y),
            0,
            2 * (x * y - w * z),
            1 - 2 * (x * x + z * z),
            2 * (y * z + w * x),
            0,
            2 * (x * z + w * y),
            2 * (y * z - w * x),
            1 - 2 * (x * x + y * y),
            0,
            t.x,
            t.y,
            t.z,
            1};
}

// The inverse of a rotation followed by a translation.
Matrix4 InverseRigid(const Matrix4& m) {
    Matrix4 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[c * 4 + r] = m[r * 4 + c];
    }
    for (int r = 0; r < 3; ++r) {
        out[12 + r] = -(out[r] * m[12] + out[4 + r] * m[13] + out[8 + r] * m[14]);
    }
    out[15] = 1;
    return out;
}

// The bones' parents as a tree: a parent that would close a loop (a bone that is its own
// ancestor through the names) is dropped and the bone becomes a root of its own.
std::vector<int> TreeParents(const std::vector<Bone>& bones) {
    const int n = static_cast<int>(bones.size());
    std::vector<int> parent(bones.size(), -1);
    for (int i = 1; i < n; ++i) {
        const int p = bones[static_cast<std::size_t>(i)].ParentIndex;
        if (p < 0 || p >= n) continue;
        int walk = p;
        int steps = 0;
        while (walk >= 0 && walk != i && steps++ <= n)
            walk = parent[static_cast<std::size_t>(walk)];
        if (walk != i) parent[static_cast<std::size_t>(i)] = p;
    }
    return parent;
}

// Bytes that are written before they are read: growing the buffer leaves them as they are, so a
// large buffer is touched once, by what goes into it.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(p)) U;
        } else {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    }
};

using BinaryChunk = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// Appends typed data to the one binary buffer and describes it with views and accessors. The
// bytes stay here rather than in the glTF model: the file takes them straight from here.
class BufferBuilder {
  public:
    explicit BufferBuilder(tinygltf::Model& model) : model_(model) {}

    void Reserve(std::size_t bytes) { data_.reserve(bytes); }

    // A view of `bytes` bytes whose content is written straight into the file after the bytes
    // held here (StreamedBytes): its index and its offset in the buffer. Once one is made, only
    // more of them may follow.
    std::pair<int, std::size_t> StreamedView(std::size_t bytes) {
        const std::size_t offset = data_.size() + streamed_;
        streamed_ += (bytes + 3) / 4 * 4;
        return {AddView(offset, bytes, 0), offset};
    }
    std::size_t StreamedBytes() const { return streamed_; }

    // A view of `bytes` bytes held here, to be filled later: its index and its offset.
    std::pair<int, std::size_t> EmptyView(std::size_t bytes, int target = 0) {
        const std::size_t offset = Grow(bytes);
        return {AddView(offset, bytes, target), offset};
    }

    int AddView(std::size_t offset, std::size_t bytes, int target) {
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = bytes;
        view.target = target;
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size() - 1);
    }

    unsigned char* Data() { return data_.data(); }
    const BinaryChunk& Bytes() const { return data_; }

    template <typename T>
    int View(const std::vector<T>& values, int target) {
        const std::size_t bytes = values.size() * sizeof(T);
        const auto [view, offset] = EmptyView(bytes, target);
        std::memcpy(data_.data() + offset, values.data(), bytes);
        return view;
    }

    // An accessor of `count` elements over a view of its own held here, to be filled later: its
    // index and its view's offset.
    std::pair<int, std::size_t> EmptyAccessor(std::size_t count, int componentType, int type,
                                              int target) {
        const std::size_t bytes =
            count *
            static_cast<std::size_t>(
                tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(componentType))) *
            static_cast<std::size_t>(
                tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type)));
        const auto [view, offset] = EmptyView(bytes, target);
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        model_.accessors.push_back(std::move(a));
        return {static_cast<int>(model_.accessors.size() - 1), offset};
    }

    template <typename T>
    int Accessor(const std::vector<T>& values, int componentType, int type, int components,
                 int target, bool bounds = false) {
        const auto [accessor, offset] = EmptyAccessor(
            values.size() / static_cast<std::size_t>(components), componentType, type, target);
        std::memcpy(data_.data() + offset, values.data(), values.size() * sizeof(T));
        if (bounds) {
            tinygltf::Accessor& a = model_.accessors.back();
            a.minValues.assign(static_cast<std::size_t>(components),
                               std::numeric_limits<double>::infinity());
            a.maxValues.assign(static_cast<std::size_t>(components),
                               -std::numeric_limits<double>::infinity());
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::size_t c = i % static_cast<std::size_t>(components);
                a.minValues[c] = std::min(a.minValues[c], static_cast<double>(values[i]));
                a.maxValues[c] = std::max(a.maxValues[c], static_cast<double>(values[i]));
            }
        }
        return accessor;
    }

    tinygltf::Accessor& AccessorAt(int index) {
        return model_.accessors.at(static_cast<std::size_t>(index));
    }

  private:
    // Room for `bytes` more bytes, from a multiple of 4; the padding after them is zero.
    std::size_t Grow(std::size_t bytes) {
        if (streamed_ > 0) throw std::logic_error("bytes held after bytes streamed");
        const std::size_t offset = data_.size();
        const std::size_t padded = (bytes + 3) / 4 * 4;
        data_.resize(offset + padded);
        std::memset(data_.data() + offset + bytes, 0, padded - bytes);
        return offset;
    }

    tinygltf::Model& model_;
    BinaryChunk data_;
    std::size_t streamed_ = 0;
};

// The binary glTF container: a 12-byte header, the JSON chunk (padded with spaces), the binary
// chunk (padded with zeros). The JSON comes from the glTF library for a model whose buffer is
// empty; the buffer's length is set in it here, so the bytes need not be copied into the model.
void WriteGlb(tinygltf::Model& out, const BinaryChunk& held, std::size_t streamed,
              const std::function<void(std::ostream&)>& writeStreamed,
              const std::function<void(Json&)>& extend, std::ostream& stream) {
    const std::size_t length = held.size() + streamed;
    if (length > 0) out.buffers.emplace_back();
    std::ostringstream document;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&out, document, false, true)) {
        throw OutputError("the glTF document cannot be made");
    }
    // The library's container holds the JSON chunk alone (its buffer is empty).
    const std::string container = document.str();
    if (container.size() < 20) throw OutputError("the glTF document cannot be made");
    Json json = Json::parse(container.begin() + 20, container.end());
    if (length > 0) json["buffers"][0]["byteLength"] = length;
    // The library writes an object without members (the scene of a model with nothing to show) as
    // null, which glTF does not allow in its lists.
    for (auto& [key, list] : json.items()) {
        if (!list.is_array()) continue;
        for (Json& item : list) {
            if (item.is_null()) item = Json::object();
        }
    }
    extend(json);
    // The text comes from the library's serializer (as from dump()) into room taken at once: a
    // string grown step by step touches and copies twice as much fresh memory, which costs more
    // than the writing of the text itself. Room that is not used is never touched.
    std::string text;
    const auto accessors = json.find("accessors");
    text.reserve(container.size() + 256 * (accessors == json.end() ? 0 : accessors->size()) + 4);
    nlohmann::detail::serializer<Json>(nlohmann::detail::output_adapter<char, std::string>(text),
                                       ' ', nlohmann::detail::error_handler_t::strict)
        .dump(json, false, false, 0);
    text.resize((text.size() + 3) / 4 * 4, ' ');
    const std::size_t binary = (length + 3) / 4 * 4;

    auto u32 = [&stream](std::size_t v) {
        const auto word = static_cast<std::uint32_t>(v);
        const unsigned char le[4] = {
            static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
            static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
        stream.write(reinterpret_cast<const char*>(le), 4);
    };
    const std::size_t total = 12 + 8 + text.size() + (length == 0 ? 0 : 8 + binary);
    if (total > 0xFFFFFFFFu) throw OutputError("more than 4 GB: too large for a binary glTF file");
    stream.write("glTF", 4);
    u32(2);
    u32(total);
    u32(text.size());
    stream.write("JSON", 4);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (length > 0) {
        u32(binary);
        stream.write("BIN\0", 4);
        stream.write(reinterpret_cast<const char*>(held.data()),
                     static_cast<std::streamsize>(held.size()));
        if (streamed > 0) writeStreamed(stream);
        stream.write("\0\0\0", static_cast<std::streamsize>(binary - length));
    }
}

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUint16 = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kVertexTarget = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int kIndexTarget = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;

// The links of one vertex as four joints and weights: links to bones the model does not have are
// left out, links to one bone are added up, and the weights are scaled to sum to 1 (all on the
// first link's bone when none is left).
void SkinLinks(const ogf::Vertex& v, std::size_t boneCount, std::array<std::uint16_t, 4>& j,
               std::array<float, 4>& w) {
    j = {};
    w = {};
    std::size_t used = 0;
    for (std::uint32_t k = 0; k < v.links && k < 4; ++k) {
        const std::int32_t bone = v.bones[k];
        const float weight = v.weights[k];
        if (bone < 0 || static_cast<std::size_t>(bone) >= boneCount || !(weight > 0)) continue;
        std::size_t slot = 0;
        while (slot < used && j[slot] != bone) ++slot;
        if (slot == used) j[used++] = static_cast<std::uint16_t>(bone);
        w[slot] += weight;
    }
    double sum = 0;
    for (std::size_t k = 0; k < used; ++k) sum += w[k];
    if (used == 0 || !(sum > 0) || !std::isfinite(sum)) {
        const bool valid = v.bone >= 0 && static_cast<std::size_t>(v.bone) < boneCount;
        j = {static_cast<std::uint16_t>(valid ? v.bone : 0), 0, 0, 0};
        w = {1, 0, 0, 0};
    } else {
        for (std::size_t k = 0; k < used; ++k) w[k] = static_cast<float>(w[k] / sum);
    }
}

// Where a mesh's attributes and triangles go in the buffer.
struct MeshPlace {
    const ExportMesh* mesh = nullptr;
    int index = -1;      // of the glTF mesh
    int positions = -1;  // accessor, whose bounds are set once the positions are known
    std::size_t positionsAt = 0, normalsAt = 0, uvsAt = 0, jointsAt = 0, weightsAt = 0,
                indicesAt = 0;
};

// The mesh with its accessors, over room in the buffer that FillMesh fills.
MeshPlace AddMesh(tinygltf::Model& out, BufferBuilder& buffer, const ExportMesh& em) {
    const Mesh& mesh = *em.mesh;
    const std::size_t count = mesh.Vertices.size() / mesh.Layout->recordSize;
    MeshPlace place{.mesh = &em};
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.material = static_cast<int>(em.material);
    std::tie(place.positions, place.positionsAt) =
        buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC3, kVertexTarget);
    p.attributes["POSITION"] = place.positions;
    std::tie(p.attributes["NORMAL"], place.normalsAt) =
        buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC3, kVertexTarget);
    std::tie(p.attributes["TEXCOORD_0"], place.uvsAt) =
        buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC2, kVertexTarget);
    if (em.skinned) {
        std::tie(p.attributes["JOINTS_0"], place.jointsAt) =
            buffer.EmptyAccessor(count, kUint16, TINYGLTF_TYPE_VEC4, kVertexTarget);
        std::tie(p.attributes["WEIGHTS_0"], place.weightsAt) =
            buffer.EmptyAccessor(count, kFloat, TINYGLTF_TYPE_VEC4, kVertexTarget);
    }
    std::tie(p.indices, place.indicesAt) = buffer.EmptyAccessor(
        3 * std::size_t{mesh.TriangleCount}, kUint16, TINYGLTF_TYPE_SCALAR, kIndexTarget);
    tinygltf::Mesh m;
    m.name = em.name;
    m.primitives.push_back(std::move(p));
    out.meshes.push_back(std::move(m));
    place.index = static_cast<int>(out.meshes.size() - 1);
    return place;
}

// The mesh's attributes and triangles straight into their place in the buffer, in one pass.
void FillMesh(BufferBuilder& buffer, const MeshPlace& place, std::size_t boneCount) {
    const ExportMesh& em = *place.mesh;
    const Mesh& mesh = *em.mesh;
    const std::size_t count = mesh.Vertices.size() / mesh.Layout->recordSize;
    unsigned char* data = buffer.Data();
    std::array<float, 3> lo, hi;
    lo.fill(std::numeric_limits<float>::infinity());
    hi.fill(-std::numeric_limits<float>::infinity());
    for (std::size_t i = 0; i < count; ++i) {
        const ogf::Vertex v = mesh.Vertex(static_cast<std::uint32_t>(i));
        const ogf::Vec3 m = Mirrored(v.position);
        const std::array<float, 3> position = {m.x, m.y, m.z};
        for (std::size_t c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], position[c]);
            hi[c] = std::max(hi[c], position[c]);
        }
        std::memcpy(data + place.positionsAt + 12 * i, position.data(), 12);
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
    for (std::size_t t = 0; t < mesh.TriangleCount; ++t) {
        const std::size_t first = mesh.FirstIndex + 3 * t;
        const std::array<std::uint16_t, 3> corners = {mesh.Index(first), mesh.Index(first + 2),
                                                      mesh.Index(first + 1)};
        std::memcpy(data + place.indicesAt + 6 * t, corners.data(), 6);
    }
}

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
        const Quaternion q = Mirrored(AnglesToQuaternion(BindAngles(b)));
        const ogf::Vec3 t = Mirrored(b.BindPosition);
        node.rotation = {q.x, q.y, q.z, q.w};
        node.translation = {t.x, t.y, t.z};
        out.nodes.push_back(std::move(node));
    }
    // World matrices parent first, whatever order the bones come in.
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::size_t> chain;
        for (int b = static_cast<int>(i); b >= 0 && !done[static_cast<std::size_t>(b)];
             b = parents[static_cast<std::size_t>(b)]) {
            chain.push_back(static_cast<std::size_t>(b));
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const tinygltf::Node& node = out.nodes[*it];
            const Quaternion q{
                static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])};
            const ogf::Vec3 t{static_cast<float>(node.translation[0]),
                              static_cast<float>(node.translation[1]),
                              static_cast<float>(node.translation[2])};
            const Matrix4 local = FromRotationTranslation(q, t);
            const int p = parents[*it];
            world[*it] = p < 0 ? local : ogf::Multiply(local, world[static_cast<std::size_t>(p)]);
            done[*it] = true;
        }
    }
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
        Matrix4 inv = InverseRigid(m);
        // The last row is exactly (0, 0, 0, 1) as glTF requires.
        inv[3] = inv[7] = inv[11] = 0;
        inv[15] = 1;
        inverse.insert(inverse.end(), inv.begin(), inv.end());
    }
    tinygltf::Skin skin;
    for (std::size_t i = 0; i < n; ++i) skin.joints.push_back(static_cast<int>(i));
    if (roots.size() == 1) skin.skeleton = roots.front();
    skin.inverseBindMatrices = buffer.Accessor(inverse, kFloat, TINYGLTF_TYPE_MAT4, 16, 0);
    out.skins.push_back(std::move(skin));
    return static_cast<int>(out.skins.size() - 1);
}

// The key times of every frame count among the motions, at 30 frames per second.
std::map<std::uint32_t, int> AddKeyTimes(BufferBuilder& buffer,
                                         const std::vector<const Motion*>& motions) {
    std::map<std::uint32_t, int> accessors;
    for (const Motion* m : motions) {
        auto [time, added] = accessors.try_emplace(m->frameCount, -1);
        if (!added) continue;
        std::vector<float> times(m->frameCount);
        for (std::uint32_t k = 0; k < m->frameCount; ++k) {
            times[k] = static_cast<float>(k / kFramesPerSecond);
        }
        time->second = buffer.Accessor(times, kFloat, TINYGLTF_TYPE_SCALAR, 1, 0, true);
    }
    return accessors;
}

// Buffers of motion keys made ahead of the writer (MotionKeyMaker): enough that the writer seldom
// waits, few enough that they stay in the processor's cache.
constexpr std::size_t kKeyBuffers = 16;

std::size_t BufferEstimate(const ConverterModel& model, const ExportScene& scene,
                           const std::vector<const Motion*>& motions) {
    std::size_t bytes = model.Bones.size() * 64;
    for (const ExportMesh& m : scene.meshes) {
        bytes += m.mesh->Vertices.size() / m.mesh->Layout->recordSize * (32 + 24 + 4) +
                 std::size_t{m.mesh->TriangleCount} * 6 + 16;
    }
    for (const ExportMaterial& m : scene.materials) bytes += m.png.size() + 4;
    for (const Motion* m : motions) bytes += std::size_t{m->frameCount} * 4 + 4;
    return bytes;
}

}  // namespace

void WriteGltf(const ConverterModel& model, const ExportScene& scene,
               const std::vector<const Motion*>& motions, const std::filesystem::path& path) {
    std::vector<const Motion*> animated;
    if (scene.skeleton) {
        for (const Motion* m : motions) {
            if (m->frameCount > 0 && m->bones.size() == model.Bones.size()) animated.push_back(m);
        }
    }

    tinygltf::Model out;
    out.asset.version = "2.0";
    out.asset.generator = "rigbridge";
    BufferBuilder buffer(out);
    buffer.Reserve(BufferEstimate(model, scene, motions));

    tinygltf::Scene sceneNode;
    int skin = -1;
    if (scene.skeleton) {
        std::vector<int> roots;
        skin = AddSkeleton(out, buffer, model, TreeParents(model.Bones), roots);
        sceneNode.nodes = roots;
    }
    AddMaterials(out, buffer, scene);
    std::vector<MeshPlace> meshes;
    for (const ExportMesh& em : scene.meshes) {
        tinygltf::Node node;
        node.name = em.name;
        meshes.push_back(AddMesh(out, buffer, em));
        node.mesh = meshes.back().index;
        if (em.skinned) node.skin = skin;
        out.nodes.push_back(std::move(node));
        sceneNode.nodes.push_back(static_cast<int>(out.nodes.size() - 1));
    }
    std::vector<AnimationBlock> blocks;
    const std::map<std::uint32_t, int> times = AddKeyTimes(buffer, animated);
    for (const Motion* m : animated) {
        const std::size_t bytes = MotionKeyFloats(*m) * sizeof(float);
        blocks.push_back({m, buffer.StreamedView(bytes).first, times.at(m->frameCount)});
    }
    // Every accessor but the animations' is there: their JSON is made on a second core from here
    // on while the meshes are filled in.
    AnimationJsonMaker animations(blocks, out.accessors.size());
    for (const MeshPlace& place : meshes) FillMesh(buffer, place, model.Bones.size());
    // Once the animations' JSON is done, the motions' keys, the bulk of the file, are made on the
    // other cores while the document is written, a few motions ahead of the writer; the writer
    // helps once it is there.
    std::optional<MotionKeyMaker> keys;
    auto addAnimations = [&](Json& document) {
        animations.AddTo(document);
        if (!animated.empty()) {
            keys.emplace(animated, kKeyBuffers,
                         std::max(1u, std::thread::hardware_concurrency()) - 1);
        }
    };
    auto writeKeys = [&](std::ostream& stream) {
        for (std::span<const float> part = keys->Next(); !part.empty(); part = keys->Next()) {
            stream.write(reinterpret_cast<const char*>(part.data()),
                         static_cast<std::streamsize>(part.size_bytes()));
        }
    };
    out.scenes.push_back(std::move(sceneNode));
    out.defaultScene = 0;

    ReplacingFile file(path);
    try {
        WriteGlb(out, buffer.Bytes(), buffer.StreamedBytes(), writeKeys, addAnimations,
                 file.stream());
    } catch (const OutputError& e) {
        throw OutputError(path.string() + ": " + e.what());
    }
    file.Commit();
}

}  // namespace rigbridge
