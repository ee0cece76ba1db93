#pragma once

#include <cstdint>
#include <vector>

namespace kestrel {

// One vertex in drawing form, laid out for GL's interleaved client arrays: position, then the
// texture coordinates with V already negated from the file's v.
struct TDrawVertex {
    float X = 0, Y = 0, Z = 0;
    float U = 0, V = 0;
};
static_assert(sizeof(TDrawVertex) == 20, "TDrawVertex is drawn with a 20-byte stride");

// One loaded mesh: what GL draws directly, plus its texture (0 when the texture did not load).
struct TMaterial {
    std::vector<std::uint32_t> Indices;  // three per triangle, widened from the file's uint16
    std::int32_t IndexCount = 0;
    std::vector<TDrawVertex> Vertices;  // in file order
    std::int32_t VertexCount = 0;
    std::uint32_t Texture = 0;
};

}  // namespace kestrel
