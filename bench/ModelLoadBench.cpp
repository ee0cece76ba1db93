// Opening a large model in the viewer, file to first frame (read, parse, draw, textures aside),
// beside the honest limit: reading the same file's bytes in 1 MiB blocks through one reused
// buffer, as fast as the disk or the page cache gives them, plus the bare draw of its arrays
// (one glDrawElements per mesh over arrays already in memory). Prints the ratios at the end;
// target: within 1.5x. Drawing uses Mesa's off-screen context, no display needed.
//
//   bash scripts/build.sh build/bench -DKESTREL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   build/bench/bench/model_load_bench

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "bench/OffscreenFrame.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/model/ModelLoader.h"
#include "viewer/model/ModelParser.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/ModelDrawing.h"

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
            vertices += static_cast<std::size_t>(mesh.Material.VertexCount);
        }
        if (vertices != kVertices) state.SkipWithError("the model did not load whole");
        benchmark::DoNotOptimize(loaded.Meshes.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// The model in view.
void BeginFrame() {
    kestrel::bench::BeginOffscreenFrame(-10, 1010, -10, 510, -1, 1);
}

// The least a first frame can cost: the file's arrays, already in memory, drawn as they are.
void BM_BareDraw(benchmark::State& state) {
    const kestrel::ModelLoadResult loaded = kestrel::LoadModel({File().path(), ""});
    for (auto _ : state) {
        BeginFrame();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (const kestrel::LoadedMesh& mesh : loaded.Meshes) {
            const kestrel::MeshArrays a = mesh.Material.Arrays();
            glVertexPointer(3, GL_FLOAT, a.positionStride, a.positions);
            glTexCoordPointer(2, GL_FLOAT, a.uvStride, a.uvs);
            glDrawElements(GL_TRIANGLES, a.indexCount, GL_UNSIGNED_SHORT, a.indices);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
    }
}
BENCHMARK(BM_BareDraw)->Unit(benchmark::kMillisecond);

// What the user waits for: the file opened as the viewer opens it, the model it shows made, and
// its first frame drawn.
void BM_OpenToFirstFrame(benchmark::State& state) {
    const std::string path = File().path();
    for (auto _ : state) {
        kestrel::ModelLoadResult loaded = kestrel::LoadModel({path, ""});
        kestrel::TOGFModel model;
        model.FileBytes = std::move(loaded.FileBytes);
        for (kestrel::LoadedMesh& mesh : loaded.Meshes) model.Materials.push_back(mesh.Material);
        BeginFrame();
        kestrel::DrawModel(model);
        glFinish();
    }
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond);

// The parse alone, over bytes already in memory.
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
    // The time of `a` over the sum of the times of `b`; 0 when one of them did not run.
    double Ratio(const std::string& a, std::initializer_list<std::string> b) const {
        const auto x = times_.find(a);
        double base = 0;
        for (const std::string& name : b) {
            const auto y = times_.find(name);
            if (y == times_.end()) return 0;
            base += y->second;
        }
        return x == times_.end() || base <= 0 ? 0 : x->second / base;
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
    std::printf("load / read in 1 MiB blocks: %.2f\n",
                reporter.Ratio("BM_LoadModel", {"BM_ReadFileBytes"}));
    std::printf(
        "file to first frame / (read in 1 MiB blocks + bare draw): %.2f (target: at most "
        "1.5)\n",
        reporter.Ratio("BM_OpenToFirstFrame", {"BM_ReadFileBytes", "BM_BareDraw"}));
    benchmark::Shutdown();
    return 0;
}
