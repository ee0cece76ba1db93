// The format's model reader on a hierarchy of 200 static meshes and 1,000,000 triangles, beside
// reading the file's bytes alone; bench/reader_bench.sh prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/HierarchyModelFile.h"
#include "ogf/Model.h"
#include "ogf_writer/Models.h"

namespace {

using kestrel::bench::HierarchyModelFile;
using kestrel::bench::ReadFileBytes;

void BM_ReadFileBytes(benchmark::State& state) {
    const auto& path = HierarchyModelFile();
    for (auto _ : state) {
        std::vector<std::byte> bytes = ReadFileBytes(path);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadFileAndModel(benchmark::State& state) {
    const auto& path = HierarchyModelFile();
    std::size_t triangles = 0;
    for (auto _ : state) {
        const std::vector<std::byte> bytes = ReadFileBytes(path);
        const ogf::Model model = ogf::ReadModel(bytes, path.string());
        triangles = 0;
        for (const ogf::Visual* v : ogf::DrawableMeshes(model))
            triangles += v->DrawIndexCount() / 3;
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ReadFileAndModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
