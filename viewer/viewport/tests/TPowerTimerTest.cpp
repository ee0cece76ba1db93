#include <gtest/gtest.h>

#include <string>

#include "viewer/viewport/RenderFrame.h"
#include "viewer/viewport/TPowerTimer.h"

namespace kestrel {
namespace {

// A timer on a hand-driven clock of 1,000 ticks per second, recording its events in order.
struct Driven {
    // The clock in ticks. PassAfter moves it by any amount, including backwards, before running a
    // pass.
    std::int64_t now = 5000;
    std::string events;
    TPowerTimer timer;

    // Without a counter only a 32-bit tickCount is given, and the timer then reports
    // HasPerfCounter as false.
    explicit Driven(bool withCounter = true) : timer(MakeClock(withCounter)) {
        timer.OnRender = [this] { events += 'R'; };
        timer.OnProcess = [this] { events += 'P'; };
        // std::to_string prints a double with six decimals, which is why the expected strings read
        // like "T10.000000;".
        timer.OnRealTime = [this](double delta) { events += "T" + std::to_string(delta) + ";"; };
        timer.OnAppIdle = [this] { events += 'I'; };
    }
    TPowerTimer::Clock MakeClock(bool withCounter) {
        TPowerTimer::Clock c;
        if (withCounter) {
            c.frequency = 1000;
            // The clock lambdas capture this, so a Driven must stay where it was built and never
            // be copied or moved.
            c.counter = [this] { return now; };
        } else {
            c.tickCount = [this] { return static_cast<std::uint32_t>(now); };
        }
        return c;
    }
    void PassAfter(std::int64_t ticks) {
        now += ticks;
        timer.IdlePass();
    }
};

TEST(TPowerTimer, StartsStoppedAndTakesOnlyRatesFrom1To240) {
    Driven d;
    EXPECT_EQ(d.timer.FPS(), 60);
    EXPECT_FALSE(d.timer.MayRender());
    EXPECT_FALSE(d.timer.ResumeOnActivate());
    // Zero, negative values and anything above 240, up to INT_MAX, are ignored and leave the
    // previous rate in place.
    for (int bad : {0, -1, 241, 2147483647}) {
        d.timer.SetFPS(bad);
        EXPECT_EQ(d.timer.FPS(), 60) << bad;
    }
    d.timer.SetFPS(240);
    EXPECT_EQ(d.timer.FPS(), 240);
    d.timer.SetFPS(1);
    EXPECT_EQ(d.timer.FPS(), 1);

    // Rendering, processing and real time are all still off, so the pass emits no events at all.
    d.PassAfter(10);
    EXPECT_EQ(d.events, "") << "nothing allowed: the pass does nothing, not even the idle event";
}

TEST(TPowerTimer, ActivationRules) {
    Driven d;
    d.timer.SetMayRender(true);
    EXPECT_TRUE(d.timer.ResumeOnActivate());

    d.timer.AppDeactivated();
    EXPECT_FALSE(d.timer.MayRender());
    EXPECT_TRUE(d.timer.ResumeOnActivate());
    d.timer.SetMayRender(true);
    // While the app is inactive, switching on only records that it should resume: MayRender stays
    // false and ResumeOnActivate stays true.
    EXPECT_FALSE(d.timer.MayRender()) << "switching on while paused waits for activation";
    d.timer.RequestFrame();
    EXPECT_FALSE(d.timer.PassDue()) << "a frame asked for while paused waits too";
    d.PassAfter(10);
    EXPECT_EQ(d.events, "");
    d.timer.AppActivated();
    EXPECT_TRUE(d.timer.MayRender());
    EXPECT_FALSE(d.timer.ResumeOnActivate());
    EXPECT_TRUE(d.timer.PassDue());
    d.PassAfter(10);
    EXPECT_EQ(d.events, "RI") << "the frame asked for while paused comes after activation";

    // Switching off by hand clears the resume flag, so the next activation leaves the timer
    // stopped.
    d.timer.SetMayRender(false);
    EXPECT_FALSE(d.timer.ResumeOnActivate());
    d.timer.AppDeactivated();
    d.timer.AppActivated();
    EXPECT_FALSE(d.timer.MayRender()) << "switched off by hand: activation does not resume";

    int activations = 0, deactivations = 0;
    d.timer.OnAppActivate = [&] { ++activations; };
    d.timer.OnAppDeactivate = [&] { ++deactivations; };
    d.timer.AppDeactivated();
    d.timer.AppActivated();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(deactivations, 1);
}

TEST(TPowerTimer, FrameRateAndAccumulator) {
    struct Case {
        const char* name;
        std::int32_t fps;
        std::int64_t elapsed;  // ticks of 1 ms
        std::int32_t frameRate;
        std::string events;  // with MayRender, MayProcess and MayRealTime set
        double accumulatorAfter;
    };
    // On each pass FrameRate = round(1000 / elapsed ms), and fps / FrameRate is both the T delta
    // and the amount added to the accumulator. Example: fps 100 over 100 ms gives rate 10 and
    // delta 10. At most 8 process steps run per pass, and any remainder above that is dropped, so
    // the accumulator ends at 0. With 10 ms at fps 60, 0.6 is carried over. At rate 0 the T event
    // is skipped and exactly one step runs. The order is always R, then T, then the P steps, then
    // I.
    const Case cases[] = {
        {"ten passes a second at 100 steps", 100, 100, 10, "RT10.000000;PPPPPPPPI", 0.0},
        {"a fast pass carries the fraction", 60, 10, 100, "RT0.600000;I", 0.6},
        {"no time passed", 60, 0, 2147483647, "RT0.000000;I", 60.0 / 2147483647},
        {"a pass seconds later runs one step", 60, 2600, 0, "RPI", 0.0},
        {"the accumulator stops at 8", 240, 1000, 1, "RT240.000000;PPPPPPPPI", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driven d;
        d.timer.SetFPS(c.fps);
        d.timer.SetMayRender(true);
        d.timer.SetMayProcess(true);
        d.timer.SetMayRealTime(true);
        d.timer.RequestFrame();
        d.PassAfter(c.elapsed);
        EXPECT_EQ(d.timer.FrameRate(), c.frameRate);
        EXPECT_EQ(d.events, c.events);
        EXPECT_NEAR(d.timer.ProcessAccumulator(), c.accumulatorAfter, 1e-12);
    }
}

// Frames on demand: one frame per request, none without, and none while the last one drawn has
// not been presented; the idle event comes with every pass.
TEST(TPowerTimer, DrawsOneFramePerRequestAndWaitsForItsPresentation) {
    Driven d;
    d.timer.SetMayRender(true);
    // Rendering is allowed but nothing asked for a frame, so the pass emits only the idle event.
    EXPECT_FALSE(d.timer.PassDue()) << "nothing changed: no pass is due";
    d.PassAfter(10);
    EXPECT_EQ(d.events, "I");

    d.timer.RequestFrame();
    // Requests are not counted: any number of them before a pass produce one frame.
    d.timer.RequestFrame();  // two changes before the pass: one frame shows both
    EXPECT_TRUE(d.timer.PassDue());
    d.PassAfter(10);
    EXPECT_EQ(d.events, "IRI");
    // The drawn frame is in flight until FramePresented, and the request that drew it has been
    // used up.
    EXPECT_TRUE(d.timer.FrameInFlight());
    EXPECT_FALSE(d.timer.FramePending());

    d.timer.RequestFrame();  // a drag goes on while the frame is on its way
    EXPECT_FALSE(d.timer.PassDue()) << "no faster than the frames are presented";
    d.PassAfter(1);
    EXPECT_EQ(d.events, "IRII") << "a pass run anyway draws nothing and keeps the request";
    d.timer.FramePresented();
    EXPECT_TRUE(d.timer.PassDue());
    d.PassAfter(16);
    EXPECT_EQ(d.events, "IRIIRI");
    d.timer.FramePresented();
    EXPECT_FALSE(d.timer.PassDue()) << "the drag ended: the frames stop";

    // Without a render handler a request is used up and nothing waits for a presentation.
    Driven bare;
    // With no render handler nothing is drawn, so nothing is ever presented and no frame is left
    // in flight.
    bare.timer.OnRender = nullptr;
    bare.timer.SetMayRender(true);
    bare.timer.RequestFrame();
    bare.PassAfter(10);
    EXPECT_FALSE(bare.timer.FrameInFlight());
    EXPECT_FALSE(bare.timer.PassDue());

    // The process and real-time steps run on every pass, but they too wait for the frame.
    Driven steps;
    steps.timer.SetMayRender(true);
    steps.timer.SetMayRealTime(true);
    // Real time makes every pass due even without a request, until a frame is drawn. From then on,
    // passes wait for that frame's presentation.
    EXPECT_TRUE(steps.timer.PassDue());
    steps.timer.RequestFrame();
    steps.PassAfter(10);
    EXPECT_FALSE(steps.timer.PassDue());
    steps.timer.FramePresented();
    EXPECT_TRUE(steps.timer.PassDue());
}

TEST(TPowerTimer, RatesRoundHalfToEvenAndTheTickCountServesWithoutACounter) {
    Driven d(false);
    EXPECT_FALSE(d.timer.HasPerfCounter());
    d.timer.SetMayRender(true);
    // 1000 / 400 = 2.5, which rounds half to even, to 2.
    d.PassAfter(400);  // 1000 / 400 = 2.5
    EXPECT_EQ(d.timer.FrameRate(), 2);
    // Going back 8 ticks counts as a distance of 8: 1000 / 8 = 125.
    d.PassAfter(-8);  // a clock that went back counts its distance
    EXPECT_EQ(d.timer.FrameRate(), 125);
    d.now = 0xFFFFFFF0;
    d.timer.IdlePass();
    // Cut to 32 bits, the new reading is 0x10. The wrapped difference from 0xFFFFFFF0 is 0x20,
    // which is 32 ticks: 1000 / 32 = 31.25, reported as 31.
    d.now = 0x100000000 + 0x10;  // the 32-bit tick count wraps
    d.timer.IdlePass();
    EXPECT_EQ(d.timer.FrameRate(), 31);  // 1000 / 32 = 31.25
}

TEST(CountFrame, FirstFrameClosesAWindowAtOnceThenOncePerSecond) {
    std::int64_t now = 1'000'000;
    FrameRateCounter fps;
    fps.PerfFrequency = 1000;
    fps.counter = [&] { return now; };
    // The first window is counted from counter time 0: one frame in 1,000,000 ticks, which is 1000
    // s, gives 0.001 FPS. The caption rounds that to 0.
    CountFrame(fps);
    EXPECT_EQ(fps.FpsFrameCount, 0);
    EXPECT_LT(fps.MeasuredFPS, 0.5f) << "one frame over the whole counter time";
    EXPECT_EQ(DebugCaption(fps.MeasuredFPS), "Kestrel - [FPS=0]");
    for (int i = 0; i < 30; ++i) {
        now += 20;
        CountFrame(fps);
    }
    EXPECT_EQ(fps.FpsFrameCount, 30) << "0.6 s: the window is still open";
    // The 50th frame lands exactly 1.0 s after the window opened and closes it: 50 frames in 1 s
    // gives 50 FPS, and the count restarts at 0.
    for (int i = 0; i < 20; ++i) {
        now += 20;
        CountFrame(fps);
    }
    EXPECT_EQ(fps.FpsFrameCount, 0);
    EXPECT_FLOAT_EQ(fps.MeasuredFPS, 50.0f);
    EXPECT_EQ(DebugCaption(fps.MeasuredFPS), "Kestrel - [FPS=50]");
    // The caption rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(DebugCaption(2.5f), "Kestrel - [FPS=2]");
    EXPECT_EQ(DebugCaption(3.5f), "Kestrel - [FPS=4]");
}

// When the frames stop, the window closes without a frame: the rate falls to what was drawn.
TEST(CountFrame, AWindowWithoutFramesClosesAfterASecond) {
    std::int64_t now = 0;
    FrameRateCounter fps;
    fps.PerfFrequency = 1000;
    fps.counter = [&] { return now; };
    for (int i = 0; i < 100; ++i) {
        now += 10;
        CountFrame(fps);
    }
    EXPECT_FLOAT_EQ(fps.MeasuredFPS, 100.0f) << "a busy second of frames 10 ms apart";
    // This frame opens a new window with a count of 1.
    now += 500;
    CountFrame(fps);
    now += 400;
    EXPECT_FALSE(CloseFrameWindow(fps)) << "0.9 s: the window is still open";
    EXPECT_EQ(fps.FpsFrameCount, 1);
    now += 1100;
    // At 2.0 s with one frame the window closes at 0.5 FPS without a frame being drawn.
    EXPECT_TRUE(CloseFrameWindow(fps));
    EXPECT_FLOAT_EQ(fps.MeasuredFPS, 0.5f) << "one frame in two seconds";
    EXPECT_EQ(fps.FpsFrameCount, 0);
    now += 1000;
    EXPECT_TRUE(CloseFrameWindow(fps));
    EXPECT_EQ(fps.MeasuredFPS, 0.0f) << "nothing drawn: nothing measured";
}

}  // namespace
}  // namespace kestrel
