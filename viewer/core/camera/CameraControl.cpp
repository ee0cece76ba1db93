#include "viewer/core/camera/CameraControl.h"

#include <algorithm>

namespace kestrel {

namespace {

// The least fraction of the drag's step below zoom 1.
constexpr double kMinZoomScale = 0.001;

// A float plus a constant that is not a float: the sum is taken in double and rounded once.
float Add(float value, double step) {
    return static_cast<float>(static_cast<double>(value) + step);
}

}  // namespace

void ApplyDrags(TCameraState& camera, TDragState& drag) {
    // Pixel differences as 64-bit integers (no overflow at the ends of the range), divided in
    // double and stored as floats.
    const auto diff = [](std::int32_t a, std::int32_t b) {
        return static_cast<double>(std::int64_t{a} - std::int64_t{b});
    };
    camera.RightDragDX = static_cast<float>(diff(drag.RightPrev.x, drag.RightCur.x) / 50);
    camera.RightDragDY = static_cast<float>(diff(drag.RightPrev.y, drag.RightCur.y) / 50);
    camera.LeftDragDX = static_cast<float>(diff(drag.LeftPrev.x, drag.LeftCur.x));
    camera.LeftDragDY = static_cast<float>(diff(drag.LeftPrev.y, drag.LeftCur.y));
    if (drag.RightDragging && drag.CtrlHeld) {
        camera.PanX += camera.RightDragDX;
        camera.PanZ += camera.RightDragDY;
    }
    if (drag.RightDragging && !drag.CtrlHeld) {
        // Below zoom 1 the step shrinks with the zoom, so a large level (framed at a zoom of a
        // few thousandths) zooms as smoothly as a model; from 1 up it is the step models always
        // had. The floor lets a zoom of 0 grow again.
        const double scale = std::clamp(static_cast<double>(camera.Zoom), kMinZoomScale, 1.0);
        camera.Zoom = Add(camera.Zoom, camera.RightDragDY * scale);
    }
    if (drag.LeftDragging) {
        camera.CameraYaw -= camera.LeftDragDX;
        camera.CameraPitch += camera.LeftDragDY;
    }
    if (camera.Zoom > 200) camera.Zoom = 200;
    if (!(camera.Zoom >= 0)) camera.Zoom = 0;  // also for a value that is not a number
    drag.LeftPrev = drag.LeftCur;
    drag.RightPrev = drag.RightCur;
}

void RenderPanelMouseDown(TDragState& drag, DragButton button, int x, int y) {
    const TDragPoint p{x, y};
    switch (button) {
        case DragButton::Left:
            drag.LeftPrev = drag.LeftCur = p;
            drag.LeftDragging = true;
            break;
        case DragButton::Right:
            drag.RightPrev = drag.RightCur = p;
            drag.RightDragging = true;
            break;
        case DragButton::Other:
            break;
    }
}

void RenderPanelMouseMove(TDragState& drag, bool ctrl, int x, int y) {
    drag.CtrlHeld = ctrl;
    if (drag.LeftDragging) drag.LeftCur = {x, y};
    if (drag.RightDragging) drag.RightCur = {x, y};
}

void RenderPanelMouseUp(TDragState& drag) {
    drag.LeftDragging = false;
    drag.RightDragging = false;
    drag.CtrlHeld = false;
}

void RenderPanelMouseLeave(TDragState& drag) {
    RenderPanelMouseUp(drag);
}

void FormMouseWheel(TCameraState& camera, int wheelDelta, bool ctrl) {
    camera.Zoom = Add(camera.Zoom, wheelDelta / (ctrl ? 12000.0 : 1200.0));
}

void ResetCamera(TCameraState& camera) {
    camera = TCameraState{};
    camera.Zoom = 5.0f;
}

void ToCenter(TCameraState& camera) {
    camera.PanX = 0;
    camera.PanZ = 0;
}

void DefZoom(TCameraState& camera) {
    camera.Zoom = 1.5f;
}

void StepPitch(TCameraState& camera, int degrees) {
    camera.CameraPitch += static_cast<float>(degrees);
}

void StepYaw(TCameraState& camera, int degrees) {
    camera.CameraYaw += static_cast<float>(degrees);
}

void ResetTurn(TCameraState& camera) {
    camera.CameraYaw = 0;
    camera.CameraPitch = 0;
}

void ApplyArrowKeys(TCameraState& camera, const TKeyState& keys) {
    const auto pressed = [&keys](std::uint8_t code) { return keys[code] == kKeyPressed ? 1 : 0; };
    // Opposite keys held together leave the value exactly as it was.
    if (const int lift = pressed(kKeyDown) - pressed(kKeyUp); lift != 0) {
        camera.CameraLift = Add(camera.CameraLift, 0.05 * lift);
    }
    if (const int turn = pressed(kKeyLeft) - pressed(kKeyRight); turn != 0) {
        camera.ObjectTurnY = Add(camera.ObjectTurnY, 2.0 * turn);
    }
}

}  // namespace kestrel
