// Skinning 100,000 four-link vertices for one frame (positions and normals), beside a plain loop
// copying the same vertex records; bench/skinning_bench.sh prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ogf/Model.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/anim/Skinning.h"

namespace {

constexpr std::uint32_t kVertices = 100000;
constexpr std::uint32_t kBones = 64;

// The vertex chunk's bytes: 100,000 records of 76 bytes, each vertex on four bones with uneven
// weights.
const ogf::test::Buffer& VertexChunk() {
    static const ogf::test::Buffer chunk = [] {
        std::vector<ogf::test::VertexSpec> vertices(kVertices);
        for (std::uint32_t i = 0; i < kVertices; ++i) {
            ogf::test::VertexSpec& v = vertices[i];
            v.position = {float(i % 317) * 0.01f, float(i % 211) * 0.02f, float(i % 97) * 0.03f};
            v.normal = {0, 1, 0};
            // Each vertex takes four bone indices from different multiples of i, all reduced
            // modulo kBones so they stay in 0..63; for example i = 5 gives bones 5, 36, 3 and 30.
            v.bones = {std::int32_t(i % kBones), std::int32_t((i * 7 + 1) % kBones),
                       std::int32_t((i * 13 + 2) % kBones), std::int32_t((i * 31 + 3) % kBones)};
            // Only three weights are set here, and they are the same for every vertex.
            v.weights = {{0.4f, 0.3f, 0.2f}};
        }
        return ogf::test::EncodeVertices(ogf::kVertexFormat4Link, vertices);
    }();
    return chunk;
}

ogf::VertexView View() {
    const ogf::test::Buffer& chunk = VertexChunk();
    ogf::VertexView view;
    view.layout = &ogf::kVertexLayout76;
    view.format = ogf::kVertexFormat4Link;
    view.count = kVertices;
    // The encoded buffer begins with the chunk header, so the records start kVertexChunkHeaderSize
    // bytes in.
    view.records = ogf::Bytes(chunk).subspan(ogf::kVertexChunkHeaderSize);
    return view;
}

// Bind poses along x and a frame that turns and lifts each bone a little.
std::vector<kestrel::SkinMatrix> FrameSkin() {
    std::vector<kestrel::Mat4> bind(kBones), pose(kBones);
    for (std::uint32_t b = 0; b < kBones; ++b) {
        // Bone b turns by 0.01 * b radians about z, so bone 63 turns 0.63 radians.
        const float a = 0.01f * float(b), c = std::cos(a), s = std::sin(a);
        // The last four entries hold the translation: the bind pose puts bone b at x = 0.1 * b,
        // and the frame keeps that x and lifts it 0.05 in y.
        bind[b] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(b) * 0.1f, 0, 0, 1};
        pose[b] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, float(b) * 0.1f, 0.05f, 0, 1};
    }
    return kestrel::SkinMatrices(bind, pose);
}

void BM_CopyVertexRecords(benchmark::State& state) {
    const ogf::Bytes records = View().records;
    std::vector<std::byte> copy(records.size());
    for (auto _ : state) {
        const std::byte* from = records.data();
        std::byte* to = copy.data();
        // A plain byte loop over the same record bytes the skinning reads gives the baseline of
        // one pass through the records.
        for (std::size_t i = 0; i < records.size(); ++i) to[i] = from[i];
        benchmark::DoNotOptimize(copy.data());
        // Makes the copied bytes count as written in every round, so the loop cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyVertexRecords)->Unit(benchmark::kMicrosecond);

void BM_SkinFourLinks(benchmark::State& state) {
    const kestrel::SkinnedMesh mesh(View(), kBones);
    if (!mesh.usable()) state.SkipWithError("the generated mesh is not skinnable");
    // The matrices are built once, before the timed loop, so only Skin is timed.
    const std::vector<kestrel::SkinMatrix> skin = FrameSkin();
    // Three floats per vertex; the output arrays are allocated once and overwritten on every
    // round.
    std::vector<float> positions(mesh.size() * 3), normals(mesh.size() * 3);
    for (auto _ : state) {
        mesh.Skin(skin, positions, normals);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SkinFourLinks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
