// Load time of a large model in the viewer (read, parse and convert, textures aside) beside the
// honest limit of reading the same file: its bytes in 1 MiB blocks through one reused buffer, as
// fast as the disk or the page cache gives them. Prints the ratio at the end; target: within 1.5x.
//
//   bash scripts/build.sh build/bench -DKESTREL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   build/bench/bench/model_load_bench

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "ogf_writer/OgfWriter.h"
#include "viewer/model/ModelLoader.h"
#include "viewer/model/ModelParser.h"
#include "viewer/model/TOGFModel.h"

namespace {

namespace ot = ogf::test;

constexpr std::uint32_t kVertices = 1'000'000;  // over the two meshes the viewer loads
constexpr std::uint32_t kIndices = 3'000'000;

// The model file, written once to the temporary folder and removed at exit.
class LargeModelFile {
  public:
    LargeModelFile() : path_(std::filesystem::temp_directory_path() / "kestrel_model_bench.ogf") {
        ot::ModelSpec spec;
        spec.bones = {{"root"}};
        for (std::uint32_t m = 0; m < 2; ++m) {
            ot::MeshSpec mesh{
                .format = m == 0 ? ogf::kVertexFormat2LinkMagic : ogf::kVertexFormat1LinkMagic,
                .texture = "bench\\mesh"};
            mesh.vertices.resize(kVertices / 2);
            for (std::uint32_t i = 0; i < kVertices / 2; ++i) {
                const float x = static_cast<float>(i % 1000), y = static_cast<float>(i / 1000);
                mesh.vertices[i] = {{x, y, 0}, {0, 0, 1}, x / 1000, y / 500};
            }
            // Indices are 16-bit: the triangles use the first 65,536 vertices of the mesh.
            mesh.indices.resize(kIndices / 2);
            for (std::uint32_t i = 0; i < kIndices / 2; ++i) {
                mesh.indices[i] = static_cast<std::uint16_t>((i / 3 + i % 3) % 65536);
            }
            spec.meshes.push_back(std::move(mesh));
        }
        ot::SaveFile(path_, ot::WriteModel(spec));
    }
    ~LargeModelFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

const LargeModelFile& File() {
    static const LargeModelFile file;
    return file;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const std::string path = File().path();
    const auto size = std::filesystem::file_size(path);
    std::vector<char> block(std::size_t{1} << 20);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t total = 0;
        for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
            total += static_cast<std::size_t>(got);
        }
        ::close(fd);
        if (total != size) state.SkipWithError("the file did not read whole");
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadModel(benchmark::State& state) {
    const std::string path = File().path();
    for (auto _ : state) {
        const kestrel::ModelLoadResult loaded = kestrel::LoadModel({path, ""});
        std::size_t vertices = 0;
        for (const kestrel::LoadedMesh& mesh : loaded.Meshes) {
            vertices += mesh.Material.Vertices.size();
        }
        if (vertices != kVertices) state.SkipWithError("the model did not load whole");
        benchmark::DoNotOptimize(loaded.Meshes.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// The parse and conversion alone, over bytes already in memory.
void BM_ParseBytes(benchmark::State& state) {
    const std::string path = File().path();
    const auto size = std::filesystem::file_size(path);
    std::vector<std::byte> bytes(size);
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    for (auto _ : state) {
        kestrel::ParsedModel model = kestrel::ParseModel(bytes, path);
        benchmark::DoNotOptimize(model.Meshes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ParseBytes)->Unit(benchmark::kMillisecond);

// Keeps the real time of each benchmark to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[name] = r.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (r.run_type == Run::RT_Iteration && !medians_.count(name)) {
                times_[name] = r.GetAdjustedRealTime();
            }
        }
    }
    double Ratio(const std::string& a, const std::string& b) const {
        const auto x = times_.find(a), y = times_.find(b);
        return x == times_.end() || y == times_.end() || y->second <= 0 ? 0 : x->second / y->second;
    }

  private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("load / read in 1 MiB blocks: %.2f (target: at most 1.5)\n",
                reporter.Ratio("BM_LoadModel", "BM_ReadFileBytes"));
    benchmark::Shutdown();
    return 0;
}
