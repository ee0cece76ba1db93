#pragma once

#include <QOpenGLWidget>
#include <functional>

namespace kestrel {

// The viewport: a GL surface with a compatibility context (OpenGL 1.1 fixed function) and a
// depth buffer. It paints nothing itself; its owner supplies what runs when the context is
// ready, when a frame is due and when the size changes. Mouse events are forwarded as signals
// named after the panel's events.
class RenderPanel : public QOpenGLWidget {
    Q_OBJECT
  public:
    explicit RenderPanel(QWidget* parent = nullptr);

    // The surface format the panel asks for: compatibility profile, depth buffer, double
    // buffering, swap interval 1: frames are drawn on demand, and while they follow each other
    // (a drag, a held key) they come no faster than the display shows them.
    static QSurfaceFormat Format();

    std::function<void()> onInitialize;
    std::function<void()> onPaint;
    std::function<void(int width, int height)> onResize;

    // Runs fn with the panel's context current, when the context exists; returns whether it ran.
    bool WithContext(const std::function<void()>& fn);

  signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseLeave();

  protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int w, int h) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

}  // namespace kestrel
