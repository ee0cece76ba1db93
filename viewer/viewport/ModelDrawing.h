#pragma once

#include <cstdint>
#include <span>

#include "viewer/anim/ModelAnimation.h"

namespace kestrel {

class TOGFModel;
struct MeshArrays;

// Draws every mesh of the model in file order with GL client arrays straight from the file's
// records and its texture bound. A mesh whose texture is missing or refused (texture 0) is drawn
// light grey with a light of its own, so that it reads as a shape and not as a loaded white
// texture. Needs a current GL context; sets no colour, material or model-view matrix. 2D
// texturing stays enabled afterwards.
//
// `posed` (one entry per mesh, or empty for the bind pose) replaces the positions of each mesh
// whose entry holds them, keeping the file's texture coordinates and triangles; its normals go to
// GL when it holds them (lighting), normalised by GL since blended normals are not of unit length.
void DrawModel(const TOGFModel& model, std::span<const PosedMesh> posed = {});

// Draws one mesh from its arrays with `texture` bound: the one way a mesh is drawn, whether its
// positions are the file's or come from elsewhere (a skinned pose) with the file's texture
// coordinates and indices. The file's v is flipped for GL through the texture matrix, which is
// left as it was; normal arrays are handed to GL when given. An array of no triangles draws
// nothing.
void DrawMesh(const MeshArrays& mesh, std::uint32_t texture);

// The skeleton as lines from each bone's origin to its parent's, over whatever is drawn (no depth
// test, no texture, no lighting, in a colour of its own); the GL state is left as it was.
// `bones` are model-space transforms, `parents` the parent index of each bone (-1 for none).
void DrawBones(std::span<const Mat4> bones, std::span<const std::int32_t> parents);
// The skeleton of the model in the pose the animation shows.
void DrawAnimationBones(const ModelAnimation& animation);

}  // namespace kestrel
