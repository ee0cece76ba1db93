#pragma once

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <memory>

namespace kestrel::test {

// A GL 2.1 compatibility context, current on an off-screen surface, drawing into a framebuffer of
// the given size with a depth buffer. Needs a QGuiApplication and a display (an X server of its own
// per test: tests/support/own-display.sh).
class OffscreenGl {
  public:
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ok() const { return fbo_ != nullptr; }
    // The framebuffer's pixels, top row first.
    QImage Read() const;

  private:
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

}  // namespace kestrel::test
