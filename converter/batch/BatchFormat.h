#pragma once

// What a folder run writes for each model: a .glb file, an .obj file, a folder of SMD files, or
// the model again as OGF (repaired and edited).

namespace rigbridge {

enum class BatchFormat { kGltf, kObj, kSmd, kOgf };

}  // namespace rigbridge
