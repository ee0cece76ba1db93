#pragma once

#include <cstdint>
#include <vector>

namespace kestrel {

// A decoded picture: width x height pixels of red, green, blue and alpha bytes, rows top first,
// packed without padding.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    bool empty() const { return pixels.empty(); }
};

}  // namespace kestrel
