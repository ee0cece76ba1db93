#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kestrel::test {

// Writes an uncompressed DDS image: 1 byte per pixel (luminance), 2 (luminance, alpha), 3 (BGR) or
// 4 (BGRA); `pixels` holds the rows top first, in the file's byte order.
inline void WriteUncompressedDds(const std::string& path, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t bytesPerPixel,
                                 const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    constexpr std::uint32_t kLuminance = 0x20000, kAlpha = 0x1, kRgb = 0x40;
    struct Format {
        std::uint32_t flags, r, g, b, a;
    };
    const Format formats[] = {{kLuminance, 0xFF, 0, 0, 0},
                              {kLuminance | kAlpha, 0xFF, 0, 0, 0xFF00},
                              {kRgb, 0xFF0000, 0xFF00, 0xFF, 0},
                              {kRgb | kAlpha, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    const Format& f = formats[bytesPerPixel - 1];
    put(0x20534444);  // "DDS "
    put(124);
    put(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put(height);
    put(width);
    put(width * bytesPerPixel);
    put(0);  // depth
    put(0);  // mipmaps
    for (int i = 0; i < 11; ++i) put(0);
    put(32);
    put(f.flags);
    put(0);
    put(bytesPerPixel * 8);
    put(f.r);
    put(f.g);
    put(f.b);
    put(f.a);
    put(0x1000);  // texture
    for (int i = 0; i < 4; ++i) put(0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace kestrel::test
