#pragma once

// The binary glTF 2.0 file of a model: every mesh with positions, normals, texture coordinates
// and triangles; a material per texture with its image; the skeleton as nodes with a skin; every
// motion as one animation with a key per frame at 30 frames per second. Everything is in the
// exported space (ExportScene.h).

#include <filesystem>
#include <ostream>
#include <vector>

#include "converter/export/ExportScene.h"
#include "converter/model/ConverterModel.h"

namespace rigbridge {

// Writes `path` (through a temporary file). `motions` are the animations, in order.
void WriteGltf(const ConverterModel& model, const ExportScene& scene,
               const std::vector<const Motion*>& motions, const std::filesystem::path& path);

}  // namespace rigbridge
