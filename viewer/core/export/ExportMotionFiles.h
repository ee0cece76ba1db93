#pragma once

// The motion files (.omf) the viewer holds for the open model, which a glTF export passes to the
// converter so that their motions become animations too.

#include <string>
#include <vector>

namespace kestrel {

class ViewerState;

// The paths of the .omf files loaded for the open model (those its motion references name and
// those the user opened), in the order they were loaded.
std::vector<std::string> MotionFilesForExport(const ViewerState& state);

}  // namespace kestrel
