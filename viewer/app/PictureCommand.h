#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

// `kestrel --output FILE.png [--size WxH] MODEL.ogf`: the parameters, when they ask for a picture.
struct PictureRequest {
    std::string Output;
    int Width = 800;
    int Height = 600;
    std::string Model;
};

// nullopt when the parameters (without the program's own name) do not start with --output; a
// request otherwise. Throws std::invalid_argument with one line for a malformed request.
std::optional<PictureRequest> ParsePictureRequest(const std::vector<std::string>& parameters);

// Draws the model with the window's drawing code and settings (config.cfg in `programFolder`)
// into an off-screen surface, framed whole, and writes the PNG. Needs no display. Returns the
// exit code: 0 when the picture is written, else 1 after one line on standard error.
int RunPictureCommand(const PictureRequest& request, const std::filesystem::path& programFolder);

}  // namespace kestrel
