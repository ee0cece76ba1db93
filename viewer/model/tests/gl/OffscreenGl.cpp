#include "OffscreenGl.h"

#include <dlfcn.h>
#include <link.h>

#include <QSurfaceFormat>
#include <cstring>

namespace kestrel::test {

namespace {

// Mesa unloads its driver when the last context goes, before the leak check at exit; what the
// driver keeps for itself would then be reported from an unknown module, which no suppression
// (scripts/lsan.supp) can name. Keeping the loaded driver in memory until exit lets those reports
// be attributed to it and suppressed.
void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

}  // namespace

OffscreenGl::OffscreenGl(int width, int height) {
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    surface_.setFormat(format);
    surface_.create();
    context_.setFormat(format);
    if (!context_.create() || !context_.makeCurrent(&surface_)) return;
    KeepGlDriverLoaded();
    fbo_ =
        std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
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
    return fbo_->toImage(true).convertToFormat(QImage::Format_RGB32);
}

}  // namespace kestrel::test
