/*
 * Builds the viewer's state from its file locations, or from a program folder in the portable
 * layout.
 */
#include "viewer/core/state/ViewerState.h"

#include "viewer/anim/ModelAnimation.h"
#include "viewer/model/TOGFModel.h"

namespace kestrel {

ViewerState::ViewerState(const std::filesystem::path& programFolder)
    : ViewerState(FileLocations::PortableIn(programFolder)) {}

ViewerState::ViewerState(FileLocations locations) : locations_(std::move(locations)) {}

// Defined here, where ModelAnimation and TOGFModel are complete types, because the unique_ptr
// members must destroy them.
ViewerState::~ViewerState() = default;

}  // namespace kestrel
