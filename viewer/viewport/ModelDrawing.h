#pragma once

namespace kestrel {

class TOGFModel;

// Draws every mesh of the model in file order with GL client arrays and its texture bound
// (texture 0 when it did not load). Needs a current GL context; sets no colour, material or
// matrix. 2D texturing stays enabled afterwards.
void DrawModel(const TOGFModel& model);

}  // namespace kestrel
