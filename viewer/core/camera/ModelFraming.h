#pragma once

#include <array>

#include "viewer/core/camera/CameraState.h"

namespace kestrel {

class TOGFModel;

// An axis-aligned box in the model's own coordinates.
struct ModelBounds {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
};

// The box around every vertex of the model's meshes whose position is finite; all zero for a
// model without such vertices.
ModelBounds BoundsOf(const TOGFModel& model);

// The camera that shows the whole box: it looks from the default direction (no yaw, pitch or turn)
// at the box's centre, from the distance at which the box's enclosing sphere fits the vertical
// and the horizontal field of view. The zoom stays within the limit the drags keep (200); a box
// too small to fill the picture then shows smaller, still centred. The frame's fixed eye offsets
// depend on the panel's size.
TCameraState FrameWholeModel(const ModelBounds& bounds, float fieldOfViewDegrees, int clientWidth,
                             int clientHeight);

}  // namespace kestrel
