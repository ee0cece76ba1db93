#include "converter/export/GltfExport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <thread>

#include "converter/export/GlbContainer.h"
#include "converter/export/GltfAnimations.h"
#include "converter/export/GltfBuffer.h"
#include "converter/export/GltfMaths.h"
#include "converter/export/GltfScene.h"
#include "converter/export/MotionKeys.h"
#include "converter/export/TinyGltf.h"
#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace {

using gltf::BufferBuilder;
using gltf::MeshPlace;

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
        skin = gltf::AddSkeleton(out, buffer, model, gltf::TreeParents(model.Bones), roots);
        sceneNode.nodes = roots;
    }
    gltf::AddMaterials(out, buffer, scene);
    std::vector<MeshPlace> meshes;
    for (const ExportMesh& em : scene.meshes) {
        tinygltf::Node node;
        node.name = em.name;
        meshes.push_back(gltf::AddMesh(out, buffer, em));
        node.mesh = meshes.back().index;
        if (em.skinned) node.skin = skin;
        out.nodes.push_back(std::move(node));
        sceneNode.nodes.push_back(static_cast<int>(out.nodes.size() - 1));
    }
    std::vector<AnimationBlock> blocks;
    const std::map<std::uint32_t, int> times = gltf::AddKeyTimes(buffer, animated);
    for (const Motion* m : animated) {
        const std::size_t bytes = MotionKeyFloats(*m) * sizeof(float);
        blocks.push_back({m, buffer.StreamedView(bytes).first, times.at(m->frameCount)});
    }
    // Every accessor but the animations' is there: their JSON is made on a second core from here
    // on while the meshes are filled in.
    AnimationJsonMaker animations(blocks, out.accessors.size());
    for (const MeshPlace& place : meshes) gltf::FillMesh(buffer, place, model.Bones.size());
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

    ogf::ReplacingFile file(path);
    try {
        gltf::WriteGlb(out, buffer.Bytes(), buffer.StreamedBytes(), writeKeys, addAnimations,
                       file.stream());
    } catch (const ogf::OutputError& e) {
        throw ogf::OutputError(path.string() + ": " + e.what());
    }
    file.Commit();
}

}  // namespace rigbridge
