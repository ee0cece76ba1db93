#include "viewer/viewport/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace kestrel {

struct OffscreenContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    ~Egl() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglTerminate(display);
    }
};

namespace {

[[noreturn]] void Fail(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    throw OffscreenError(std::string("off-screen drawing: ") + step + " failed (EGL error " + code +
                         ")");
}

// Side lengths above this are refused before the driver is asked for the memory.
constexpr int kMaxSide = 16384;

}  // namespace

OffscreenContext::OffscreenContext(int width, int height)
    : egl_(std::make_unique<Egl>()), width_(width), height_(height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        throw OffscreenError("off-screen drawing: a picture of " + std::to_string(width) + "x" +
                             std::to_string(height) + " pixels cannot be made (1 to " +
                             std::to_string(kMaxSide) + " per side)");
    }
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) Fail("finding eglGetPlatformDisplayEXT");
    egl_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (egl_->display == EGL_NO_DISPLAY) Fail("opening the surfaceless platform");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(egl_->display, &major, &minor)) {
        egl_->display = EGL_NO_DISPLAY;
        Fail("eglInitialize");
    }
    if (!eglBindAPI(EGL_OPENGL_API)) Fail("binding desktop OpenGL");

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(egl_->display, configAttributes, &config, 1, &configs) || configs < 1) {
        Fail("choosing an RGBA buffer with depth");
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    egl_->surface = eglCreatePbufferSurface(egl_->display, config, surfaceAttributes);
    if (egl_->surface == EGL_NO_SURFACE) Fail("making the off-screen buffer");
    // No attributes: the driver's default for desktop GL, a compatibility context, which the
    // fixed-function drawing needs.
    egl_->context = eglCreateContext(egl_->display, config, EGL_NO_CONTEXT, nullptr);
    if (egl_->context == EGL_NO_CONTEXT) Fail("making the GL context");
    if (!eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context)) {
        Fail("making the GL context current");
    }
}

OffscreenContext::~OffscreenContext() = default;

std::vector<std::uint8_t> OffscreenContext::ReadRgba() const {
    glFinish();
    const std::size_t row = std::size_t{4} * static_cast<std::size_t>(width_);
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL's rows run from the bottom; pictures are stored from the top.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(topDown.data() + row * static_cast<std::size_t>(y),
                    bottomUp.data() + row * static_cast<std::size_t>(height_ - 1 - y), row);
    }
    return topDown;
}

}  // namespace kestrel
