#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrel {

// The texture viewer's window bounds, kept in config_tex.cfg in the program folder
// (section tex_view: top, left, width, height).
struct TexViewBounds {
    std::int32_t top = 400;
    std::int32_t left = 300;
    std::int32_t height = 300;
    std::int32_t width = 500;
};

// A missing file or key, or a value that is not an integer, gives the default.
TexViewBounds ReadTexViewBounds(const std::filesystem::path& file);
// Writes top, left, width and height, in that order, keeping the rest of the file. Throws
// ProfileWriteError naming the file when it cannot be written.
void WriteTexViewBounds(const std::filesystem::path& file, const TexViewBounds& bounds);

}  // namespace kestrel
