#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "viewer/model/DrawMesh.h"

namespace kestrel {

struct ModelLoadContext;

// The viewer's one model: at most two meshes in drawing form. The model owns its arrays.
class TOGFModel {
  public:
    static constexpr int kMaxMaterials = 2;

    std::array<TMaterial, kMaxMaterials> Materials;
    std::int32_t MaterialCount = 0;  // 0 to 2

    // Reads the model file and loads its meshes' textures, reporting names, counts and texture
    // files through the context. A missing file leaves the model empty without a report. A file
    // that does not fit the layout the viewer reads throws ModelError before anything is changed:
    // the model stays empty and the context untouched.
    void LoadFromFile(const std::string& path, const std::string& texturesFolder,
                      ModelLoadContext& context);

    // Draws every mesh with GL client arrays and its texture bound (texture 0 when it did not
    // load). Needs a current GL context; sets no colour, material or matrix. 2D texturing stays
    // enabled afterwards.
    void Draw() const;
};

}  // namespace kestrel
