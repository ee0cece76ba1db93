/*
 * Drives the camera's mouse, wheel, arrow-key and command functions with scripted input and checks
 * each camera field afterwards. Mouse handlers only record into a TDragState; Play feeds an event
 * list to them and turns each Frame event into an ApplyDrags call, which is where recorded
 * movement reaches the camera and the zoom is held to 0..200. Case tables build a fresh camera and
 * drag state for every case, so no case sees another's leftovers. Wheel, arrow keys and button
 * commands change the camera directly and are checked field by field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "viewer/core/camera/CameraControl.h"

namespace kestrel {
namespace {

// One mouse event on the viewport, or a frame that shows a model.
struct Event {
    // Frame is not a mouse event: Play maps it to ApplyDrags. Members left out of an aggregate
    // initializer take the defaults below, so kRelease, kLeave and kFrame carry button Other, no
    // Ctrl and (0, 0), none of which their handlers take.
    enum Kind { Down, Move, Up, Leave, Frame } kind;
    DragButton button = DragButton::Other;
    bool ctrl = false;
    int x = 0;
    int y = 0;
};
// A press never carries Ctrl; Ctrl reaches the drag state only through moves.
Event Press(DragButton b, int x, int y) {
    return {Event::Down, b, false, x, y};
}
Event MoveTo(int x, int y, bool ctrl = false) {
    return {Event::Move, DragButton::Other, ctrl, x, y};
}
// The release names no button, as RenderPanelMouseUp takes none; the cases show it ends the left
// and the right drag alike.
const Event kRelease{Event::Up};
const Event kLeave{Event::Leave};
const Event kFrame{Event::Frame};

// Events run strictly in list order, so a Frame applies only the movement recorded before it.
void Play(TCameraState& camera, TDragState& drag, const std::vector<Event>& events) {
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Down:
                RenderPanelMouseDown(drag, e.button, e.x, e.y);
                break;
            case Event::Move:
                RenderPanelMouseMove(drag, e.ctrl, e.x, e.y);
                break;
            case Event::Up:
                RenderPanelMouseUp(drag);
                break;
            case Event::Leave:
                RenderPanelMouseLeave(drag);
                break;
            case Event::Frame:
                ApplyDrags(camera, drag);
                break;
        }
    }
}

constexpr auto L = DragButton::Left;
constexpr auto R = DragButton::Right;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(ApplyDrags, MouseGesturesBecomeCameraChangesOncePerFrame) {
    // Every field besides the zoom starts at 0; each case lists the zoom, pan and turn expected
    // after its events.
    struct Case {
        std::string name;
        float startZoom;
        std::vector<Event> events;
        float zoom, panX, panZ, yaw, pitch;
    };
    // Left drag turns 1 per pixel: right 30 and up 20, from (10, 50) to (40, 30), gives yaw +30
    // and pitch +20. Right drag moves 0.02 per pixel: up 100 at zoom 1 gives 1 + 100 * 0.02 = 3,
    // and with Ctrl at the last move from (100, 100) to (50, 0) it pans instead, PanX 50 * 0.02 =
    // 1 and PanZ 100 * 0.02 = 2. One move serves both drags at once. Clamping: 199.5 + 2 stops at
    // 200, 0.5 - 2 at 0.
    const Case cases[] = {
        {"press and release without moving",
         1,
         {Press(L, 10, 10), kFrame, kRelease, kFrame},
         1,
         0,
         0,
         0,
         0},
        {"left drag right 30 and up 20 turns yaw +30 and pitch +20",
         1,
         {Press(L, 10, 50), MoveTo(40, 30), kFrame},
         1,
         0,
         0,
         30,
         20},
        {"moves between frames accumulate and apply once",
         1,
         {Press(L, 0, 0), MoveTo(5, 0), MoveTo(12, -3), kFrame},
         1,
         0,
         0,
         12,
         3},
        {"a second frame without movement adds nothing",
         1,
         {Press(L, 0, 0), MoveTo(12, 0), kFrame, kFrame, kFrame},
         1,
         0,
         0,
         12,
         0},
        {"right drag up 100 zooms by 2",
         1,
         {Press(R, 5, 200), MoveTo(5, 100), kFrame},
         3,
         0,
         0,
         0,
         0},
        {"right drag down 50 zooms out by 1",
         1.5f,
         {Press(R, 5, 100), MoveTo(60, 150), kFrame},
         0.5f,
         0,
         0,
         0,
         0},
        {"Ctrl right drag left 50 and up 100 pans",
         1,
         {Press(R, 100, 100), MoveTo(50, 0, true), kFrame},
         1,
         1,
         2,
         0,
         0},
        {"Ctrl held only at the press does not pan",
         1,
         {Press(R, 100, 100), MoveTo(50, 0, false), kFrame},
         3,
         0,
         0,
         0,
         0},
        {"Ctrl sampled at the last move before the frame",
         1,
         {Press(R, 0, 100), MoveTo(0, 50, false), MoveTo(0, 0, true), kFrame},
         1,
         0,
         2,
         0,
         0},
        {"release between frames is not applied",
         1,
         {Press(L, 0, 0), MoveTo(40, 40), kRelease, kFrame},
         1,
         0,
         0,
         0,
         0},
        {"right release ends the left drag too",
         1,
         {Press(L, 0, 0), Press(R, 0, 0), kRelease, MoveTo(30, 30), kFrame},
         1,
         0,
         0,
         0,
         0},
        {"leaving the panel ends both drags",
         1,
         {Press(L, 0, 0), Press(R, 0, 0), MoveTo(30, 30), kLeave, kFrame},
         1,
         0,
         0,
         0,
         0},
        {"both drags at once",
         1,
         {Press(L, 0, 0), Press(R, 0, 0), MoveTo(-10, -50), kFrame},
         2,
         0,
         0,
         -10,
         50},
        {"other buttons start nothing",
         1,
         {Press(DragButton::Other, 0, 0), MoveTo(30, 30), kFrame},
         1,
         0,
         0,
         0,
         0},
        {"zoom above 200 is clamped",
         199.5f,
         {Press(R, 0, 100), MoveTo(0, 0), kFrame},
         200,
         0,
         0,
         0,
         0},
        {"zoom below 0 is clamped", 0.5f, {Press(R, 0, 0), MoveTo(0, 100), kFrame}, 0, 0, 0, 0, 0},
        {"a zoom that is not a number becomes 0", kNaN, {kFrame}, 0, 0, 0, 0, 0},
        {"an infinite zoom becomes 200", kInf, {kFrame}, 200, 0, 0, 0, 0},
        {"a negative infinite zoom becomes 0", -kInf, {kFrame}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TCameraState camera;
        camera.Zoom = c.startZoom;
        TDragState drag;
        Play(camera, drag, c.events);
        EXPECT_FLOAT_EQ(camera.Zoom, c.zoom) << c.name;
        EXPECT_FLOAT_EQ(camera.PanX, c.panX) << c.name;
        EXPECT_FLOAT_EQ(camera.PanZ, c.panZ) << c.name;
        EXPECT_FLOAT_EQ(camera.CameraYaw, c.yaw) << c.name;
        EXPECT_FLOAT_EQ(camera.CameraPitch, c.pitch) << c.name;
        // No drag touches ObjectTurnY or CameraLift.
        EXPECT_EQ(camera.ObjectTurnY, 0) << c.name;
        EXPECT_EQ(camera.CameraLift, 0) << c.name;
        // After a frame the applied positions are the latest ones.
        EXPECT_EQ(drag.LeftPrev, drag.LeftCur) << c.name;
        EXPECT_EQ(drag.RightPrev, drag.RightCur) << c.name;
    }
}

// A release before the frame stops the turn but not the bookkeeping: the frame still stores the
// last movement as previous minus current, so (0, 0) to (7, -3) leaves LeftDragDX -7 and
// LeftDragDY 3, and the right drag's -0.14 and 0.06 after scaling by 0.02. The next ApplyDrags,
// with no movement, zeroes them.
TEST(ApplyDrags, KeepsTheLastFramesMovementEvenWhenNotApplied) {
    TCameraState camera;
    TDragState drag;
    Play(camera, drag, {Press(L, 0, 0), Press(R, 0, 0), MoveTo(7, -3), kRelease, kFrame});
    EXPECT_EQ(camera.LeftDragDX, -7);
    EXPECT_EQ(camera.LeftDragDY, 3);
    EXPECT_FLOAT_EQ(camera.RightDragDX, -0.14f);
    EXPECT_FLOAT_EQ(camera.RightDragDY, 0.06f);
    EXPECT_EQ(camera.CameraYaw, 0);
    ApplyDrags(camera, drag);
    EXPECT_EQ(camera.LeftDragDX, 0);
    EXPECT_EQ(camera.RightDragDY, 0);
}

// Below zoom 1 the step scales with the zoom: 0.5 dragged up 10 becomes 0.5 * (1 + 10 * 0.02) =
// 0.6, and down 10 becomes 0.4. From 1 up the step is a plain 0.02 a pixel, so 4 dragged down 10
// gives 3.8.
TEST(ApplyDrags, BelowZoomOneARightDragStepsByAShareOfTheZoom) {
    const struct {
        float start;
        int up;  // pixels dragged up in one frame
        float zoom;
    } cases[] = {
        {0.005f, 10, 0.006f},  // a large level's framing: a fifth more, as at any zoom below 1
        {0.5f, 10, 0.6f},     {0.5f, -10, 0.4f},
        {1, 10, 1.2f},                          // from 1 up: 0.02 a pixel, as before
        {4, -10, 3.8f},       {0, 50, 0.001f},  // a zoom of 0 grows again
    };
    for (const auto& c : cases) {
        TCameraState camera;
        camera.Zoom = c.start;
        TDragState drag;
        Play(camera, drag, {Press(R, 0, 100), MoveTo(0, 100 - c.up), kFrame});
        EXPECT_FLOAT_EQ(camera.Zoom, c.zoom) << c.start << " dragged " << c.up;
    }
    // Frame by frame the share compounds: a level zooms in smoothly, and back out the same way.
    TCameraState camera;
    camera.Zoom = 0.005f;
    TDragState drag;
    // Each one-pixel move gets its own frame, so the zoom is multiplied 100 times by 1.02 rather
    // than once by 1 + 100 * 0.02.
    std::vector<Event> events{Press(R, 0, 1000)};
    for (int y = 999; y >= 900; --y) events.insert(events.end(), {MoveTo(0, y), kFrame});
    Play(camera, drag, events);
    EXPECT_NEAR(camera.Zoom, 0.005 * std::pow(1.02, 100), 1e-5);
}

// The press and the move sit at opposite ends of the int range; the expected yaw is max - min =
// 4294967295, a difference that does not fit in an int.
TEST(ApplyDrags, ExtremePositionsDoNotOverflow) {
    TCameraState camera;
    TDragState drag;
    RenderPanelMouseDown(drag, L, std::numeric_limits<int>::min(), 0);
    RenderPanelMouseMove(drag, false, std::numeric_limits<int>::max(), 0);
    ApplyDrags(camera, drag);
    EXPECT_FLOAT_EQ(camera.CameraYaw, 4294967295.0f);
}

// A move outside any drag records Ctrl but no position; a press sets the previous position, a move
// only the current one, and a release clears both the drag flag and Ctrl.
TEST(MouseHandlers, PressMoveAndReleaseRecordFlagsAndPositions) {
    TDragState drag;
    RenderPanelMouseMove(drag, true, 3, 4);
    EXPECT_TRUE(drag.CtrlHeld);
    EXPECT_EQ(drag.LeftCur, (TDragPoint{0, 0})) << "no drag: positions are not tracked";
    RenderPanelMouseDown(drag, R, 3, 4);
    EXPECT_TRUE(drag.RightDragging);
    EXPECT_FALSE(drag.LeftDragging);
    EXPECT_EQ(drag.RightPrev, (TDragPoint{3, 4}));
    RenderPanelMouseMove(drag, false, 8, 9);
    EXPECT_FALSE(drag.CtrlHeld);
    EXPECT_EQ(drag.RightCur, (TDragPoint{8, 9}));
    EXPECT_EQ(drag.RightPrev, (TDragPoint{3, 4}));
    RenderPanelMouseMove(drag, true, 8, 9);
    RenderPanelMouseUp(drag);
    EXPECT_FALSE(drag.RightDragging);
    EXPECT_FALSE(drag.CtrlHeld);
}

// A delta of 120 changes the zoom by 0.1, or by 0.01 with Ctrl, so 360 gives 0.3 and -240 with
// Ctrl gives -0.02.
TEST(FormMouseWheel, OneNotchIsATenthOrAHundredthWithCtrl) {
    const struct {
        int delta;
        bool ctrl;
        float change;
    } cases[] = {{120, false, 0.1f},   {-120, false, -0.1f}, {120, true, 0.01f},
                 {-240, true, -0.02f}, {360, false, 0.3f},   {0, false, 0}};
    for (const auto& c : cases) {
        TCameraState camera;
        camera.Zoom = 1;
        FormMouseWheel(camera, c.delta, c.ctrl);
        EXPECT_FLOAT_EQ(camera.Zoom, 1 + c.change) << c.delta << (c.ctrl ? " ctrl" : "");
    }
}

// The wheel adds without clamping: three notches down from 0 leave -0.3, and only the next
// ApplyDrags raises it to 0.
TEST(FormMouseWheel, LeavesTheClampToTheNextModelFrame) {
    TCameraState camera;
    TDragState drag;
    for (int i = 0; i < 3; ++i) FormMouseWheel(camera, -120, false);
    EXPECT_FLOAT_EQ(camera.Zoom, -0.3f);
    ApplyDrags(camera, drag);
    EXPECT_EQ(camera.Zoom, 0);
}

// Sets all eleven fields to v, so any field a command leaves alone stays visibly at v.
TCameraState Everything(float v) {
    TCameraState c;
    for (float* f :
         {&c.Zoom, &c.ObjectTurnY, &c.CameraLift, &c.PanX, &c.PanZ, &c.CameraYaw, &c.CameraPitch,
          &c.RightDragDX, &c.RightDragDY, &c.LeftDragDX, &c.LeftDragDY}) {
        *f = v;
    }
    return c;
}

TEST(CameraCommands, EachSetsItsFieldsAndNoOthers) {
    using Change = void (*)(TCameraState&);
    const struct {
        const char* name;
        Change command;
        // Each command runs on an all-7 camera and is compared field by field with a copy given
        // the expected change, so any other field that moves fails. ResetCamera zeroes every
        // field, drags included, then sets zoom 5; the step commands add their argument, so 7 + 20
        // = 27 and 7 - 1 = 6.
        Change expected;  // what the command should do to a camera of all 7s
    } cases[] = {
        {"def Camera", ResetCamera,
         [](TCameraState& c) {
             c = TCameraState{};
             c.Zoom = 5;
         }},
        {"to Center", ToCenter, [](TCameraState& c) { c.PanX = c.PanZ = 0; }},
        {"def Zoom", DefZoom, [](TCameraState& c) { c.Zoom = 1.5f; }},
        {"bUp", [](TCameraState& c) { StepPitch(c, 20); },
         [](TCameraState& c) { c.CameraPitch = 27; }},
        {"bDown", [](TCameraState& c) { StepPitch(c, -20); },
         [](TCameraState& c) { c.CameraPitch = -13; }},
        {"bRight", [](TCameraState& c) { StepYaw(c, 70); },
         [](TCameraState& c) { c.CameraYaw = 77; }},
        {"bLeft", [](TCameraState& c) { StepYaw(c, -1); },
         [](TCameraState& c) { c.CameraYaw = 6; }},
        {"bTop", ResetTurn, [](TCameraState& c) { c.CameraYaw = c.CameraPitch = 0; }},
    };
    for (const auto& c : cases) {
        TCameraState camera = Everything(7);
        c.command(camera);
        TCameraState e = Everything(7);
        c.expected(e);
        EXPECT_EQ(camera.Zoom, e.Zoom) << c.name;
        EXPECT_EQ(camera.ObjectTurnY, e.ObjectTurnY) << c.name;
        EXPECT_EQ(camera.CameraLift, e.CameraLift) << c.name;
        EXPECT_EQ(camera.PanX, e.PanX) << c.name;
        EXPECT_EQ(camera.PanZ, e.PanZ) << c.name;
        EXPECT_EQ(camera.CameraYaw, e.CameraYaw) << c.name;
        EXPECT_EQ(camera.CameraPitch, e.CameraPitch) << c.name;
        EXPECT_EQ(camera.RightDragDX, e.RightDragDX) << c.name;
        EXPECT_EQ(camera.RightDragDY, e.RightDragDY) << c.name;
        EXPECT_EQ(camera.LeftDragDX, e.LeftDragDX) << c.name;
        EXPECT_EQ(camera.LeftDragDY, e.LeftDragDY) << c.name;
    }
}

// Up lowers the lift by 0.05 and Down raises it by as much; Left turns by +2 and Right by -2;
// opposite keys cancel. Byte values other than kKeyPressed, even 0xFF, leave the camera alone.
TEST(ApplyArrowKeys, ArrowsLiftAndTurnPerPassAndOppositesCancel) {
    const struct {
        std::vector<std::uint8_t> pressed;
        std::uint8_t value;
        float lift, turn;
    } cases[] = {
        {{}, kKeyPressed, 0, 0},
        {{kKeyUp}, kKeyPressed, -0.05f, 0},
        {{kKeyDown}, kKeyPressed, 0.05f, 0},
        {{kKeyLeft}, kKeyPressed, 0, 2},
        {{kKeyRight}, kKeyPressed, 0, -2},
        {{kKeyUp, kKeyDown}, kKeyPressed, 0, 0},
        {{kKeyLeft, kKeyRight}, kKeyPressed, 0, 0},
        {{kKeyUp, kKeyLeft}, kKeyPressed, -0.05f, 2},
        {{kKeyUp, kKeyRight}, 0x01, 0, 0},  // only 0x80 counts as pressed
        {{kKeyUp, kKeyRight}, 0xFF, 0, 0},
        {{0x48, 0x50, 0x4B, 0x4D}, kKeyPressed, 0, 0},  // the keypad's arrows are other keys
    };
    for (const auto& c : cases) {
        TKeyState keys{};
        for (std::uint8_t k : c.pressed) keys[k] = c.value;
        TCameraState camera;
        ApplyArrowKeys(camera, keys);
        EXPECT_FLOAT_EQ(camera.CameraLift, c.lift) << c.pressed.size() << " keys";
        EXPECT_FLOAT_EQ(camera.ObjectTurnY, c.turn) << c.pressed.size() << " keys";
        EXPECT_EQ(camera.Zoom, 0);
    }
}

// The step repeats on each call while the key stays down: ten passes give lift 10 * 0.05 = 0.5,
// within a tolerance for summed float error, and turn 10 * -2 = -20.
TEST(ApplyArrowKeys, HoldingAKeyStepsEveryPass) {
    TKeyState keys{};
    keys[kKeyDown] = kKeyPressed;
    keys[kKeyRight] = kKeyPressed;
    TCameraState camera;
    for (int pass = 0; pass < 10; ++pass) ApplyArrowKeys(camera, keys);
    EXPECT_NEAR(camera.CameraLift, 0.5f, 1e-6f);
    EXPECT_EQ(camera.ObjectTurnY, -20);
}

}  // namespace
}  // namespace kestrel
