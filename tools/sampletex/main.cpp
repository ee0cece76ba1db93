// Makes the DDS textures of the bundled sample model through the image library:
//   kestrel_sample_textures <textures-folder>
// writes <textures-folder>/sample/body.dds and <textures-folder>/sample/head.dds, the files the
// sample's texture names "sample\body" and "sample\head" point to.

#include <IL/il.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA rows, the top row first

    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}
    void Set(int x, int y, Rgba c) {
        std::copy(c.begin(), c.end(),
                  pixels.begin() + (static_cast<std::size_t>(y) * width + x) * 4);
    }
};

// Four coloured quarters (red top left, green top right, blue bottom left, yellow bottom right)
// with a white grid, so a flipped or mirrored texture shows at once.
Image Body() {
    Image img(64, 64);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const bool right = x >= 32, bottom = y >= 32;
            Rgba c = !bottom ? (!right ? Rgba{220, 40, 40, 255} : Rgba{40, 200, 60, 255})
                             : (!right ? Rgba{40, 70, 220, 255} : Rgba{230, 210, 40, 255});
            if (x % 16 == 0 || y % 16 == 0) c = {250, 250, 250, 255};
            img.Set(x, y, c);
        }
    }
    return img;
}

// A light face with two dark eyes in its upper half and a red mouth in its lower half.
Image Head() {
    Image img(32, 32);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            Rgba c{235, 190, 150, 255};
            const bool eyeRow = y >= 8 && y < 14;
            if (eyeRow && ((x >= 6 && x < 12) || (x >= 20 && x < 26))) c = {30, 30, 40, 255};
            if (y >= 22 && y < 26 && x >= 8 && x < 24) c = {190, 30, 40, 255};
            img.Set(x, y, c);
        }
    }
    return img;
}

bool Save(const Image& img, ILenum compression, const std::filesystem::path& path) {
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    // The image library keeps the bottom row first.
    std::vector<std::uint8_t> flipped(img.pixels.size());
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y) {
        std::copy_n(img.pixels.begin() + y * row, row,
                    flipped.begin() + (img.height - 1 - y) * row);
    }
    bool ok = ilTexImage(img.width, img.height, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, flipped.data());
    ilSetInteger(IL_DXTC_FORMAT, compression);
    ok = ok && ilSave(IL_DDS, path.string().c_str());
    ilDeleteImages(1, &name);
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrel_sample_textures <textures-folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "sample";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    ilInit();
    ilEnable(IL_FILE_OVERWRITE);
    const bool ok =
        Save(Body(), IL_DXT1, folder / "body.dds") && Save(Head(), IL_DXT5, folder / "head.dds");
    ilShutDown();
    return ok ? 0 : 1;
}
