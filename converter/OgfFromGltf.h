#pragma once

// rigbridge's way back into the game: a glTF document (.gltf or .glb) written as an OGF model,
// or its animations as a motion file for an existing model's skeleton.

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

// Writes `out` from `in`. Returns the exit status: 0 written (warnings, one line each, on `err`),
// 1 not written (one line on `err` naming what and where).
int WriteOgfFromGltf(const std::filesystem::path& out, const std::filesystem::path& in,
                     const GltfToOgfOptions& options, std::ostream& err);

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

// The glTF-input commands while the general command line does not dispatch them:
// `--ogf OUT.ogf [--texture-folder NAME] [--shader NAME] IN.gltf` and
// `--omf-out OUT.omf --skeleton MODEL.ogf IN.gltf`.
bool IsGltfInputCommand(std::span<const std::string_view> args);
int RunGltfInput(std::span<const std::string_view> args, std::ostream& err);

}  // namespace rigbridge
