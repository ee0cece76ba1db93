#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "viewer/core/state/ViewerSettings.h"
#include "viewer/viewport/GlTextureBackend.h"
#include "viewer/viewport/ModelDrawing.h"
#include "viewer/viewport/ModelTextureUploads.h"
#include "viewer/viewport/RenderFrame.h"

namespace kestrel {

class ViewerState;

// The drawing switches a frame is drawn with: the side panel's check boxes and spin edit, the
// smoothing menu item and the light and fog tool buttons.
struct FrameSwitches {
    bool blend = false;
    bool notEqual = false;
    int fieldOfView = 85;
    bool showOnlyLine = false;
    bool smoothing = false;
    bool lights = false;
    bool fog = false;
};

// The switches as the settings file leaves them at start (lights, fog and wire frame are not
// kept: they start off).
FrameSwitches SwitchesFromSettings(const TControlSettings& controls);

// The one way the viewer's picture is made, for the window and for pictures without one
// (`--output`, the thumbnailer): the GL state from the settings and switches, the camera from
// CameraState, the model shown (its textures made in this context first) and the extras (axes,
// grid). Everything here needs the frame's GL context current.
// A mesh without its texture is drawn lit grey in both (DrawModel).
class ViewerFrame {
  public:
    explicit ViewerFrame(ViewerState& state);
    ViewerFrame(const ViewerFrame&) = delete;
    ViewerFrame& operator=(const ViewerFrame&) = delete;

    // A new context of width x height pixels: the start-up GL state with every switch applied,
    // and GL's largest texture side made the loader's limit (state.MaxTextureSide).
    void SetUp(int width, int height, const FrameSwitches& switches);

    // What the frame asks of the window: the mouse drags turned into camera changes, the debug
    // caption shown. Both may be empty (a picture).
    struct Hooks {
        std::function<void()> ApplyDrags;
        std::function<void(const std::string&)> SetCaption;
    };
    // One frame of width x height pixels: the model's textures made (those of models gone
    // deleted), then RenderFrame with the model in the pose its motion shows (normals for GL's
    // lights when `lights` is on) and, when asked for, its skeleton.
    void Draw(int width, int height, const FrameSwitches& switches, FrameRateCounter& fps,
              const Hooks& hooks = {});

    // Deletes the GL textures made here: before the context goes.
    void Release() { uploads_.FreeAll(); }

  private:
    ViewerState& state_;
    GlTextureBackend textures_;
    ModelTextureUploads uploads_{textures_};
};

}  // namespace kestrel
