// The level reader on one input: a little-endian u32 N, then N bytes of the `level` file, then
// the `level.geom` file (a prefix past the end gives the whole rest to the level and an empty
// geometry). Besides the sanitizers, the target holds the reader to its promises: a refused level
// throws FormatError and nothing else; an accepted one has every drawn range inside its buffers,
// every index of it below the range's vertex count, children that name visuals, warnings that
// name a chunk, and vertices that decode (each one touched, also as the static records the viewer
// draws).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "ogf/Level.h"

namespace {

volatile float g_sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    std::size_t levelSize = size >= 4 ? ogf::LoadU32(bytes) : 0;
    const std::size_t start = size >= 4 ? 4 : size;
    if (levelSize > size - start) levelSize = size - start;
    const ogf::Bytes level(bytes + start, levelSize);
    const ogf::Bytes geometry(bytes + start + levelSize, size - start - levelSize);
    try {
        const ogf::Level l = ogf::ReadLevel(level, geometry);
        const auto& g = l.geometry;
        for (const auto& vb : g.vertexBuffers) {
            FUZZ_CHECK(vb.records.size() == std::size_t{vb.count} * vb.stride);
            FUZZ_CHECK(vb.position.present);
        }
        for (const auto& ib : g.indexBuffers)
            FUZZ_CHECK(ib.indices.size() == 2 * std::size_t{ib.count});
        std::vector<std::byte> records;
        for (const ogf::LevelVisual& v : l.visuals) {
            for (std::uint32_t c : v.children) FUZZ_CHECK(c < l.visuals.size());
            if (!v.geometry) continue;
            const ogf::GeometryRange& r = *v.geometry;
            FUZZ_CHECK(r.vertexBuffer < g.vertexBuffers.size());
            FUZZ_CHECK(r.indexBuffer < g.indexBuffers.size());
            const auto& vb = g.vertexBuffers[r.vertexBuffer];
            const auto& ib = g.indexBuffers[r.indexBuffer];
            FUZZ_CHECK(std::uint64_t{r.firstVertex} + r.vertexCount <= vb.count);
            FUZZ_CHECK(std::uint64_t{r.firstIndex} + r.indexCount <= ib.count);
            for (std::uint32_t k = 0; k < r.indexCount; ++k) {
                FUZZ_CHECK(ib[std::size_t{r.firstIndex} + k] < r.vertexCount);
            }
            if (!v.Draws()) continue;
            FUZZ_CHECK(v.header.shaderId < l.shaders.size());
            g_sink = static_cast<float>(l.TextureOf(v).size());
            for (std::uint32_t k = 0; k < r.vertexCount; ++k) {
                const ogf::LevelVertex x = vb[r.firstVertex + k];
                g_sink = x.position.x + x.normal.y + x.u + x.lightV + x.colour[3];
            }
            records.resize(std::size_t{r.vertexCount} * 32);
            ogf::DecodeStaticRecords(l, v, true, records.data());
        }
        for (const ogf::Warning& w : l.warnings) {
            FUZZ_CHECK(!w.path.empty() && !w.detail.empty());
            FUZZ_CHECK(ogf::PolicyOf(w.part).For(ogf::Use::kPicture) == ogf::Verdict::kWarn);
        }
        g_sink = static_cast<float>(l.TriangleCount() + l.Textures().size());
    } catch (const ogf::FormatError&) {
    }
    return 0;
}
