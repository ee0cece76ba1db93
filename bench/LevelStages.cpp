// Where the time of `kestrel --output` on a level goes: the steps of the picture command, each
// timed in one process as kestrel runs them (off-screen context, opening the level, framing it,
// the first frame, reading the pixels back, writing the PNG), plus a second frame of the same
// level (the draw alone, without what the first frame sets up once). Prints one line of
// milliseconds; bench/level_stages.sh runs it several times and prints the medians.
//
//   level_stages KESTREL_FOLDER LEVEL OUT.png

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "ogf/LargePageHeap.h"
#include "viewer/core/camera/ModelFraming.h"
#include "viewer/core/locations/FileLocations.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/ProfileValues.h"
#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/picture/ConsoleUi.h"
#include "viewer/picture/PngFile.h"
#include "viewer/viewport/OffscreenContext.h"
#include "viewer/viewport/ViewerFrame.h"

namespace {

class StageClock {
  public:
    // The milliseconds since the last call (or since the clock was made).
    double Lap() {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
        return ms;
    }

  private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
    ogf::UseLargePagesForHeap();  // as kestrel's main does
    if (argc != 4) {
        std::fprintf(stderr, "usage: level_stages KESTREL_FOLDER LEVEL OUT.png\n");
        return 2;
    }
    constexpr int kWidth = 800, kHeight = 600;  // kestrel --output's default size
    try {
        StageClock clock;
        kestrel::ViewerState state(kestrel::FileLocations::PortableIn(argv[1]));
        const kestrel::ProfileFile config = kestrel::ProfileFile::Load(state.ConfigPath());
        kestrel::TControlSettings controls;
        kestrel::ReadSettings(config, kestrel::SystemDecimalSeparator(), state.ViewerSettings,
                              controls);
        state.ViewerSettings.textures = kestrel::ReadTexturesFolder(config);
        kestrel::SplitSettingsColors(state.ViewerSettings);
        const double settings = clock.Lap();

        kestrel::OffscreenContext context(kWidth, kHeight);
        const kestrel::FrameSwitches switches = kestrel::SwitchesFromSettings(controls);
        kestrel::ViewerFrame frame(state);
        frame.SetUp(kWidth, kHeight, switches);
        const double contextMs = clock.Lap();

        kestrel::ConsoleUi ui;
        kestrel::ModelOpeningHooks picture;
        picture.ForWindow = false;
        kestrel::ModelOpening opening(state, ui, picture);
        opening.OpenModelFile(std::filesystem::absolute(argv[2]).string());
        if (!state.ModelLoaded || !state.CurrentModel) {
            std::fprintf(stderr, "%s: %s\n", argv[2], ui.firstError.c_str());
            return 1;
        }
        const double open = clock.Lap();

        state.CameraState =
            kestrel::FrameWholeModel(kestrel::BoundsOf(*state.CurrentModel),
                                     static_cast<float>(controls.FOV_Value), kWidth, kHeight);
        const double framing = clock.Lap();

        kestrel::FrameRateCounter fps = kestrel::FrameRateCounter::Steady();
        frame.Draw(kWidth, kHeight, switches, fps);
        const double firstFrame = clock.Lap();
        const std::vector<std::uint8_t> pixels = context.ReadRgba();
        const double readBack = clock.Lap();
        std::string error;
        if (!kestrel::WritePng(pixels, kWidth, kHeight, argv[3], error)) {
            std::fprintf(stderr, "%s: %s\n", argv[3], error.c_str());
            return 1;
        }
        const double png = clock.Lap();
        frame.Draw(kWidth, kHeight, switches, fps);
        const double secondFrame = clock.Lap();
        frame.Release();
        std::printf(
            "settings %.1f context %.1f open %.1f framing %.1f first_frame %.1f read_back %.1f "
            "png %.1f second_frame %.1f\n",
            settings, contextMs, open, framing, firstFrame, readBack, png, secondFrame);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "level_stages: %s\n", e.what());
        return 1;
    }
    return 0;
}
