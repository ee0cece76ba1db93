/*
 * Draws one viewport frame and measures the frame rate. RenderFrame clears, places the camera and
 * the model transform, calls the owner's hooks, draws the helpers and counts the frame. The
 * counter functions keep a one-second window of frames, read from a clock that can be swapped out.
 */
#include "viewer/viewport/RenderFrame.h"

#include <GL/gl.h>

#include <chrono>
#include <cmath>

#include "viewer/core/state/ViewerState.h"
#include "viewer/viewport/SceneGL.h"

namespace kestrel {

FrameRateCounter FrameRateCounter::Steady() {
    FrameRateCounter f;
    // The clock returns nanoseconds, so a billion ticks make one second.
    f.PerfFrequency = 1'000'000'000;
    f.counter = [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
    };
    return f;
}

void CountFrame(FrameRateCounter& fps) {
    fps.FpsFrameCount += 1;
    CloseFrameWindow(fps);
}

bool CloseFrameWindow(FrameRateCounter& fps) {
    // Without a clock the reading stays 0, and with a start of 0 the window never closes.
    const std::int64_t now = fps.counter ? fps.counter() : 0;
    const float seconds = static_cast<float>(now - fps.FrameWindowStart) /
                          static_cast<float>(fps.PerfFrequency == 0 ? 1 : fps.PerfFrequency);
    if (seconds < 1.0f) return false;
    // Example: 90 frames over 1.5 seconds give 60. The next window then starts at now with no
    // frames.
    fps.MeasuredFPS = static_cast<float>(fps.FpsFrameCount) / seconds;
    fps.FpsFrameCount = 0;
    fps.FrameWindowStart = now;
    return true;
}

std::string DebugCaption(float measuredFps) {
    // nearbyint uses the current rounding mode, which by default rounds halves to even: 59.5 and
    // 60.5 both give 60.
    return "Kestrel - [FPS=" + std::to_string(static_cast<long long>(std::nearbyint(measuredFps))) +
           "]";
}

void RenderFrame(ViewerState& state, const FrameView& view, FrameRateCounter& fps,
                 const FrameHooks& hooks) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (state.ModelLoaded) {
        // Drags are applied first so that the camera read below reflects them in this frame.
        if (hooks.ApplyDrags) hooks.ApplyDrags();
        const TCameraState& cam = state.CameraState;
        const double cw = view.clientWidth;
        const double ch = view.clientHeight;
        glLoadIdentity();
        glTranslatef(static_cast<GLfloat>(4.42 / cw), cam.CameraLift,
                     static_cast<GLfloat>(-(3.314 / ch)));
        glTranslatef(0, 0, -8);
        glRotatef(20, 1, 0, 0);
        glRotatef(180, 0, 1, 0);
        glRotatef(cam.CameraPitch, 1, 0, 0);
        glPushMatrix();
        // In GL the last call acts first on the vertices. So the model is turned by ObjectTurnY
        // and CameraYaw, scaled by Zoom, turned -50 degrees and only then panned.
        glTranslatef(cam.PanX, 0, cam.PanZ);
        glRotatef(-50, 0, 1, 0);
        glScalef(cam.Zoom, cam.Zoom, cam.Zoom);
        glRotatef(cam.CameraYaw, 0, 1, 0);
        glRotatef(cam.ObjectTurnY, 0, 1, 0);
        if (hooks.DrawModel) hooks.DrawModel();
        DrawAxes(state.ViewerSettings, view.blendChecked);
        DrawPlane(state.ViewerSettings, view.blendChecked);
        CountFrame(fps);
        if (state.ViewerSettings.get_debug_info && hooks.SetCaption) {
            hooks.SetCaption(DebugCaption(fps.MeasuredFPS));
        }
        glPopMatrix();
    }
    glFlush();
    glFinish();
}

}  // namespace kestrel
