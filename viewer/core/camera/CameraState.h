#pragma once

namespace kestrel {

// The camera: eleven 32-bit floats, all 0 at start, in this order in memory. The camera position
// file stores them in another order (Zoom third).
struct TCameraState {
    float Zoom = 0;
    float ObjectTurnY = 0;
    float CameraLift = 0;
    float PanX = 0;
    float PanZ = 0;
    float CameraYaw = 0;
    float CameraPitch = 0;
    float RightDragDX = 0;
    float RightDragDY = 0;
    float LeftDragDX = 0;
    float LeftDragDY = 0;
};
static_assert(sizeof(TCameraState) == 44, "the camera is eleven 32-bit floats");

}  // namespace kestrel
