#pragma once

#include "viewer/core/state/ViewerSettings.h"

namespace kestrel {

// GL state of the viewport. Every function here needs the viewport's context to be current.

// The state start-up establishes: depth, shading, fill, texturing, blend function, the
// viewport of width x height pixels and the perspective projection (field of view 85).
void SetInitialGLState(int width, int height, bool blendChecked);
// Perspective projection with the aspect ratio 1.0 (the picture stretches with the panel) and
// near and far planes 0.01 and 1000; leaves the model-view matrix current.
void SetProjection(double fieldOfView);
void SetClearColor(const ColorTriple& background);

// The side panel's drawing switches.
void ApplyBlend(bool on);         // blendClick
void ApplyNotEqual(bool on);      // notequalClick
void ApplyShowOnlyLine(bool on);  // show_only_lineClick

// Scene extras.
void DrawAxes(const TViewerSettings& settings, bool blendChecked);
void DrawPlane(const TViewerSettings& settings, bool blendChecked);
void SetLights(bool on, int lightCount);
void SetFog(bool on, const TViewerSettings& settings);
void EnableSmoothing();

}  // namespace kestrel
