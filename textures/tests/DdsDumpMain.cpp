// Decodes DDS files' top levels (first face) and writes their RGBA bytes, rows top first, so that a
// script can hold them against another decoder. For each pair of arguments (in.dds out.rgba)
// prints a line "width height", or the refusal.

#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>

#include "textures/DdsDecode.h"

namespace {

bool Dump(const char* from, const char* to) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto span = std::as_bytes(std::span(bytes.data(), bytes.size()));
    const kestrel::DdsCheck check = kestrel::CheckDds(span, kestrel::kDdsMaxSide);
    if (!check.accepted()) {
        std::cout << "refused: " << check.refusal->reason << "\n";
        return false;
    }
    const kestrel::RgbaImage image = kestrel::DecodeDdsLevel(span, check.image, 0, 0);
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.pixels.data()),
               static_cast<std::streamsize>(image.pixels.size()));
    std::cout << image.width << " " << image.height << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::cerr << "usage: kestrel_dds_dump in.dds out.rgba [in.dds out.rgba...]\n";
        return 2;
    }
    bool all = true;
    for (int i = 1; i + 1 < argc; i += 2) all = Dump(argv[i], argv[i + 1]) && all;
    return all ? 0 : 1;
}
