#pragma once

// The converter's export runs: "--gltf OUT.glb [--textures DIR] [--omf FILE.omf]... MODEL.ogf",
// "--obj OUT.obj [--textures DIR] MODEL.ogf" and "--ogf OUT.ogf [edits] INPUT" (OgfCommand.h).

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/model/OgfEdits.h"

namespace rigbridge {

enum class ExportFormat { kGltf, kObj, kOgf };

struct ExportRequest {
    ExportFormat format = ExportFormat::kGltf;
    std::filesystem::path output;
    std::filesystem::path model;
    std::optional<std::filesystem::path> textures;
    std::vector<std::filesystem::path> motionFiles;  // .omf files, in the order given
    OgfEditSet ogfEdits;                             // --ogf only
    // --ogf with glTF input: --texture-folder NAME, and --shader NAME (a name without OLD=).
    std::optional<std::string> gltfTextureFolder;
    std::optional<std::string> gltfShader;
};

// An argument that reads as an option ("-x", "--name"); a lone "-" is a file name.
bool IsOption(std::string_view arg);

// --help (-h) or --version among the arguments before a "--": the program prints and exits.
enum class Information { kNone, kHelp, kVersion };
Information AskedForInformation(std::span<const std::string_view> args);

// The request the arguments make, or nothing when they name no export (the SMD run). A malformed
// export request gives nothing and sets `usageError`.
std::optional<ExportRequest> ParseExport(std::span<const std::string_view> args,
                                         std::string& usageError);

// Reads the model (and the motion files) and writes the export; warnings (a texture left out)
// go to `warnings` one line each. Throws on anything that keeps the file from being written.
void Export(const ExportRequest& request, std::ostream& warnings);

}  // namespace rigbridge
