#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "viewer/model/ModelTexture.h"

namespace kestrel {

// GL reads the file's records and indices as they lie in memory.
static_assert(std::endian::native == std::endian::little,
              "meshes are drawn straight from the file's little-endian records");

// What GL needs to draw one mesh from client arrays: where the first position, normal and
// texture coordinate pair start and how many bytes apart consecutive ones are (the stride), and
// the triangles as `indexCount` uint16 indices, three per triangle. The texture coordinates are
// u then v as the file stores them; the drawing flips v for GL. Nothing here need be aligned:
// the file's records and indices start wherever its chunks put them. Normals may be absent.
struct MeshArrays {
    const void* positions = nullptr;  // 3 x float32 each
    int positionStride = 0;
    const void* normals = nullptr;  // 3 x float32 each, or nullptr
    int normalStride = 0;
    const void* uvs = nullptr;  // 2 x float32 each
    int uvStride = 0;
    const void* indices = nullptr;  // uint16 each
    int indexCount = 0;
};

// One mesh of the shown model: a view into the file's bytes, which the model owns, plus its
// decoded texture (null when the texture did not load). The vertex records are the file's, in its
// layout; the indices are the full detail's, from its first index.
struct TMaterial {
    const std::byte* Records = nullptr;  // VertexCount records of RecordSize bytes
    std::uint32_t RecordSize = 0;
    std::uint32_t PositionOffset = 0;  // x, y, z within a record
    std::uint32_t NormalOffset = 0;
    std::uint32_t UvOffset = 0;  // u, then v four bytes on, as stored
    std::int32_t VertexCount = 0;
    const std::byte* IndexBytes = nullptr;  // IndexCount uint16, each below VertexCount
    std::int32_t IndexCount = 0;
    ModelTexturePtr Texture;

    // The GL texture to bind: 0 while there is none (not loaded, or not made yet).
    std::uint32_t GlTexture() const { return Texture ? Texture->GlName : 0; }

    // The file's own arrays of this mesh. The model is lit with GL's one current normal, as it
    // has always been drawn, so no normal array is given; Normal() reads a record's normal.
    MeshArrays Arrays() const {
        if (Records == nullptr) return {};  // no records: nothing to point at
        const int stride = static_cast<int>(RecordSize);
        return {.positions = Records + PositionOffset,
                .positionStride = stride,
                .uvs = Records + UvOffset,
                .uvStride = stride,
                .indices = IndexBytes,
                .indexCount = IndexCount};
    }
    std::array<float, 3> Position(std::int32_t vertex) const {
        return Floats<3>(vertex, PositionOffset);
    }
    std::array<float, 3> Normal(std::int32_t vertex) const {
        return Floats<3>(vertex, NormalOffset);
    }
    // u and v as stored: v is not flipped.
    std::array<float, 2> Uv(std::int32_t vertex) const { return Floats<2>(vertex, UvOffset); }
    std::uint16_t Index(std::int32_t i) const {
        std::uint16_t value;
        std::memcpy(&value, IndexBytes + 2 * static_cast<std::size_t>(i), sizeof value);
        return value;
    }

  private:
    template <std::size_t N>
    std::array<float, N> Floats(std::int32_t vertex, std::uint32_t offset) const {
        std::array<float, N> out;
        std::memcpy(out.data(), Records + static_cast<std::size_t>(vertex) * RecordSize + offset,
                    sizeof out);
        return out;
    }
};

}  // namespace kestrel
