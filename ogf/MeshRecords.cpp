/*
 * Turns one mesh of a model form into the byte content of its vertex, index and header chunks.
 * EncodeVertexChunk picks a record layout, which is the static one or, for skinned meshes, the row
 * for the most links any vertex needs (LinksNeeded over LinksOf). It writes the format and count,
 * then fills each fixed-size record in place, with tangent frames from ComputeTangents and weights
 * through StoreWeights. EncodeIndexChunk and EncodeHeaderChunk write counts, indices and bounds in
 * the order the reader takes them.
 */
#include "ogf/MeshRecords.h"

#include <algorithm>
#include <cmath>

#include "ogf/ByteWriter.h"
#include "ogf/Format.h"

namespace ogf {
namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Scale(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector of `a`, or nothing when it has no usable length.
bool Normalize(Vec3& a) {
    const float len = std::sqrt(Dot(a, a));
    // Written as !(len > …) so a NaN length fails too; a zero or non-finite vector leaves `a`
    // untouched and returns false, and callers then choose a fallback direction.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    a = Scale(a, 1 / len);
    return true;
}

struct SkinnedFormat {
    std::uint32_t value;
    const VertexLayout* layout;
};
// By links: the format values real files use for one and two links.
constexpr SkinnedFormat kSkinnedFormats[] = {
    {kVertexFormat1LinkMagic, &kVertexLayout60},
    {kVertexFormat2LinkMagic, &kVertexLayout64},
    {kVertexFormat3Link, &kVertexLayout70},
    {kVertexFormat4Link, &kVertexLayout76},
};

// The stored weights of a record of `links` links: for two links the second bone's, for three and
// four the first links - 1 (the last bone takes the rest).
void StoreWeights(RecordBytes& r, const VertexLayout& layout, const VertexLinks& links) {
    // Example: weights 0.7 and 0.3 store only 0.3; three links at 0.5, 0.3, 0.2 store 0.5 and 0.3
    // in consecutive 4-byte slots from layout.weights.
    if (layout.links == 2) {
        r.f32(layout.weights, links.weights[1]);
        return;
    }
    for (std::uint32_t i = 0; i + 1 < layout.links; ++i) {
        r.f32(layout.weights + 4 * i, links.weights[i]);
    }
}

}  // namespace

// Weights that are not positive (NaN included) are skipped, a bone met again adds to its earlier
// link, and the sum of kept weights divides each at the end. Example: bones 2, 2, 5 weighing 0.2,
// 0.3, 0.5 give bone 2 at 0.5 and bone 5 at 0.5, count 2.
VertexLinks LinksOf(const FormVertex& v) {
    VertexLinks out;
    float sum = 0;
    for (std::size_t i = 0; i < v.bones.size(); ++i) {
        if (!(v.weights[i] > 0)) continue;
        sum += v.weights[i];
        auto same = std::find(out.bones.begin(), out.bones.begin() + out.count, v.bones[i]);
        if (same != out.bones.begin() + out.count) {
            out.weights[static_cast<std::size_t>(same - out.bones.begin())] += v.weights[i];
            continue;
        }
        out.bones[out.count] = v.bones[i];
        out.weights[out.count] = v.weights[i];
        ++out.count;
    }
    if (out.count == 0) {
        // A vertex without weight follows its first bone.
        out.bones[0] = v.bones[0];
        out.weights[0] = 1;
        out.count = 1;
        return out;
    }
    for (std::uint32_t i = 0; i < out.count; ++i) out.weights[i] /= sum;
    // Unused links follow the first bone with no weight, so every link names a real bone.
    for (std::uint32_t i = out.count; i < 4; ++i) out.bones[i] = out.bones[0];
    return out;
}

// Starts at 1, so a mesh with no weighted vertex, or no vertices at all, still maps to the first
// row of kSkinnedFormats.
std::uint32_t LinksNeeded(const FormMesh& mesh) {
    std::uint32_t most = 1;
    for (const FormVertex& v : mesh.vertices) most = std::max(most, LinksOf(v).count);
    return most;
}

// Sums per vertex the texture's u and v directions of every triangle using it, then makes u
// perpendicular to the normal and builds the binormal as normal × tangent. Trailing indices that
// make no full triangle are passed over.
std::vector<TangentFrame> ComputeTangents(const FormMesh& mesh) {
    const std::size_t n = mesh.vertices.size();
    std::vector<Vec3> tan(n), bin(n);
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint16_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const FormVertex& a = mesh.vertices[i[0]];
        const FormVertex& b = mesh.vertices[i[1]];
        const FormVertex& c = mesh.vertices[i[2]];
        const Vec3 e1 = Sub(b.position, a.position), e2 = Sub(c.position, a.position);
        const float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
        const float det = du1 * dv2 - du2 * dv1;
        // Texture coordinates with (nearly) zero area give no direction, so the triangle adds
        // nothing.
        if (!(std::fabs(det) > 1e-20f)) continue;
        const float r = 1 / det;
        const Vec3 sdir = Scale(Sub(Scale(e1, dv2), Scale(e2, dv1)), r);
        const Vec3 tdir = Scale(Sub(Scale(e2, du1), Scale(e1, du2)), r);
        if (!std::isfinite(Dot(sdir, sdir)) || !std::isfinite(Dot(tdir, tdir))) continue;
        for (std::uint16_t k : i) {
            tan[k] = Add(tan[k], sdir);
            bin[k] = Add(bin[k], tdir);
        }
    }
    std::vector<TangentFrame> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        Vec3 normal = mesh.vertices[k].normal;
        if (!Normalize(normal)) normal = {0, 1, 0};
        Vec3 t = Sub(tan[k], Scale(normal, Dot(normal, tan[k])));
        if (!Normalize(t)) {
            // Any direction across the normal: the axis it leans on least.
            const Vec3 axis = std::fabs(normal.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            t = Sub(axis, Scale(normal, Dot(normal, axis)));
            Normalize(t);
        }
        Vec3 b = Cross(normal, t);
        // Where the summed v direction points against normal × tangent, the binormal is reversed
        // so it follows the texture's v.
        if (Dot(b, bin[k]) < 0) b = Scale(b, -1);
        out[k] = {t, b};
    }
    return out;
}

std::vector<std::byte> EncodeVertexChunk(const FormMesh& mesh, bool skinned) {
    // The row is LinksNeeded(mesh) - 1, so one to four links pick the four rows in turn.
    const SkinnedFormat format = skinned ? kSkinnedFormats[LinksNeeded(mesh) - 1]
                                         : SkinnedFormat{kVertexFormatStatic, &kVertexLayout32};
    const VertexLayout& layout = *format.layout;
    std::vector<std::byte> out =
        ByteWriter().u32(format.value).u32(static_cast<std::uint32_t>(mesh.vertices.size())).take();
    const std::size_t start = out.size();
    // Resizing zero-fills every record, so fields this loop does not write stay zero; record n
    // starts at start + n * recordSize, after the format and count.
    out.resize(start + mesh.vertices.size() * layout.recordSize);
    const std::vector<TangentFrame> frames =
        layout.tangents ? ComputeTangents(mesh) : std::vector<TangentFrame>{};
    for (std::size_t n = 0; n < mesh.vertices.size(); ++n) {
        const FormVertex& v = mesh.vertices[n];
        RecordBytes r{out.data() + start + n * layout.recordSize};
        r.vec3(layout.position, v.position);
        r.vec3(layout.normal, v.normal);
        r.f32(layout.u, v.u);
        r.f32(layout.v, v.v);
        if (!skinned) continue;
        r.vec3(layout.tangent, frames[n].tangent);
        r.vec3(layout.binormal, frames[n].binormal);
        const VertexLinks links = LinksOf(v);
        for (std::uint32_t i = 0; i < layout.links; ++i) {
            const std::uint32_t at = layout.boneIndices + i * layout.boneIndexSize();
            if (layout.boneIndexType == BoneIndexType::kUint32) {
                r.u32(at, links.bones[i]);
            } else {
                r.u16(at, links.bones[i]);
            }
        }
        StoreWeights(r, layout, links);
    }
    return out;
}

std::vector<std::byte> EncodeIndexChunk(const FormMesh& mesh) {
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(mesh.indices.size()));
    for (std::uint16_t i : mesh.indices) w.u16(i);
    return w.take();
}

// The sphere is centred on the box's middle and reaches the farthest position, so it holds every
// point without being the smallest. Example: (0,0,0), (2,0,0), (0,2,0) give box (0,0,0) to
// (2,2,0), centre (1,1,0), radius √2.
std::vector<std::byte> EncodeHeaderChunk(ModelType type, std::span<const Vec3> positions) {
    Box box;
    Sphere sphere;
    if (!positions.empty()) {
        box.min = box.max = positions.front();
        for (const Vec3& p : positions) {
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y),
                       std::min(box.min.z, p.z)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y),
                       std::max(box.max.z, p.z)};
        }
        sphere.centre = Scale(Add(box.min, box.max), 0.5f);
        float r2 = 0;
        for (const Vec3& p : positions)
            r2 = std::max(r2, Dot(Sub(p, sphere.centre), Sub(p, sphere.centre)));
        sphere.radius = std::sqrt(r2);
    }
    // Same field order as a version-4 header is read: version, type, shader id (written as 0),
    // box, sphere.
    return ByteWriter()
        .u8(kFormatVersion4)
        .u8(static_cast<std::uint8_t>(type))
        .u16(0)
        .vec3(box.min)
        .vec3(box.max)
        .vec3(sphere.centre)
        .f32(sphere.radius)
        .take();
}

}  // namespace ogf
