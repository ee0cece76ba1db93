#pragma once

#include <optional>

#include "viewer/core/CameraState.h"

namespace kestrel {

class TOGFModel;

// An axis-aligned box in the model's own coordinates.
struct ModelBox {
    float Min[3] = {0, 0, 0};
    float Max[3] = {0, 0, 0};
};

// The box around every vertex the model draws; nullopt for a model without vertices.
std::optional<ModelBox> BoundsOf(const TOGFModel& model);

// Places the camera so that the frame (RenderFrame's fixed placement followed by the camera's pan,
// lift and zoom) looks from the window's default direction (no yaw, turn or pitch) at the centre
// of `box`, from as near as lets the whole box - its bounding sphere - fit the picture for a
// perspective of `fieldOfView` degrees. The zoom stays within the window's range (0 to 200).
void FrameModel(const ModelBox& box, double fieldOfView, TCameraState& camera);

}  // namespace kestrel
