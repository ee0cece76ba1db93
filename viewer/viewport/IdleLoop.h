#pragma once

#include <QObject>
#include <QTimer>

#include "viewer/viewport/TPowerTimer.h"

namespace kestrel {

// Drives a TPowerTimer from Qt: a zero-interval timer fires whenever the event queue is empty
// (the idle pass) and the application's state changes give activation and deactivation.
// The passes pause while the window is hidden or minimised, and while the timer has nothing it
// may run (inactive application): such passes would do nothing but keep the processor busy.
class IdleLoop : public QObject {
    Q_OBJECT
  public:
    IdleLoop(TPowerTimer& timer, QObject* parent = nullptr);
    ~IdleLoop() override;

    // The window is hidden or minimised: no passes until it is shown again.
    void SetWindowShown(bool shown);
    bool Running() const { return idle_.isActive(); }
    // Starts or stops the passes after the timer's switches changed.
    void Update();

  private:
    void Pass();

    TPowerTimer& timer_;
    QTimer idle_;
    bool windowShown_ = false;
};

}  // namespace kestrel
