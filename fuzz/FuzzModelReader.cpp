// The format's one model reader on one input. Besides the sanitizers, the target holds the reader
// to its promises: a refused file throws FormatError and nothing else; an accepted one has only
// indices below its mesh's vertex count, a full detail inside its indices, vertex records that
// decode (each one touched), children no deeper than the limit and bone parents that name a bone.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "ogf/Model.h"

namespace {

volatile float g_sink;

std::size_t CheckVisual(const ogf::Visual& v, std::size_t depth) {
    FUZZ_CHECK(depth <= ogf::kMaxVisualDepth);
    std::size_t meshes = 0;
    if (v.IsMesh()) {
        ++meshes;
        FUZZ_CHECK(v.vertices.records.size() ==
                   std::size_t{v.vertices.count} * v.vertices.layout->recordSize);
        FUZZ_CHECK(v.indices.bytes.size() == std::size_t{v.indices.count} * 2);
        for (std::uint32_t i = 0; i < v.vertices.count; ++i) {
            const ogf::Vertex x = v.vertices[i];
            FUZZ_CHECK(x.links <= 4);
            g_sink = x.position.x + x.u + x.weights[0];
        }
        for (std::size_t i = 0; i < v.indices.count; ++i) {
            FUZZ_CHECK(v.indices[i] < v.vertices.count);
        }
        FUZZ_CHECK(v.FirstDrawIndex() + v.DrawIndexCount() <= v.indices.count);
    } else {
        FUZZ_CHECK(v.vertices.count == 0 && v.indices.count == 0);
    }
    for (const ogf::Visual& c : v.children) meshes += CheckVisual(c, depth + 1);
    return meshes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const ogf::Model m =
            ogf::ReadModel(ogf::Bytes(reinterpret_cast<const std::byte*>(data), size), "fuzz.ogf");
        const std::size_t meshes = CheckVisual(m.root, 0);
        FUZZ_CHECK(ogf::DrawableMeshes(m).size() == meshes);
        for (std::size_t i = 0; i < m.bones.size(); ++i) {
            const std::int32_t parent = m.bones[i].parentIndex;
            FUZZ_CHECK(i == 0 ? parent == -1
                              : parent >= 0 && static_cast<std::size_t>(parent) < m.bones.size());
            FUZZ_CHECK(m.bones[i].obb.size() == ogf::kBoneNameTailSize);
        }
        for (ogf::Lack l : m.Lacks()) FUZZ_CHECK(!ogf::LackText(l).empty());
    } catch (const ogf::FormatError&) {
    }
    return 0;
}
