#pragma once

// The geometry chunks of one mesh as the writer lays them out: vertex records in the format of
// the most links a vertex needs (tangent and binormal computed from the texture coordinates),
// the index chunk, and the box and sphere of a set of positions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ogf/Model.h"
#include "ogf/ModelForm.h"

namespace ogf {

// The links of a vertex that carry weight, same bones merged, weights summing to 1, in the order
// the form gives them. Never empty for a checked form.
struct VertexLinks {
    std::array<std::uint16_t, 4> bones{};
    std::array<float, 4> weights{};
    std::uint32_t count = 0;
};
VertexLinks LinksOf(const FormVertex& v);

// The most links any vertex of the mesh needs (at least 1).
std::uint32_t LinksNeeded(const FormMesh& mesh);

// The vertex chunk's content (3): static records (0x112) when `skinned` is false, else the
// format of LinksNeeded(mesh).
std::vector<std::byte> EncodeVertexChunk(const FormMesh& mesh, bool skinned);
std::vector<std::byte> EncodeIndexChunk(const FormMesh& mesh);

// The header chunk's content (1) of a visual of `type` around `positions`; all zero when there
// are none.
std::vector<std::byte> EncodeHeaderChunk(ModelType type, std::span<const Vec3> positions);

// Per vertex a tangent and a binormal along the texture's u and v, perpendicular to the normal;
// any perpendicular pair where the texture coordinates give no direction.
struct TangentFrame {
    Vec3 tangent, binormal;
};
std::vector<TangentFrame> ComputeTangents(const FormMesh& mesh);

}  // namespace ogf
