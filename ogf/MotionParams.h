#pragma once

// The parameters chunk (15) of a model or motion file, read into a motion set whose motions are
// already read: bone parts, and each motion's parameters attached to the motion they name.

#include <string>

#include "ogf/Motion.h"

namespace ogf {

// Versions 0 to 4. Reading stops at the first field that does not fit; what was read before
// stays, and the fault goes into set.damage unless that already names one.
// `path` is the chunk's place in its file, for the typed damage.
void ReadMotionParams(Bytes paramsChunk, ParamsVersionWord versionWord, const std::string& name,
                      ChunkPath path, MotionSet& set);

}  // namespace ogf
