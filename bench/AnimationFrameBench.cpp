// The frame of a 100,000-vertex skinned model while a motion plays (each frame a new motion
// frame: the pose, skinning every vertex, drawing the skinned arrays) against its frame at the
// bind pose (drawing the file's arrays), in one off-screen context of one size, in the same run.
// bench/animation_frame_bench.sh prints the ratio of the two; target: at most 1.5.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/OffscreenFrame.h"
#include "ogf_writer/Models.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/model/ModelLoader.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/ModelDrawing.h"

namespace {

namespace ot = ogf::test;

// The model as the viewer shows it: the meshes' views into the file's bytes and its animation.
struct Shown {
    kestrel::TOGFModel model;
    std::unique_ptr<kestrel::ModelAnimation> animation;
    std::size_t vertices = 0;
};

Shown& Model() {
    static Shown shown = [] {
        // 100 bones, four grids of 25,351 vertices (two- and one-link records by turns), one
        // motion of 100 frames whose bones use every key-flags value.
        const auto path = std::filesystem::temp_directory_path() / "kestrel_animation_bench.ogf";
        ot::SaveFile(path, ot::WriteModel(ot::MakeLargeModel(
                               {.bones = 100, .triangles = 200000, .motions = 1, .frames = 100})));
        kestrel::ModelLoadResult loaded = kestrel::LoadModel({path.string(), ""});
        std::filesystem::remove(path);
        Shown s;
        s.model.FileBytes = std::move(loaded.FileBytes);
        for (kestrel::LoadedMesh& mesh : loaded.Meshes) {
            s.model.Materials.push_back(mesh.Material);
            s.vertices += std::size_t(mesh.Material.VertexCount);
        }
        s.animation = std::move(loaded.Animation);
        return s;
    }();
    return shown;
}

// The model in view.
void BeginFrame() {
    kestrel::bench::BeginOffscreenFrame(-3, 3, -3, 3, -10, 10);
}

void BM_FrameAtBindPose(benchmark::State& state) {
    Shown& s = Model();
    if (!s.animation) state.SkipWithError("the model has no skeleton");
    s.animation->Select(-1);
    for (auto _ : state) {
        BeginFrame();
        kestrel::DrawModel(s.model, s.animation->Posed(false));
        glFinish();
    }
    state.counters["vertices"] = double(s.vertices);
}
BENCHMARK(BM_FrameAtBindPose)->Unit(benchmark::kMillisecond);

void BM_FramePlaying(benchmark::State& state) {
    Shown& s = Model();
    if (!s.animation || s.animation->Motions().empty()) state.SkipWithError("no motion");
    s.animation->Select(0);
    kestrel::Playback& playback = s.animation->Play();
    playback.SetPlaying(true);
    for (auto _ : state) {
        // One motion frame further every frame: every frame is skinned anew.
        playback.Advance(1.0 / kestrel::kMotionFramesPerSecond);
        BeginFrame();
        kestrel::DrawModel(s.model, s.animation->Posed(false));
        glFinish();
    }
    state.counters["vertices"] = double(s.vertices);
}
BENCHMARK(BM_FramePlaying)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
