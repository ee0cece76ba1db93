/*
 * Builds one oriented box per bone in three passes. It turns the form's bones into BoneInfo
 * records with parent indices so BindPoseMatrices can give each bone's bind matrix. It then grows
 * a min/max extent per bone from every vertex the bone moves, taken in that bone's space. Finally
 * it turns each extent into a centre and a half size. The rotation stays the identity because the
 * extents are already measured along the bone's own axes.
 */
#include "ogf/BoneBoxes.h"

#include <algorithm>
#include <optional>

#include "ogf/MeshRecords.h"

namespace ogf {

std::vector<BoneBox> ComputeBoneBoxes(const ModelForm& form) {
    std::vector<BoneInfo> infos;
    infos.reserve(form.bones.size());
    for (std::size_t b = 0; b < form.bones.size(); ++b) {
        const FormBone& bone = form.bones[b];
        std::int32_t parent = -1;
        // Only bones earlier in the list are searched, and an empty parent name skips the search,
        // so a missing parent or one listed after its child leaves -1; with duplicate names the
        // last earlier match wins.
        for (std::size_t p = 0; p < b && !bone.parent.empty(); ++p) {
            if (form.bones[p].name == bone.parent) parent = static_cast<std::int32_t>(p);
        }
        infos.push_back({.name = bone.name,
                         .parent = bone.parent,
                         .parentIndex = parent,
                         .obb = {},
                         .bindRotation = bone.bindRotation,
                         .bindPosition = bone.bindPosition});
    }
    const std::vector<Mat4> bind = BindPoseMatrices(infos);

    struct Extent {
        Vec3 lo, hi;
    };
    std::vector<std::optional<Extent>> extents(form.bones.size());
    for (const FormMesh& mesh : form.meshes) {
        for (const FormVertex& v : mesh.vertices) {
            const VertexLinks links = LinksOf(v);
            for (std::uint32_t i = 0; i < links.count; ++i) {
                // Into the bone's space: the bind matrix is a rotation and a translation, so its
                // inverse is the transposed rotation after taking the translation away.
                const Mat4& m = bind[links.bones[i]];
                const Vec3 d{v.position.x - m[12], v.position.y - m[13], v.position.z - m[14]};
                const Vec3 p{d.x * m[0] + d.y * m[1] + d.z * m[2],
                             d.x * m[4] + d.y * m[5] + d.z * m[6],
                             d.x * m[8] + d.y * m[9] + d.z * m[10]};
                std::optional<Extent>& e = extents[links.bones[i]];
                if (!e) {
                    e = Extent{p, p};
                    continue;
                }
                e->lo = {std::min(e->lo.x, p.x), std::min(e->lo.y, p.y), std::min(e->lo.z, p.z)};
                e->hi = {std::max(e->hi.x, p.x), std::max(e->hi.y, p.y), std::max(e->hi.z, p.z)};
            }
        }
    }
    std::vector<BoneBox> out(form.bones.size());
    for (std::size_t b = 0; b < out.size(); ++b) {
        if (!extents[b]) continue;
        const Extent& e = *extents[b];
        // Lo (-1, 0, 2) and hi (3, 4, 2) give centre (1, 2, 2) and half size (2, 2, 0).
        out[b].centre = {(e.lo.x + e.hi.x) / 2, (e.lo.y + e.hi.y) / 2, (e.lo.z + e.hi.z) / 2};
        out[b].halfSize = {(e.hi.x - e.lo.x) / 2, (e.hi.y - e.lo.y) / 2, (e.hi.z - e.lo.z) / 2};
    }
    return out;
}

}  // namespace ogf
