#include "viewer/core/ViewerState.h"

#if __has_include("viewer/model/TOGFModel.h")
#include "viewer/model/TOGFModel.h"
#else
class TOGFModel {};
#endif

namespace kestrel {

ViewerState::ViewerState(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)) {}

ViewerState::~ViewerState() = default;

}  // namespace kestrel
