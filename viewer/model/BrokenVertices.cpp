/*
 * Scans a mesh's vertex records in order and returns the first vertex whose position, normal or
 * texture coordinates hold a NaN or infinity, checking those three fields in that order.
 */
#include "viewer/model/BrokenVertices.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

template <std::size_t N>
bool Finite(const std::array<float, N>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

std::optional<BrokenVertex> FirstBrokenVertex(const TMaterial& mesh, std::size_t meshIndex) {
    // A VertexCount of zero or below also gives nullopt.
    if (mesh.Records == nullptr) return std::nullopt;
    for (std::int32_t v = 0; v < mesh.VertexCount; ++v) {
        using Field = BrokenVertex::Field;
        if (!Finite(mesh.Position(v))) return BrokenVertex{meshIndex, v, Field::kPosition};
        if (!Finite(mesh.Normal(v))) return BrokenVertex{meshIndex, v, Field::kNormal};
        if (!Finite(mesh.Uv(v))) return BrokenVertex{meshIndex, v, Field::kUv};
    }
    return std::nullopt;
}

}  // namespace kestrel
