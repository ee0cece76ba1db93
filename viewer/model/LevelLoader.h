#pragma once

// A game level opened like a model: each drawn visual becomes one mesh of the form the model
// loader gives (32-byte static records with position, normal, u and v, the level's uint16
// indices), so the viewport, the framing and the pictures draw a level with the code that draws
// models. Trees are placed through their matrices; LOD billboards are left out.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ogf/FileBytes.h"

namespace kestrel {

struct ModelLoadRequest;
struct ModelLoadResult;

// What a level's meshes point into, held by the loaded model.
struct LevelData {
    ogf::FileBytes Geometry;  // level.geom: the meshes' indices
    // The decoded vertices of every drawn range: visuals that draw one range unplaced (not
    // trees) share its records; a tree's are its own, placed through its matrix.
    std::unique_ptr<std::byte[]> Records;
};

// Reads the level at request.Path (whose bytes are `level`) with the level.geom beside it and
// fills `result` (FileFound already set): its meshes, one per drawn visual in visual order, and
// the information window's facts (counts and the damage the level was opened despite). Throws
// ModelError naming the file: a missing or unreadable level.geom by its own path.
void LoadLevel(const ModelLoadRequest& request, ogf::FileBytes level, ModelLoadResult& result);

}  // namespace kestrel
