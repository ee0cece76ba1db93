/*
 * Returns the paths the animation holds for the open model, or an empty list when no model is
 * loaded or no animation exists.
 */
#include "viewer/core/export/ExportMotionFiles.h"

#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

std::vector<std::string> MotionFilesForExport(const ViewerState& state) {
    if (!state.ModelLoaded || !state.Animation) return {};
    return state.Animation->MotionFilePaths();
}

}  // namespace kestrel
