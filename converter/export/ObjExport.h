#pragma once

// A model as Wavefront OBJ at its bind pose: OUT.obj, the material library OUT.mtl beside it and
// each material's image as a PNG file beside them (map_Kd); one group per mesh, in the exported
// space (ExportScene.h).

#include <filesystem>

#include "converter/export/ExportScene.h"

namespace rigbridge {

// Every file goes through a temporary file; none replaces its target before all are written.
void WriteObj(const ExportScene& scene, const std::filesystem::path& path);

}  // namespace rigbridge
