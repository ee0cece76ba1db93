#pragma once

#include <cstdint>
#include <optional>

#include "viewer/model/DrawMesh.h"

namespace kestrel {

// A vertex of a mesh with a value that is not a finite number: GL draws such a vertex's triangles
// wrongly or not at all, so the user is told where it is.
struct BrokenVertex {
    enum class Field : std::uint8_t { kPosition, kNormal, kUv };
    std::size_t Mesh = 0;
    std::int32_t Vertex = 0;
    Field What = Field::kPosition;
};

// The first such vertex of `mesh` (position, then normal, then texture coordinates), if any.
std::optional<BrokenVertex> FirstBrokenVertex(const TMaterial& mesh, std::size_t meshIndex);

}  // namespace kestrel
