#pragma once

#include <cstdint>

namespace kestrel {

class TOGFModel;
struct MeshArrays;

// Draws every mesh of the model in file order with GL client arrays straight from the file's
// records and its texture bound (texture 0 when it did not load). Needs a current GL context;
// sets no colour, material or model-view matrix. 2D texturing stays enabled afterwards.
void DrawModel(const TOGFModel& model);

// Draws one mesh from its arrays with `texture` bound: the one way a mesh is drawn, whether its
// positions are the file's or come from elsewhere (a skinned pose) with the file's texture
// coordinates and indices. The file's v is flipped for GL through the texture matrix, which is
// left as it was; normal arrays are handed to GL when given. An array of no triangles draws
// nothing.
void DrawMesh(const MeshArrays& mesh, std::uint32_t texture);

}  // namespace kestrel
