#include "viewer/core/settings/WindowPlacement.h"

#include <algorithm>

namespace kestrel {

ScreenRect PlaceOnScreen(ScreenRect wanted, ScreenRect room, int titleBar) {
    ScreenRect placed = wanted;
    placed.width = std::clamp(wanted.width, 1, std::max(room.width, 1));
    placed.height = std::clamp(wanted.height, 1, std::max(room.height - titleBar, 1));
    // The frame's top-left corner (the title bar's) is what the position places.
    placed.left = std::clamp(wanted.left, room.left, room.left + room.width - placed.width);
    placed.top = std::clamp(wanted.top, room.top,
                            std::max(room.top, room.top + room.height - titleBar - placed.height));
    return placed;
}

}  // namespace kestrel
