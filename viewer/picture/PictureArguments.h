#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// Whether the parameters ask for a picture rather than a window.
bool AsksForPicture(const std::vector<std::string>& parameters);

// The request, or an error text for a malformed command line. The model path is every parameter
// that is not an option, joined by spaces, as the window joins its command line.
struct PictureParse {
    std::optional<PictureRequest> request;
    std::string error;
};
PictureParse ParsePictureArguments(const std::vector<std::string>& parameters);

}  // namespace kestrel
