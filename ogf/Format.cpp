/*
 * Turns the raw bytes of a vertex chunk into Vertex values. ResolveVertexLayout picks a layout
 * from the format number and the size of the record data. DecodeVertex then reads one record at
 * that layout's offsets, so the layout it is given must be the one that was resolved for the
 * chunk.
 */
#include "ogf/Format.h"

#include <string>

namespace ogf {

const VertexLayout& ResolveVertexLayout(std::uint32_t format, std::uint32_t count,
                                        std::size_t recordBytes, std::string_view where,
                                        const ChunkPath& path) {
    auto exact = [&](const VertexLayout& layout) {
        // A count of 0 never matches, so an empty chunk falls back to the named layout, or throws
        // if the format is unknown. For example, count 10 with 640 bytes matches the 64-byte
        // layout.
        return count > 0 && recordBytes == std::size_t{count} * layout.recordSize;
    };
    if (const VertexLayout* known = FindVertexLayout(format)) {
        if (exact(*known)) return *known;
        // Record sizes differ from layout to layout, so at most one other fits exactly.
        for (const VertexLayout* other : {&kVertexLayout32, &kVertexLayout36, &kVertexLayout60,
                                          &kVertexLayout64, &kVertexLayout70, &kVertexLayout76}) {
            // For example, format 1 names the 60-byte layout, but 10 vertices in 360 bytes resolve
            // to the 36-byte layout.
            if (exact(*other)) return *other;
        }
        // No layout fits the size exactly here; the named layout is returned anyway, and checking
        // the size is left to the caller.
        return *known;
    }
    // Files of an unknown format are read when their records have one of the two common sizes.
    for (const VertexLayout* layout : {&kVertexLayout60, &kVertexLayout64}) {
        if (exact(*layout)) return *layout;
    }
    throw FormatError(std::string(where) + ": unknown vertex format " + std::to_string(format) +
                          " (" + std::to_string(recordBytes) + " bytes for " +
                          std::to_string(count) + " vertices)",
                      path, Fault::kBadValue);
}

Vertex DecodeVertex(const VertexLayout& layout, const std::byte* record) {
    auto vec3 = [record](std::uint32_t offset) {
        return Vec3{LoadF32(record + offset), LoadF32(record + offset + 4),
                    LoadF32(record + offset + 8)};
    };
    Vertex out;
    out.links = layout.links;
    const std::byte* bone = record + layout.boneIndices;
    // The pointer moves by 4 or 2 bytes per link, depending on the index type, because the bone
    // indices sit next to each other.
    for (std::uint32_t i = 0; i < layout.links; ++i, bone += layout.boneIndexSize()) {
        switch (layout.boneIndexType) {
            case BoneIndexType::kUint32:
                out.bones[i] = static_cast<std::int32_t>(LoadU32(bone));
                break;
            case BoneIndexType::kInt16:
                // The value is sign-extended, so a stored 0xFFFF reads as -1.
                out.bones[i] = static_cast<std::int16_t>(LoadU16(bone));
                break;
            case BoneIndexType::kUint16:
                out.bones[i] = LoadU16(bone);
                break;
        }
    }
    out.bone = out.bones[0];
    // Static records (0 links) keep all their weights at 0.
    if (layout.links == 1) out.weights[0] = 1;
    if (layout.links == 2) {
        // The stored weight is the second bone's.
        out.weights[1] = LoadF32(record + layout.weights);
        // For example, a stored 0.25 gives weights {0.75, 0.25}.
        out.weights[0] = 1 - out.weights[1];
    } else if (layout.links > 2) {
        // The stored weights are the first links - 1; the last bone takes the rest.
        float rest = 1;
        for (std::uint32_t i = 0; i + 1 < layout.links; ++i) {
            out.weights[i] = LoadF32(record + layout.weights + 4 * i);
            rest -= out.weights[i];
        }
        // For example, with 3 links and stored weights 0.5 and 0.3, the last bone gets about 0.2.
        out.weights[layout.links - 1] = rest;
    }
    out.position = vec3(layout.position);
    out.normal = vec3(layout.normal);
    out.u = LoadF32(record + layout.u);
    out.v = LoadF32(record + layout.v);
    return out;
}

}  // namespace ogf
