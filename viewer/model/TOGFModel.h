#pragma once

#include <cstdint>
#include <vector>

#include "viewer/model/DrawMesh.h"

namespace kestrel {

// The viewer's one model: its meshes in drawing form, in the order of the file. The model owns
// its arrays; ModelOpening fills it from what the loader returns, the viewport draws it.
class TOGFModel {
  public:
    std::vector<TMaterial> Materials;

    std::int32_t MaterialCount() const { return static_cast<std::int32_t>(Materials.size()); }
};

}  // namespace kestrel
