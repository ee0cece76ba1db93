#pragma once

// What a folder run writes for each model: a .glb file, an .obj file, or a folder of SMD files.

namespace rigbridge {

enum class BatchFormat { kGltf, kObj, kSmd };

}  // namespace rigbridge
