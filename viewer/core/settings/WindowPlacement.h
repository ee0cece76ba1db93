#pragma once

namespace kestrel {

// A rectangle on the desktop in the windowing system's (scaled) pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The main window's bounds from the settings, made to lie wholly in the screen's room: no larger
// than the room (its title bar of `titleBar` pixels above the client area included) and moved in
// from whichever edge it crosses. Settings from a larger screen, a scale factor that makes the
// screen smaller (QT_SCALE_FACTOR=2 halves it) or a damaged file never open the window partly off
// the screen. A window that fits stays where it was.
ScreenRect PlaceOnScreen(ScreenRect wanted, ScreenRect room, int titleBar);

}  // namespace kestrel
