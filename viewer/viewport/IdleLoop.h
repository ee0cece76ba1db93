#pragma once

#include <QObject>
#include <QTimer>

#include "viewer/viewport/TPowerTimer.h"

namespace kestrel {

// Drives a TPowerTimer from Qt: a zero-interval timer runs the idle pass once the event queue is
// empty, but only while a pass is due (a frame was asked for and the previous one is presented),
// so a picture that does not change costs no processor time. The application's state changes
// give activation and deactivation. The passes pause while the window is hidden or minimised.
//
// Any input the application receives (a key, a button, the wheel, a drag) may change what the
// viewport shows, from the camera keys to a setting in a tool window: each such event asks for a
// frame, rather than every control having to announce its change.
class IdleLoop : public QObject {
    Q_OBJECT
  public:
    IdleLoop(TPowerTimer& timer, QObject* parent = nullptr);
    ~IdleLoop() override;

    // The window is hidden or minimised: no passes until it is shown again. Showing it asks for
    // a frame (a frame asked for while it was hidden was never drawn).
    void SetWindowShown(bool shown);
    bool Running() const { return idle_.isActive(); }
    // Something the picture shows changed: one frame at the next pass.
    void RequestFrame();
    // The viewport presented a frame: the next one may follow.
    void FramePresented();
    // Starts or stops the passes after the timer's switches changed.
    void Update();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Pass();

    TPowerTimer& timer_;
    QTimer idle_;
    bool windowShown_ = false;
};

}  // namespace kestrel
