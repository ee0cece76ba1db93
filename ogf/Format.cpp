#include "ogf/Format.h"

#include <string>

namespace ogf {

const VertexLayout& ResolveVertexLayout(std::uint32_t format, std::uint32_t count,
                                        std::size_t recordBytes, std::string_view where) {
    if (const VertexLayout* known = FindVertexLayout(format)) return *known;
    // Files of an unknown format are read when their records have one of the two common sizes.
    for (const VertexLayout* layout : {&kVertexLayout60, &kVertexLayout64}) {
        if (count > 0 && recordBytes == std::size_t{count} * layout->recordSize) return *layout;
    }
    throw FormatError(std::string(where) + ": unknown vertex format " + std::to_string(format) +
                      " (" + std::to_string(recordBytes) + " bytes for " + std::to_string(count) +
                      " vertices)");
}

Vertex DecodeVertex(const VertexLayout& layout, const std::byte* record) {
    auto vec3 = [record](std::uint32_t offset) {
        return Vec3{LoadF32(record + offset), LoadF32(record + offset + 4),
                    LoadF32(record + offset + 8)};
    };
    Vertex out;
    const std::byte* bone = record + layout.boneIndices;
    switch (layout.boneIndexType) {
        case BoneIndexType::kUint32:
            out.bone = static_cast<std::int32_t>(LoadU32(bone));
            break;
        case BoneIndexType::kInt16:
            out.bone = static_cast<std::int16_t>(LoadU16(bone));
            break;
        case BoneIndexType::kUint16:
            out.bone = LoadU16(bone);
            break;
    }
    out.position = vec3(layout.position);
    out.normal = vec3(layout.normal);
    out.u = LoadF32(record + layout.u);
    out.v = LoadF32(record + layout.v);
    return out;
}

}  // namespace ogf
