/*
 * Table-driven tests of Playback's rule of 30 frames a second times the speed. They cover speed
 * clamping, wrapping versus stopping at the end, small time steps adding up, steps that pause, and
 * restarting play at the last frame.
 */
#include <gtest/gtest.h>

#include "viewer/anim/Playback.h"

namespace kestrel {
namespace {

// SetLength comes first because it resets the position.
Playback Motion(std::uint32_t frames, bool loop, float speed = 1) {
    Playback p;
    p.SetLength(frames);
    p.SetLoop(loop);
    p.SetSpeed(speed);
    return p;
}

TEST(Playback, RealTimeMovesThirtyFramesASecondTimesTheSpeed) {
    struct Case {
        const char* name;
        std::uint32_t frames;
        bool loop;
        float speed;
        double seconds;
        std::uint32_t frame;
        bool stillPlaying;
    };
    // For "a third of a second", 1/3 s x 30 frames x speed 1 gives frame 10.
    const Case cases[] = {
        {"a third of a second", 100, true, 1, 1.0 / 3, 10, true},
        {"half speed", 100, true, 0.5f, 1.0, 15, true},
        {"four times", 100, true, 4, 0.5, 60, true},
        {"speed clamped to 4", 100, true, 9, 0.5, 60, true},
        {"speed clamped to 0.1", 100, true, 0, 1.0, 3, true},
        {"looping starts over", 10, true, 1, 0.5, 5, true},
        {"without loop stops at the last frame", 10, false, 1, 0.5, 9, false},
        {"less than a frame", 100, true, 1, 0.01, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playback p = Motion(c.frames, c.loop, c.speed);
        p.SetPlaying(true);
        p.Advance(c.seconds);
        EXPECT_EQ(p.Frame(), c.frame);
        EXPECT_EQ(p.Playing(), c.stillPlaying);
    }
}

TEST(Playback, SmallStepsAddUp) {
    Playback p = Motion(100, true);
    p.SetPlaying(true);
    int changes = 0;
    // Each step adds half a frame, so the shown frame changes on every other step.
    for (int i = 0; i < 60; ++i) changes += p.Advance(1.0 / 60) ? 1 : 0;
    EXPECT_EQ(p.Frame(), 30u);
    EXPECT_EQ(changes, 30);
}

TEST(Playback, PausedOrEmptyMotionsStayPut) {
    Playback p = Motion(100, true);
    // A paused motion does not move, and Advance returns false.
    EXPECT_FALSE(p.Advance(1.0));
    EXPECT_EQ(p.Frame(), 0u);
    Playback empty = Motion(0, true);
    empty.SetPlaying(true);
    EXPECT_FALSE(empty.Playing());
    EXPECT_FALSE(empty.Advance(1.0));
    empty.Step(1);
    EXPECT_EQ(empty.Frame(), 0u);
}

TEST(Playback, StepsWrapWhenLoopingAndPause) {
    struct Case {
        bool loop;
        std::uint32_t from;
        int delta;
        std::uint32_t to;
    };
    const Case cases[] = {
        {true, 0, -1, 9}, {true, 9, 1, 0},   {true, 4, 1, 5},  {false, 0, -1, 0},
        {false, 9, 1, 9}, {false, 4, -1, 3}, {true, 3, -1, 2},
    };
    for (const Case& c : cases) {
        Playback p = Motion(10, c.loop);
        // Playing is switched on first so that the test sees Step pause it.
        p.SetPlaying(true);
        p.SetFrame(c.from);
        p.Step(c.delta);
        EXPECT_EQ(p.Frame(), c.to) << c.from << " " << c.delta << " loop " << c.loop;
        EXPECT_FALSE(p.Playing());
    }
}

TEST(Playback, PlayingAgainAtTheEndStartsOverAndNewMotionsStartAtZero) {
    Playback p = Motion(10, false);
    // 50 is past the end, so the frame is clamped to 9.
    p.SetFrame(50);
    EXPECT_EQ(p.Frame(), 9u);
    // Starting play at the last frame without loop goes back to frame 0.
    p.SetPlaying(true);
    EXPECT_EQ(p.Frame(), 0u);
    p.Advance(0.2);
    // 0.2 s x 30 frames gives frame 6.
    EXPECT_EQ(p.Frame(), 6u);
    // SetLength resets the position but keeps the playing and loop settings.
    p.SetLength(20);
    EXPECT_EQ(p.Frame(), 0u);
    EXPECT_TRUE(p.Playing());
    EXPECT_FALSE(p.Loop());
}

}  // namespace
}  // namespace kestrel
