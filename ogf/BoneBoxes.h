#pragma once

// The bone-name chunk's oriented box of each bone: around the vertices the bone moves, in the
// bone's own space at the bind pose (so the box turns with the bone), axes along the bone's.

#include <cstddef>
#include <vector>

#include "ogf/ModelForm.h"

namespace ogf {

struct BoneBox {
    std::array<float, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row by row
    Vec3 centre{};
    Vec3 halfSize{};  // zero for a bone that moves no vertex
};

// One box per bone of a checked form.
std::vector<BoneBox> ComputeBoneBoxes(const ModelForm& form);

}  // namespace ogf
