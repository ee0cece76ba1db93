// A model written back chunk by chunk (ogf/ModelPass.h) from one input. Besides the sanitizers,
// the target holds the pass to its promise: an input is refused (FormatError, nothing else) or
// written so that reading the output gives no warning (but of detail levels kept as they are,
// which the input gives too) and the same geometry as reading the input: each mesh's vertex
// records, indices, the triangles a picture draws and the first triangle of SMD files, the bones
// with their bind poses and the motions. Written again, the output comes out byte for byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "ogf/Model.h"
#include "ogf/ModelPass.h"

namespace {

std::string Geometry(const ogf::Model& m) {
    std::string out;
    for (const ogf::Visual* v : ogf::DrawableMeshes(m)) {
        out.append(reinterpret_cast<const char*>(v->vertices.records.data()),
                   v->vertices.records.size());
        out.append(reinterpret_cast<const char*>(v->indices.bytes.data()), v->indices.bytes.size());
        const std::uint32_t triangles = v->indices.count / 3;
        out += "|" + std::to_string(v->vertices.format) + " " + v->texture + " " + v->shader + " " +
               std::to_string(v->FirstDrawIndex()) + "+" + std::to_string(v->DrawIndexCount()) +
               " smd " + std::to_string(std::min(v->windowFirstIndex / 3, triangles)) + ";";
    }
    for (const ogf::BoneInfo& b : m.bones) {
        out += b.name + "<" + b.parent + "#" + std::to_string(b.parentIndex);
        out.append(reinterpret_cast<const char*>(b.obb.data()), b.obb.size());
        if (b.bindPosition) {
            for (float f : {b.bindPosition->x, b.bindPosition->y, b.bindPosition->z,
                            b.bindRotation->x, b.bindRotation->y, b.bindRotation->z}) {
                out.append(reinterpret_cast<const char*>(&f), sizeof f);
            }
        }
        out += ";";
    }
    if (m.motions) {
        out += "motions:";
        out.append(reinterpret_cast<const char*>(m.motions->data()), m.motions->size());
    }
    for (const ogf::Lack lack : m.Lacks()) out += "lack" + std::to_string(static_cast<int>(lack));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ogf::Bytes input(reinterpret_cast<const std::byte*>(data), size);
    ogf::PassResult pass;
    try {
        pass = ogf::PassModel(input, "model.ogf");
    } catch (const ogf::FormatError&) {
        return 0;
    }
    const ogf::Model before = ogf::ReadModel(input, "model.ogf");
    ogf::Model after;
    bool reads = true;
    try {
        after = ogf::ReadModel(pass.bytes, "model.ogf");
    } catch (const ogf::FormatError&) {
        reads = false;
    }
    FUZZ_CHECK(reads);
    for (const ogf::Warning& w : after.damage) {
        FUZZ_CHECK(w.part == ogf::Part::kDetailLevels || w.part == ogf::Part::kFirstIndex);
        FUZZ_CHECK(std::any_of(
            before.damage.begin(), before.damage.end(),
            [&](const ogf::Warning& b) { return b.part == w.part && b.path == w.path; }));
    }
    FUZZ_CHECK(Geometry(after) == Geometry(before));
    FUZZ_CHECK(after.root.header.rawType == before.root.header.rawType);
    if (pass.repairs.empty()) {
        FUZZ_CHECK(pass.bytes.size() == size &&
                   std::equal(pass.bytes.begin(), pass.bytes.end(), input.begin()));
    }
    const ogf::PassResult again = ogf::PassModel(pass.bytes, "model.ogf");
    FUZZ_CHECK(again.repairs.empty() && again.bytes == pass.bytes);
    return 0;
}
