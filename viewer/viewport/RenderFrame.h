#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kestrel {

class ViewerState;

// The frame-rate counter shown in the caption in debug mode.
struct FrameRateCounter {
    std::int64_t PerfFrequency = 1;  // counter ticks per second, never 0
    std::int64_t FpsFrameCount = 0;
    std::int64_t FrameWindowStart = 0;
    float MeasuredFPS = 0;
    std::function<std::int64_t()> counter;  // the high-resolution counter

    // The steady clock in nanoseconds.
    static FrameRateCounter Steady();
};

// Counts one frame; once a second has passed since the window began, closes it: MeasuredFPS
// becomes the frames of the window per second.
void CountFrame(FrameRateCounter& fps);

// Closes the window when a second has passed since it began, without counting a frame: frames
// are drawn only when the picture changes, and a rate measured over frames that were never drawn
// would stay at the last busy second's. Returns whether the window was closed.
bool CloseFrameWindow(FrameRateCounter& fps);

// What the frame asks of its surroundings.
struct FrameHooks {
    std::function<void()> ApplyDrags;                    // turn the mouse drags into camera changes
    std::function<void()> DrawModel;                     // draw CurrentModel
    std::function<void(const std::string&)> SetCaption;  // the main window's caption
};

// The panel's client size and the state of the check box "blend", which the helpers read.
struct FrameView {
    int clientWidth = 1;
    int clientHeight = 1;
    bool blendChecked = false;
};

// One frame: clear; while a model is shown, place the camera from CameraState, draw the model,
// the axes and the grid under one model transform, count the frame and (in debug mode) put the
// frame rate into the caption. Ends with glFlush and glFinish; the caller presents the buffer.
// The matrix left current is the camera placement (lights set between frames are relative to it).
void RenderFrame(ViewerState& state, const FrameView& view, FrameRateCounter& fps,
                 const FrameHooks& hooks);

// "Kestrel - [FPS=n]" with the measured rate rounded half to even.
std::string DebugCaption(float measuredFps);

}  // namespace kestrel
