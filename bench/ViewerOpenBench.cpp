// The viewer's model loader on a hierarchy of 200 static meshes and 1,000,000 triangles, beside
// reading the file's bytes alone; bench/viewer_bench.sh prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/model/ModelLoader.h"

namespace {

const std::filesystem::path& ModelFile() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / "kestrel_viewer_open_bench.ogf";
        ogf::test::SaveFile(p, ogf::test::WriteModel(ogf::test::MakeHierarchyModel(200, 1000000)));
        return p;
    }();
    return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const auto& path = ModelFile();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::vector<std::byte> bytes(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

// What opening the model costs before drawing: the loader's result, meshes in drawing form.
void BM_ViewerLoadModel(benchmark::State& state) {
    const std::string path = ModelFile().string();
    for (auto _ : state) {
        const kestrel::ModelLoadResult loaded = kestrel::LoadModel({path, ""});
        if (loaded.Meshes.size() != 200) state.SkipWithError("the hierarchy did not load whole");
        benchmark::DoNotOptimize(loaded.Meshes.data());
    }
}
BENCHMARK(BM_ViewerLoadModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
