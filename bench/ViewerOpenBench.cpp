// The viewer's model loader on a hierarchy of 200 static meshes and 1,000,000 triangles, beside
// reading the file's bytes alone; bench/viewer_bench.sh prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/HierarchyModelFile.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/model/ModelLoader.h"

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

// What opening the model costs before drawing: the loader's result, meshes in drawing form.
void BM_ViewerLoadModel(benchmark::State& state) {
    const std::string path = HierarchyModelFile().string();
    for (auto _ : state) {
        const kestrel::ModelLoadResult loaded = kestrel::LoadModel({path, ""});
        if (loaded.Meshes.size() != 200) state.SkipWithError("the hierarchy did not load whole");
        benchmark::DoNotOptimize(loaded.Meshes.data());
    }
}
BENCHMARK(BM_ViewerLoadModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
