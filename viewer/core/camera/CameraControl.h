#pragma once

#include <array>
#include <cstdint>

#include "viewer/core/camera/CameraState.h"

namespace kestrel {

// A point in the viewport panel's client pixels.
struct TDragPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TDragPoint&) const = default;
};

// The mouse drags over the viewport. The mouse handlers only record positions and flags; the
// frame turns them into camera changes (ApplyDrags), so a drag never changes the camera in the
// middle of a frame.
struct TDragState {
    bool LeftDragging = false;
    bool RightDragging = false;
    bool CtrlHeld = false;           // Ctrl was down at the last mouse move over the viewport
    TDragPoint LeftPrev, LeftCur;    // left drag: applied at the last frame, latest
    TDragPoint RightPrev, RightCur;  // right drag: the same
};

enum class DragButton { Left, Right, Other };

// Once per frame that shows a model, before the camera is placed: the movement since the last
// frame turns the camera (left drag), zooms (right drag) or pans (right drag with Ctrl); then the
// zoom is clamped to 0..200 (a value that is not a number becomes 0). A right drag changes the
// zoom by 0.02 a pixel from zoom 1 up, and below 1 by that times the zoom (at least a
// thousandth of it): the same share of the zoom at any small zoom.
void ApplyDrags(TCameraState& camera, TDragState& drag);

// The viewport's mouse events.
void RenderPanelMouseDown(TDragState& drag, DragButton button, int x, int y);
void RenderPanelMouseMove(TDragState& drag, bool ctrl, int x, int y);
void RenderPanelMouseUp(TDragState& drag);     // any button ends both drags
void RenderPanelMouseLeave(TDragState& drag);  // the pointer left the panel: ends both drags

// The wheel: one notch (delta 120) changes the zoom by 0.1, or by 0.01 with Ctrl. The zoom is
// clamped at the next model frame, not here.
void FormMouseWheel(TCameraState& camera, int wheelDelta, bool ctrl);

// The camera commands.
void ResetCamera(TCameraState& camera);             // "def Camera": Zoom 5, everything else 0
void ToCenter(TCameraState& camera);                // "to Center": no pan
void DefZoom(TCameraState& camera);                 // "def Zoom": Zoom 1.5
void StepPitch(TCameraState& camera, int degrees);  // bUp (+step), bDown (-step)
void StepYaw(TCameraState& camera, int degrees);    // bRight (+step), bLeft (-step)
void ResetTurn(TCameraState& camera);               // bTop: no yaw, no pitch

// The keyboard: 256 bytes, one per key code (the arrows at their traditional scan codes); a key
// counts as pressed when its byte is 0x80.
using TKeyState = std::array<std::uint8_t, 256>;
inline constexpr std::uint8_t kKeyUp = 0xC8;
inline constexpr std::uint8_t kKeyDown = 0xD0;
inline constexpr std::uint8_t kKeyLeft = 0xCB;
inline constexpr std::uint8_t kKeyRight = 0xCD;
inline constexpr std::uint8_t kKeyPressed = 0x80;

// One idle pass's arrow keys, while a model is shown: Up and Down lift the camera by 0.05 per
// pass, Left and Right turn the object by 2 degrees; opposite keys cancel out. The steps are per
// pass, so the speed follows the frame rate.
void ApplyArrowKeys(TCameraState& camera, const TKeyState& keys);

}  // namespace kestrel
