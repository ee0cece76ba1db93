#pragma once

#include <QObject>
#include <QPointer>

#include "viewer/core/camera/CameraControl.h"

namespace kestrel {

// The keyboard as a 256-byte key state read once per idle pass, whichever control has the focus.
// An application-wide event filter follows the key presses and releases (the arrow keys at their
// traditional scan codes) without consuming them, so the focused control still gets its keys;
// the state is cleared when the application loses the focus.
class KeyboardState {
  public:
    KeyboardState();
    ~KeyboardState();
    KeyboardState(const KeyboardState&) = delete;
    KeyboardState& operator=(const KeyboardState&) = delete;

    // Starts following the application's keys; false when there is no application to follow.
    bool Init();
    // Stops following them; the key state is cleared.
    void Free();
    // Copies the keys held now into KeyState. A source lost since Init is set up once more; false
    // when that fails (the keyboard is lost). True otherwise, also before Init, when the state
    // stays as it was.
    bool Poll();
    const TKeyState& KeyState() const { return snapshot_; }

    // The object that watches the application's events.
    QObject* Source() const;

    // The key code of a Qt key, or 0 for keys the viewer does not read.
    static std::uint8_t KeyCode(int qtKey, bool keypad);

  private:
    class Filter;

    QPointer<Filter> source_;
    bool acquired_ = false;
    TKeyState snapshot_{};
};

}  // namespace kestrel
