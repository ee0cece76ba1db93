#pragma once

// The JSON of the glTF file's animations: per motion, per bone a translation and a rotation
// channel keyed at every frame, with a sampler and an accessor each. Thousands of these are put
// into the document's JSON directly: made as glTF library objects they would cost more than the
// rest of the export together.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <span>

#include "converter/ConverterModel.h"

namespace rigbridge {

// Members keep the order they are given in, and an object is one allocation rather than one per
// member: the document's tens of thousands of small objects are made, written and freed faster.
using Json = nlohmann::ordered_json;

// Where one motion's keys go in the file's buffer (MotionKeys.h): one view for all of them.
struct AnimationBlock {
    const Motion* motion = nullptr;
    int view = -1;   // of the keys
    int times = -1;  // the accessor of the key times
};

// Appends each block's accessors to document["accessors"] and its animation to
// document["animations"], in order; the second half is made on another thread meanwhile.
void AddAnimations(Json& document, std::span<const AnimationBlock> blocks);

}  // namespace rigbridge
