/*
 * Sets up a windowless desktop GL context on Mesa's surfaceless EGL platform and sends all drawing
 * to a framebuffer object with colour and depth renderbuffers of the requested size. The
 * constructor runs in a fixed order: display, API, config, compatibility context, making it
 * current, then the framebuffer functions, then the buffers. Any step that fails throws through
 * Fail, and the Egl destructor undoes whatever was reached. ReadPixels copies the framebuffer back
 * top row first, and WritePng hands such bytes to Qt to save as an opaque PNG.
 */
#include "viewer/viewport/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <QImage>
#include <QString>
#include <cstring>
#include <stdexcept>

namespace kestrel {

// The framebuffer object functions are not part of GL 1.1: they are looked up through EGL.
struct OffscreenContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // This also runs when the constructor throws, since egl_ is already built by then. Each
    // release is guarded by the handle it needs, so a half-made context is torn down only as far
    // as it got. The buffers are deleted while the context is still current.
    ~Egl() {
        if (context != EGL_NO_CONTEXT) {
            if (framebuffer != 0) {
                deleteFramebuffers(1, &framebuffer);
                deleteRenderbuffers(2, renderbuffers);
            }
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (display != EGL_NO_DISPLAY) eglTerminate(display);
    }
};

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("cannot make an off-screen GL context: " + what);
}

// F is deduced from the member passed in, so each lookup is cast to the right function pointer
// type. A name that EGL cannot resolve stops construction.
template <typename F>
void Look(F& function, const char* name) {
    function = reinterpret_cast<F>(eglGetProcAddress(name));
    if (function == nullptr) Fail(std::string(name) + " is not available");
}

}  // namespace

OffscreenContext::OffscreenContext(int width, int height)
    : egl_(std::make_unique<Egl>()), width_(width), height_(height) {
    Egl& e = *egl_;
    // Querying with no display returns the client extensions, which is where the surfaceless
    // platform is announced.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr ||
        std::strstr(extensions, "EGL_MESA_platform_surfaceless") == nullptr) {
        Fail("EGL has no surfaceless platform");
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) Fail("eglGetPlatformDisplayEXT is not available");
    e.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (e.display == EGL_NO_DISPLAY || !eglInitialize(e.display, nullptr, nullptr)) {
        // Cleared so that the destructor does not call eglTerminate on a display that never
        // initialised.
        e.display = EGL_NO_DISPLAY;
        Fail("EGL does not start");
    }
    if (!eglBindAPI(EGL_OPENGL_API)) Fail("EGL has no desktop GL");

    // A surface type of 0 asks for no window, pixmap or pbuffer support, since nothing is drawn to
    // an EGL surface. When no config matches, the context is created without one.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(e.display, configAttributes, &config, 1, &configs);
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    e.context = eglCreateContext(e.display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                 EGL_NO_CONTEXT, contextAttributes);
    if (e.context == EGL_NO_CONTEXT) Fail("no compatibility context");
    // The context is made current with no surfaces, so the framebuffer object built below is the
    // only place drawing can go.
    if (!eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, e.context)) {
        Fail("the context cannot be made current");
    }

    Look(e.genFramebuffers, "glGenFramebuffers");
    Look(e.bindFramebuffer, "glBindFramebuffer");
    Look(e.deleteFramebuffers, "glDeleteFramebuffers");
    Look(e.genRenderbuffers, "glGenRenderbuffers");
    Look(e.bindRenderbuffer, "glBindRenderbuffer");
    Look(e.deleteRenderbuffers, "glDeleteRenderbuffers");
    Look(e.renderbufferStorage, "glRenderbufferStorage");
    Look(e.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Look(e.checkFramebufferStatus, "glCheckFramebufferStatus");

    // Renderbuffer 0 holds 8-bit RGBA colour and renderbuffer 1 a 24-bit depth buffer, both width
    // x height. The framebuffer stays bound, so drawing and glReadPixels both use it.
    e.genRenderbuffers(2, e.renderbuffers);
    e.bindRenderbuffer(GL_RENDERBUFFER, e.renderbuffers[0]);
    e.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    e.bindRenderbuffer(GL_RENDERBUFFER, e.renderbuffers[1]);
    e.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    e.genFramebuffers(1, &e.framebuffer);
    e.bindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    e.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              e.renderbuffers[0]);
    e.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              e.renderbuffers[1]);
    if (e.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Fail("the framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
             " is not complete");
    }
    glViewport(0, 0, width, height);
}

OffscreenContext::~OffscreenContext() = default;

std::vector<unsigned char> OffscreenContext::ReadPixels() const {
    // Four bytes per pixel. A pack alignment of 1 keeps the rows tightly packed so they fit this
    // size exactly.
    std::vector<unsigned char> rgba(std::size_t(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom.
    const std::size_t row = std::size_t(width_) * 4;
    // Swaps row y with row height - 1 - y across the top half. For height 5 that swaps rows 0 and
    // 4, then 1 and 3, and the middle row 2 stays put.
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                         rgba.begin() + (height_ - 1 - y) * row);
    }
    return rgba;
}

void WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width,
              int height) {
    // The QImage wraps rgba without copying it, with a stride of width * 4 bytes, so the vector
    // must outlive the image.
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    // The picture is opaque whatever alpha the drawing left.
    if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path), "PNG")) {
        throw std::runtime_error("cannot write the picture " + path);
    }
}

}  // namespace kestrel
