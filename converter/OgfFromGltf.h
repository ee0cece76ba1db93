#pragma once

// rigbridge --ogf OUT.ogf IN.gltf|IN.glb: a glTF model written as an OGF model. The --ogf run
// (OgfCommand.h) calls it for input that is glTF by its content.

#include <filesystem>
#include <ostream>

namespace rigbridge {

struct OgfFromGltfRequest {
    std::filesystem::path input;   // a .gltf document or a binary .glb
    std::filesystem::path output;  // the OGF file to write
    std::ostream* err = nullptr;   // warnings, one line each, and a refusal's one line
};

// Writes the model; returns the exit status (kExitOk, kExitFailed: one line on *err).
int WriteOgfFromGltf(const OgfFromGltfRequest& request);

}  // namespace rigbridge
