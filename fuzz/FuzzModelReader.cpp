// The format's one model reader on one input. Besides the sanitizers, the target holds the reader
// to its promises: a refused file throws FormatError and nothing else; an accepted one has only
// indices below its mesh's vertex count, a full detail inside its indices, vertex records that
// decode (each one touched), children no deeper than the limit and bone parents that name a bone.
// And the damage policy's promise: damaging only a chunk that informs (cutting its content short,
// or overwriting it) never refuses an accepted file and never changes the geometry read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "ogf/DamagePolicy.h"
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

// Everything a use reads of the geometry, as bytes to compare.
std::string Geometry(const ogf::Model& m) {
    std::string out;
    auto add = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    for (const ogf::Visual* v : ogf::DrawableMeshes(m)) {
        add(v->vertices.records.data(), v->vertices.records.size());
        add(v->indices.bytes.data(), v->indices.bytes.size());
        const std::size_t window[] = {v->FirstDrawIndex(), v->DrawIndexCount(), v->windowFirstIndex,
                                      v->vertices.layout->recordSize};
        add(window, sizeof window);
        out += v->texture + '\0';
    }
    for (const ogf::BoneInfo& b : m.bones) {
        out += b.name + '\0' + b.parent + '\0';
        if (b.bindPosition) add(&*b.bindPosition, sizeof(ogf::Vec3));
        if (b.bindRotation) add(&*b.bindRotation, sizeof(ogf::Vec3));
    }
    return out;
}

// A top-level chunk that only informs every use (no use refuses it, none reads geometry in it).
bool OnlyInforms(std::uint32_t id, std::uint8_t formatVersion) {
    const ogf::Part part = ogf::PartOfChunk(id, formatVersion, true);
    if (part == ogf::Part::kBoneData || part == ogf::Part::kMotions ||
        part == ogf::Part::kDetailLevels || part == ogf::Part::kUnknownChunk) {
        return false;
    }
    const ogf::PolicyRow& row = ogf::PolicyOf(part);
    for (ogf::Use use : {ogf::Use::kPicture, ogf::Use::kSmd, ogf::Use::kGltf, ogf::Use::kObj}) {
        if (row.For(use) == ogf::Verdict::kRefuse) return false;
    }
    return true;
}

// Each informing top-level chunk damaged in two ways, one at a time.
void CheckInformingDamage(const std::uint8_t* data, std::size_t size, const ogf::Model& m) {
    const std::string geometry = Geometry(m);
    std::size_t pos = 0;
    while (size - pos >= ogf::kChunkFrameSize) {
        const auto* at = reinterpret_cast<const std::byte*>(data + pos);
        const std::uint32_t id = ogf::ChunkIdOf(ogf::LoadU32(at));
        const std::uint32_t length = ogf::LoadU32(at + 4);
        if (length > size - pos - ogf::kChunkFrameSize) break;
        const std::size_t content = pos + ogf::kChunkFrameSize;
        if (OnlyInforms(id, m.root.header.formatVersion) && length > 0) {
            // Cut short: the chunk keeps its first half, its size says so.
            std::vector<std::uint8_t> cut(data, data + content);
            const std::uint32_t half = length / 2;
            for (int k = 0; k < 4; ++k) cut[pos + 4 + k] = static_cast<std::uint8_t>(half >> 8 * k);
            cut.insert(cut.end(), data + content, data + content + half);
            cut.insert(cut.end(), data + content + length, data + size);
            // Overwritten: every byte of the content 0xFF (no NUL, counts far too large).
            std::vector<std::uint8_t> over(data, data + size);
            for (std::size_t i = content; i < content + length; ++i) over[i] = 0xFF;
            for (const std::vector<std::uint8_t>* v : {&cut, &over}) {
                const ogf::Model damaged = ogf::ReadModel(
                    ogf::Bytes(reinterpret_cast<const std::byte*>(v->data()), v->size()),
                    "fuzz.ogf");
                FUZZ_CHECK(Geometry(damaged) == geometry);
            }
        }
        pos = content + length;
    }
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
        try {
            CheckInformingDamage(data, size, m);
        } catch (const ogf::FormatError& e) {
            std::fprintf(stderr, "refused after damage to an informing chunk: %s\n", e.what());
            FUZZ_CHECK(false);
        }
    } catch (const ogf::FormatError&) {
    }
    return 0;
}
