#pragma once

// Where a motion file that a model names lies on disk: one lookup for the viewer and the converter.

#include <string>
#include <string_view>

namespace kestrel {

// The motion file (.omf) that a model's motion reference names, looked up below the meshes
// folder. A reference is a path without extension with "\" between folders, as the model's motion
// reference chunks hold it; spaces around it are ignored and letter case need not match the files
// (on systems that tell case apart each name is matched ignoring ASCII case). Empty when the
// folder or the reference is empty or no such file exists.
std::string FindMotionFile(const std::string& meshesFolder, std::string_view reference);

}  // namespace kestrel
