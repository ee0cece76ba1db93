#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/FileLocations.h"

namespace kestrel {

// `kestrel --output FILE.png [--size WxH] [--motion NAME [--frame N] [--omf FILE]] MODEL.ogf`:
// the model drawn by the window's own drawing code into an off-screen buffer, framed whole,
// written as PNG. With a motion, the pose of its frame N (0 by default), the motion found among
// the model's own and those of the .omf given; the framing stays the bind pose's, so pictures of
// two frames compare.
struct PictureRequest {
    std::string model;
    std::filesystem::path output;
    int width = 800;
    int height = 600;
    std::optional<std::string> motion;
    std::uint32_t frame = 0;
    std::string omf;  // empty: the model's own motions and those it names
};

// Writes 8-bit RGBA pixels (top row first) as an opaque PNG through a temporary file, so the file
// is either complete or not there. On failure, false and the reason in `error`.
bool WritePng(const std::vector<std::uint8_t>& rgba, int width, int height,
              const std::filesystem::path& output, std::string& error);

// Whether the parameters ask for a picture rather than a window.
bool AsksForPicture(const std::vector<std::string>& parameters);

// The request, or an error text for a malformed command line. The model path is every parameter
// that is not an option, joined by spaces, as the window joins its command line.
struct PictureParse {
    std::optional<PictureRequest> request;
    std::string error;
};
PictureParse ParsePictureArguments(const std::vector<std::string>& parameters);

// Draws the picture with the settings the window would read at `locations` and writes it through a
// temporary file, so a failed run leaves no half-written picture. Returns the exit code: 0 when
// the picture was written, 1 after one line on `errors` naming what failed, begun with the
// program's name.
int DrawPicture(const PictureRequest& request, const FileLocations& locations, std::ostream& errors,
                std::string_view program = "kestrel");

}  // namespace kestrel
