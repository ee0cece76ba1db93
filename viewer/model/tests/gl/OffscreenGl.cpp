/*
 * Sets up the GL 2.1 test context. The surface and the context share one format, the context is
 * made current, and only then is a depth-buffered framebuffer object created and bound, so every
 * later draw lands in it. Any failure leaves fbo_ null, and ok() reports that.
 */
#include "OffscreenGl.h"

#include <QSurfaceFormat>

#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel::test {

OffscreenGl::OffscreenGl(int width, int height) {
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    surface_.setFormat(format);
    surface_.create();
    context_.setFormat(format);
    if (!context_.create() || !context_.makeCurrent(&surface_)) return;
    // Leak reports from inside the driver then name it (see GlDriver.h).
    testing::KeepGlDriverLoaded();
    fbo_ =
        std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
    // A framebuffer that is invalid or cannot be bound is dropped, so ok() turns false.
    if (!fbo_->isValid() || !fbo_->bind()) fbo_.reset();
}

OffscreenGl::~OffscreenGl() {
    if (fbo_) {
        fbo_->release();
        fbo_.reset();
    }
    context_.doneCurrent();
}

QImage OffscreenGl::Read() const {
    // Call this only when ok() is true. toImage(true) flips GL's bottom-up rows into top-first
    // order.
    return fbo_->toImage(true).convertToFormat(QImage::Format_RGB32);
}

}  // namespace kestrel::test
