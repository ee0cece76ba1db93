#pragma once

// Skinning on the processor: a mesh's vertices moved from the bind pose into a pose of the
// skeleton. Each bone contributes its skin matrix, the bone's model-space transform in the pose
// times the inverse of its model-space transform at the bind pose (vertex positions in the file
// are model-space positions at the bind pose). A vertex of one link follows its bone; two, three
// and four-link vertices blend their bones' skin matrices with the stored weights.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ogf/Model.h"

namespace kestrel {

// A 4x4 transform, column-major (element of row r, column c at [c * 4 + r]), as GL takes it:
// the format library's matrix type.
using Mat4 = std::array<float, 16>;

// The affine part of a skin matrix as three rows of (x, y, z, translation): the form the
// vertex loops read.
struct SkinMatrix {
    std::array<float, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
};

// pose[b] * inverse(bind[b]) for every bone b. The two lists have one entry per bone; a bind
// transform that cannot be inverted (a zero scale) gives the pose transform itself, and a result
// that is not finite (bone data or keys that are not numbers) the identity.
std::vector<SkinMatrix> SkinMatrices(std::span<const Mat4> bind, std::span<const Mat4> pose);

// One skinned mesh's vertices in the form the loops read: positions and normals three floats
// each, and per vertex `links` bone indices and `links` weights (the weight the records leave
// implicit is filled in).
class SkinnedMesh {
  public:
    SkinnedMesh() = default;
    // Reads every record of the view. A mesh whose records name a bone at or past `boneCount`,
    // or that has no links (a static mesh), cannot be skinned: usable() is false and Skin leaves
    // it as it is.
    SkinnedMesh(const ogf::VertexView& vertices, std::size_t boneCount);

    bool usable() const { return usable_; }
    std::uint32_t links() const { return links_; }
    std::size_t size() const { return positions_.size() / 3; }
    std::span<const float> bindPositions() const { return positions_; }
    std::span<const float> bindNormals() const { return normals_; }

    // Writes size() x 3 floats of positions and, when `normals` is not empty, of normals turned
    // by the blended rotation (not renormalised: the drawing normalises). `skin` has one matrix
    // per bone of the skeleton. Output spans must hold size() x 3 floats.
    void Skin(std::span<const SkinMatrix> skin, std::span<float> positions,
              std::span<float> normals) const;

  private:
    bool usable_ = false;
    std::uint32_t links_ = 0;
    std::uint16_t highestBone_ = 0;
    std::vector<float> positions_;
    std::vector<float> normals_;
    std::vector<std::uint16_t> bones_;  // links_ per vertex
    std::vector<float> weights_;        // links_ per vertex
};

// Model-space position of a point under a column-major transform (tests and bone drawing).
std::array<float, 3> TransformPoint(const Mat4& m, const std::array<float, 3>& p);

}  // namespace kestrel
