/*
 * Runs PlaceOnScreen over a table of wanted rectangles and rooms with a 30-pixel title bar. Each
 * case is checked against its exact expected result and also against the containment bounds, so a
 * wrong expectation in the table cannot hide a window that reaches outside its room.
 */
#include <gtest/gtest.h>

#include "viewer/core/settings/WindowPlacement.h"

namespace kestrel {
namespace {

TEST(PlaceOnScreen, TheWholeWindowLiesInTheScreensRoom) {
    const ScreenRect room{0, 0, 1280, 1000};
    const struct {
        const char* what;
        ScreenRect wanted, room;
        ScreenRect placed;
    } cases[] = {
        {"fits: stays", {300, 200, 800, 600}, room, {300, 200, 800, 600}},
        // 1280 x 1024 at a scale factor of 2, the settings' defaults.
        {"scale factor 2", {300, 200, 800, 600}, {0, 0, 640, 500}, {0, 0, 640, 470}},
        {"past the right and bottom edges", {900, 700, 800, 600}, room, {480, 370, 800, 600}},
        {"left of and above the screen", {-500, -40, 800, 600}, room, {0, 0, 800, 600}},
        {"a second screen's room",
         {100, 100, 800, 600},
         {1280, 0, 1024, 768},
         {1280, 100, 800, 600}},
        {"a damaged size", {0, 0, -5, 0}, room, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect p = PlaceOnScreen(c.wanted, c.room, 30);
        EXPECT_EQ(p, c.placed) << p.left << "," << p.top << " " << p.width << "x" << p.height;
        EXPECT_GE(p.left, c.room.left);
        EXPECT_GE(p.top, c.room.top);
        EXPECT_LE(p.left + p.width, c.room.left + c.room.width);
        // The title bar's 30 pixels count toward the height that must fit in the room.
        EXPECT_LE(p.top + 30 + p.height, c.room.top + c.room.height);
    }
}

}  // namespace
}  // namespace kestrel
