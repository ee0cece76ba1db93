/*
 * Defaults the destructor where TOGFModel is complete, so CurrentModel's unique_ptr can delete it.
 */
#include "viewer/core/ViewerState.h"

#include "viewer/model/TOGFModel.h"

namespace kestrel {

ViewerState::ViewerState(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)) {}

ViewerState::~ViewerState() = default;

}  // namespace kestrel
