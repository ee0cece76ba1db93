#include "viewer/anim/Skinning.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ogf/Format.h"

namespace kestrel {

namespace {

// The 3x4 affine part of a column-major 4x4 transform, row by row.
SkinMatrix Affine(const Mat4& m) {
    SkinMatrix s;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) s.m[std::size_t(r * 4 + c)] = m[std::size_t(c * 4 + r)];
    }
    return s;
}

// a * b for affine transforms in row form.
SkinMatrix Multiply(const SkinMatrix& a, const SkinMatrix& b) {
    SkinMatrix out;
    for (int r = 0; r < 3; ++r) {
        const float* ar = &a.m[std::size_t(r * 4)];
        for (int c = 0; c < 4; ++c) {
            float v = ar[0] * b.m[std::size_t(c)] + ar[1] * b.m[std::size_t(4 + c)] +
                      ar[2] * b.m[std::size_t(8 + c)];
            if (c == 3) v += ar[3];
            out.m[std::size_t(r * 4 + c)] = v;
        }
    }
    return out;
}

// The inverse of an affine transform; false when its 3x3 part is singular.
bool Invert(const SkinMatrix& a, SkinMatrix& out) {
    const auto& m = a.m;
    const float c00 = m[5] * m[10] - m[6] * m[9];
    const float c01 = m[6] * m[8] - m[4] * m[10];
    const float c02 = m[4] * m[9] - m[5] * m[8];
    const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (!(std::fabs(det) > std::numeric_limits<float>::min())) return false;
    const float k = 1.0f / det;
    auto& o = out.m;
    o[0] = c00 * k;
    o[1] = (m[2] * m[9] - m[1] * m[10]) * k;
    o[2] = (m[1] * m[6] - m[2] * m[5]) * k;
    o[4] = c01 * k;
    o[5] = (m[0] * m[10] - m[2] * m[8]) * k;
    o[6] = (m[2] * m[4] - m[0] * m[6]) * k;
    o[8] = c02 * k;
    o[9] = (m[1] * m[8] - m[0] * m[9]) * k;
    o[10] = (m[0] * m[5] - m[1] * m[4]) * k;
    for (int r = 0; r < 3; ++r) {
        const float* orow = &o[std::size_t(r * 4)];
        o[std::size_t(r * 4 + 3)] = -(orow[0] * m[3] + orow[1] * m[7] + orow[2] * m[11]);
    }
    return true;
}

// Four floats that the compiler keeps in one vector register (SSE, NEON, or pairs of scalars
// where there is none).
typedef float V4 __attribute__((vector_size(16)));

// A skin matrix as its four columns (x, y and z axes and the translation), the last lane unused:
// the blend of L matrices is then 4 x L vector multiply-adds.
struct Columns {
    V4 c[4];
};

std::vector<Columns> ColumnsOf(std::span<const SkinMatrix> skin) {
    std::vector<Columns> out(skin.size());
    for (std::size_t b = 0; b < skin.size(); ++b) {
        const auto& m = skin[b].m;
        for (int c = 0; c < 4; ++c) {
            out[b].c[c] = V4{m[std::size_t(c)], m[std::size_t(4 + c)], m[std::size_t(8 + c)], 0};
        }
    }
    return out;
}

// One loop per link count: the compiler unrolls the blend of L matrices.
template <std::uint32_t L>
void SkinLoop(std::size_t count, const float* pos, const float* nrm, const std::uint16_t* bones,
              const float* weights, const Columns* skin, float* outPos, float* outNrm) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t* b = bones + i * L;
        V4 c0 = skin[b[0]].c[0], c1 = skin[b[0]].c[1], c2 = skin[b[0]].c[2], c3 = skin[b[0]].c[3];
        if constexpr (L > 1) {
            const float* w = weights + i * L;
            c0 *= w[0];
            c1 *= w[0];
            c2 *= w[0];
            c3 *= w[0];
            for (std::uint32_t l = 1; l < L; ++l) {
                const Columns& m = skin[b[l]];
                c0 += m.c[0] * w[l];
                c1 += m.c[1] * w[l];
                c2 += m.c[2] * w[l];
                c3 += m.c[3] * w[l];
            }
        }
        const V4 p = c0 * pos[3 * i] + c1 * pos[3 * i + 1] + c2 * pos[3 * i + 2] + c3;
        outPos[3 * i] = p[0];
        outPos[3 * i + 1] = p[1];
        outPos[3 * i + 2] = p[2];
        if (outNrm != nullptr) {
            const V4 n = c0 * nrm[3 * i] + c1 * nrm[3 * i + 1] + c2 * nrm[3 * i + 2];
            outNrm[3 * i] = n[0];
            outNrm[3 * i + 1] = n[1];
            outNrm[3 * i + 2] = n[2];
        }
    }
}

}  // namespace

std::vector<SkinMatrix> SkinMatrices(std::span<const Mat4> bind, std::span<const Mat4> pose) {
    std::vector<SkinMatrix> out(std::min(bind.size(), pose.size()));
    auto finite = [](const SkinMatrix& s) {
        return std::all_of(s.m.begin(), s.m.end(), [](float v) { return std::isfinite(v); });
    };
    for (std::size_t b = 0; b < out.size(); ++b) {
        // Bone data or keys that are not numbers would take the bone's vertices out of the
        // picture, or off to the pose's place: they stay where the file puts them.
        const SkinMatrix bindAffine = Affine(bind[b]);
        if (!finite(bindAffine)) continue;
        SkinMatrix inverse;
        out[b] = Invert(bindAffine, inverse) ? Multiply(Affine(pose[b]), inverse) : Affine(pose[b]);
        if (!finite(out[b])) out[b] = SkinMatrix{};
    }
    return out;
}

SkinnedMesh::SkinnedMesh(const ogf::VertexView& vertices, std::size_t boneCount) {
    if (vertices.layout == nullptr || vertices.layout->links == 0) return;
    const ogf::VertexLayout& layout = *vertices.layout;
    links_ = layout.links;
    const std::size_t n = vertices.count;
    positions_.resize(n * 3);
    normals_.resize(n * 3);
    bones_.resize(n * links_);
    weights_.resize(n * links_);
    bool inRange = boneCount <= std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        const ogf::Vertex v = vertices[i];
        positions_[3 * i] = v.position.x;
        positions_[3 * i + 1] = v.position.y;
        positions_[3 * i + 2] = v.position.z;
        normals_[3 * i] = v.normal.x;
        normals_[3 * i + 1] = v.normal.y;
        normals_[3 * i + 2] = v.normal.z;
        for (std::uint32_t l = 0; l < links_; ++l) {
            const std::int32_t bone = v.bones[l];
            if (bone < 0 || static_cast<std::size_t>(bone) >= boneCount) inRange = false;
            bones_[i * links_ + l] = inRange ? static_cast<std::uint16_t>(bone) : 0;
            highestBone_ = std::max(highestBone_, bones_[i * links_ + l]);
            weights_[i * links_ + l] = v.weights[l];
        }
    }
    usable_ = inRange;
}

void SkinnedMesh::Skin(std::span<const SkinMatrix> skin, std::span<float> positions,
                       std::span<float> normals) const {
    const std::size_t n = size();
    if (!usable_ || positions.size() < n * 3 || (!normals.empty() && normals.size() < n * 3)) {
        return;
    }
    // Every bone index was checked against the skeleton when the mesh was read; a pose with fewer
    // matrices than that skeleton is not this mesh's.
    if (n > 0 && std::size_t{highestBone_} >= skin.size()) return;
    float* outNrm = normals.empty() ? nullptr : normals.data();
    const std::vector<Columns> columns = ColumnsOf(skin);
    const float* p = positions_.data();
    const float* q = normals_.data();
    switch (links_) {
        case 1:
            SkinLoop<1>(n, p, q, bones_.data(), weights_.data(), columns.data(), positions.data(),
                        outNrm);
            break;
        case 2:
            SkinLoop<2>(n, p, q, bones_.data(), weights_.data(), columns.data(), positions.data(),
                        outNrm);
            break;
        case 3:
            SkinLoop<3>(n, p, q, bones_.data(), weights_.data(), columns.data(), positions.data(),
                        outNrm);
            break;
        case 4:
            SkinLoop<4>(n, p, q, bones_.data(), weights_.data(), columns.data(), positions.data(),
                        outNrm);
            break;
        default:
            break;
    }
}

std::array<float, 3> TransformPoint(const Mat4& m, const std::array<float, 3>& p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
            m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

}  // namespace kestrel
