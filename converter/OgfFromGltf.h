#pragma once

// rigbridge's way back into the game: a glTF document (.gltf or .glb) written as an OGF model
// (rigbridge --ogf OUT.ogf IN.gltf|IN.glb; the --ogf run, OgfCommand.h, calls it for input that is
// glTF by its content), or its animations as a motion file for an existing model's skeleton.

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rigbridge {

struct GltfToOgfOptions {
    std::string textureFolder;             // put before every texture name ("act\\")
    std::string shader = "models\\model";  // every mesh's shader
};

struct OgfFromGltfRequest {
    std::filesystem::path input;   // a .gltf document or a binary .glb
    std::filesystem::path output;  // the OGF file to write
    std::ostream* err = nullptr;   // warnings, one line each, and a refusal's one line
    GltfToOgfOptions options;
};

// Writes the model; returns the exit status (kExitOk, kExitFailed: one line on *err naming what
// and where, nothing written).
int WriteOgfFromGltf(const OgfFromGltfRequest& request);

// Writes the motion file `out` from the animations of `in`, for the bones of the model
// `skeleton`, matched by name (a glTF bone the model lacks refuses, naming it; a model bone the
// document lacks keeps its bind pose). Returns the exit status as WriteOgfFromGltf does.
int WriteOmfFromGltf(const std::filesystem::path& out, const std::filesystem::path& skeleton,
                     const std::filesystem::path& in, std::ostream& err);

// The OGF bytes of a glTF document, as WriteOgfFromGltf would write them (the viewer opens a glTF
// document through them). Throws std::runtime_error with one line; `warnings` gets the warnings.
std::vector<std::byte> OgfBytesFromGltf(const std::filesystem::path& in,
                                        const GltfToOgfOptions& options,
                                        std::vector<std::string>& warnings);

// `rigbridge --omf-out OUT.omf --skeleton MODEL.ogf IN.gltf`.
bool IsMotionFileCommand(std::span<const std::string_view> args);
int RunMotionFileCommand(std::span<const std::string_view> args, std::ostream& err);

}  // namespace rigbridge
