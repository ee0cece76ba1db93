// The format's model reader on a hierarchy of 200 static meshes and 1,000,000 triangles, beside
// reading the file's bytes alone; bench/reader_bench.sh prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ogf/Model.h"
#include "ogf_writer/Models.h"

namespace {

const std::filesystem::path& ModelFile() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / "kestrel_reader_bench.ogf";
        ogf::test::SaveFile(p, ogf::test::WriteModel(ogf::test::MakeHierarchyModel(200, 1000000)));
        return p;
    }();
    return path;
}

std::vector<std::byte> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::byte> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const auto& path = ModelFile();
    for (auto _ : state) {
        std::vector<std::byte> bytes = ReadBytes(path);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadFileAndModel(benchmark::State& state) {
    const auto& path = ModelFile();
    std::size_t triangles = 0;
    for (auto _ : state) {
        const std::vector<std::byte> bytes = ReadBytes(path);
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
