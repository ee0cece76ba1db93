#pragma once

// Whole models made with the writer: the bundled sample and the large benchmark model.

#include <cstdint>

#include "ogf/ModelForm.h"
#include "ogf_writer/OgfWriter.h"

namespace ogf::test {

// The bundled sample, a small figure for the product's writer: five bones (root > spine > head,
// arm_l, arm_r), two meshes (a body of boxes with texture "sample\body", its arms bound to their
// bones and, at the shoulders, to the spine as well: two links; a head sphere with texture
// "sample\head" on the head bone: one link) and two motions, "idle" (the spine breathes, the root
// bobs) and "wave" (the right arm swings, the head nods).
ModelForm MakeSampleModel();

struct LargeModelSize {
    std::uint32_t bones = 100;
    std::uint32_t triangles = 100000;
    std::uint32_t motions = 50;
    std::uint32_t frames = 500;
};

// A model of the given size: a bone tree, grid meshes of at most 50,000 triangles each, and
// motions whose bones use every key-flags value in turn.
ModelSpec MakeLargeModel(const LargeModelSize& size);

// A hierarchy (model type 1, no skeleton) of `meshes` static meshes (format 0x112) of about
// triangles / meshes triangles each, in grids.
ModelSpec MakeHierarchyModel(std::uint32_t meshes, std::uint32_t triangles);

}  // namespace ogf::test
