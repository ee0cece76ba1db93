#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ogf/FileBytes.h"
#include "viewer/model/DrawMesh.h"
#include "viewer/model/LevelLoader.h"

namespace kestrel {

// The viewer's one model: the file's bytes and a view of each mesh into them, in the order of
// the file. The model owns the bytes its meshes point into; ModelOpening fills it from what the
// loader returns, the viewport draws it.
class TOGFModel {
  public:
    ogf::FileBytes FileBytes;  // moving the bytes keeps their address, so the views stay valid
    std::vector<TMaterial> Materials;
    // A level's geometry and decoded vertices, which its meshes point into; null for a model.
    std::shared_ptr<const LevelData> Level;

    std::int32_t MaterialCount() const { return static_cast<std::int32_t>(Materials.size()); }
};

}  // namespace kestrel
