// The least a picture without a window costs: the same off-screen context as kestrel --output,
// one clear and an empty PNG of the same size. bench/viewer_bench.sh times kestrel against it.

#include <GL/gl.h>

#include <cstdio>
#include <exception>
#include <string>

#include "viewer/picture/PictureCommand.h"
#include "viewer/viewport/OffscreenContext.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: offscreen_png_baseline OUT.png WIDTH HEIGHT\n");
        return 1;
    }
    try {
        const int width = std::stoi(argv[2]), height = std::stoi(argv[3]);
        kestrel::OffscreenContext context(width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::string error;
        if (!kestrel::WritePng(context.ReadRgba(), width, height, argv[1], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
