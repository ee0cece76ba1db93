#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "textures/testing/DdsBuilder.h"

namespace kestrel::test {

// Writes an uncompressed DDS image: 1 byte per pixel (luminance), 2 (luminance, alpha), 3 (BGR) or
// 4 (BGRA); `pixels` holds the rows top first, in the file's byte order.
inline void WriteUncompressedDds(const std::string& path, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t bytesPerPixel,
                                 const std::vector<std::uint8_t>& pixels) {
    dds::testing::DdsSpec spec =
        dds::testing::Uncompressed(bytesPerPixel * 8, width, height, bytesPerPixel <= 2);
    spec.flags |= dds::flag::kPitch;
    spec.pitchOrLinearSize = width * bytesPerPixel;
    std::string out = dds::testing::DdsFile(spec);
    out.append(pixels.begin(), pixels.end());
    std::ofstream(path, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace kestrel::test
