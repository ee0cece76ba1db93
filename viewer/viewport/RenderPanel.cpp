/*
 * Wraps a Qt GL widget that owns the context. Its setup, paint and resize callbacks go to whatever
 * functions the owner assigned, and any left empty are skipped. Mouse presses, moves, releases and
 * leaving are re-emitted as signals with integer positions.
 */
#include "viewer/viewport/RenderPanel.h"

#include <QMouseEvent>

namespace kestrel {

RenderPanel::RenderPanel(QWidget* parent) : QOpenGLWidget(parent) {
    setObjectName("RenderPanel");
    setFormat(Format());
    setMouseTracking(true);
    setMinimumSize(1, 1);
}

QSurfaceFormat RenderPanel::Format() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(24);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setSwapInterval(1);
    return f;
}

bool RenderPanel::WithContext(const std::function<void()>& fn) {
    // Returns false before the context is first made or after the widget has lost it, and fn does
    // not run then.
    if (!isValid() || context() == nullptr) return false;
    makeCurrent();
    fn();
    doneCurrent();
    return true;
}

void RenderPanel::initializeGL() {
    if (onInitialize) onInitialize();
}

void RenderPanel::paintGL() {
    if (onPaint) onPaint();
}

void RenderPanel::resizeGL(int w, int h) {
    if (onResize) onResize(w, h);
}

void RenderPanel::mousePressEvent(QMouseEvent* e) {
    // toPoint rounds the fractional position to the nearest pixel.
    const QPoint p = e->position().toPoint();
    emit MouseDown(e->button(), e->modifiers(), p.x(), p.y());
}

void RenderPanel::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    emit MouseMove(e->modifiers(), p.x(), p.y());
}

void RenderPanel::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    emit MouseUp(e->button(), e->modifiers(), p.x(), p.y());
}

void RenderPanel::leaveEvent(QEvent* e) {
    QOpenGLWidget::leaveEvent(e);
    emit MouseLeave();
}

}  // namespace kestrel
