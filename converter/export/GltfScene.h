#pragma once

// The model's scene as glTF objects: meshes, materials, the skeleton with its skin and the key
// times of the animations, their data in the file's one buffer (GltfBuffer.h).

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "converter/export/ExportScene.h"
#include "converter/export/GltfBuffer.h"
#include "converter/export/TinyGltf.h"
#include "converter/model/ConverterModel.h"

namespace rigbridge::gltf {

inline constexpr double kFramesPerSecond = 30.0;

// Where a mesh's attributes and triangles go in the buffer.
struct MeshPlace {
    const ExportMesh* mesh = nullptr;
    int index = -1;      // of the glTF mesh
    int positions = -1;  // accessor, whose bounds are set once the positions are known
    std::size_t positionsAt = 0, normalsAt = 0, uvsAt = 0, jointsAt = 0, weightsAt = 0,
                indicesAt = 0;
};

// The mesh with its accessors, over room in the buffer that FillMesh fills.
MeshPlace AddMesh(tinygltf::Model& out, BufferBuilder& buffer, const ExportMesh& em);

// The mesh's attributes and triangles straight into their place in the buffer, in one pass: in
// the exported space, each vertex's links as four joints and weights.
void FillMesh(BufferBuilder& buffer, const MeshPlace& place, std::size_t boneCount);

// A material per texture of the scene, with its image in the buffer where it has one.
void AddMaterials(tinygltf::Model& out, BufferBuilder& buffer, const ExportScene& scene);

// Bone nodes 0 .. B-1 at the bind pose, and the skin's inverse bind matrices; the bones without a
// parent go to `roots`. Returns the skin's index.
int AddSkeleton(tinygltf::Model& out, BufferBuilder& buffer, const ConverterModel& model,
                const std::vector<int>& parents, std::vector<int>& roots);

// The key times of every frame count among the motions, at kFramesPerSecond: the accessor of each.
std::map<std::uint32_t, int> AddKeyTimes(BufferBuilder& buffer,
                                         const std::vector<const Motion*>& motions);

}  // namespace rigbridge::gltf
