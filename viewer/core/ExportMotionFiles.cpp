/*
 * Gives the motion file paths to export, or an empty list while no model or animation is loaded.
 */
#include "viewer/core/ExportMotionFiles.h"

#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/ViewerState.h"

namespace kestrel {

std::vector<std::string> MotionFilesForExport(const ViewerState& state) {
    if (!state.ModelLoaded || !state.Animation) return {};
    return state.Animation->MotionFilePaths();
}

}  // namespace kestrel
