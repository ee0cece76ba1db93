#pragma once

// A game level as binary glTF or Wavefront OBJ, in the exported space of the model exports
// (ExportScene.h: z mirrored, windings reversed).
//
// glTF: one mesh per shared range (and texture) with positions, normals, base coordinates in
// TEXCOORD_0 and, where the layout has them, lightmap coordinates in TEXCOORD_1; one node per
// drawn visual that uses it, a tree's node carrying its matrix. OBJ has no nodes: every drawn
// visual is a group of its own, trees placed through their matrices. LOD billboards are left out.

#include <filesystem>
#include <optional>
#include <ostream>

#include "ogf/Level.h"

namespace rigbridge {

struct LevelExportRequest {
    std::filesystem::path output;
    std::optional<std::filesystem::path> textures;
};

void WriteLevelGltf(const ogf::Level& level, const LevelExportRequest& request,
                    std::ostream& warnings);
void WriteLevelObj(const ogf::Level& level, const LevelExportRequest& request,
                   std::ostream& warnings);

}  // namespace rigbridge
