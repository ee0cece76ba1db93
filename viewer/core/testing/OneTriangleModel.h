#pragma once

#include <cstdint>

#include "ogf_writer/OgfWriter.h"

namespace kestrel::testing {

// A one-triangle model with the texture "t\skin" and one bone; with badIndex, one whose triangle
// names a vertex it does not have, which the reader refuses.
inline ogf::test::Buffer OneTriangleModel(std::uint16_t badIndex = 0) {
    namespace ot = ogf::test;
    ot::ModelSpec spec;
    ot::MeshSpec mesh{.texture = "t\\skin"};
    mesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    mesh.indices = {0, 1, static_cast<std::uint16_t>(badIndex == 0 ? 2 : badIndex)};
    spec.meshes = {mesh};
    spec.bones = {{"root"}};
    return ot::WriteModel(spec);
}

}  // namespace kestrel::testing
