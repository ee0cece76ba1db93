#pragma once

#include <cstdint>
#include <functional>

namespace kestrel {

// The render timer. The application calls IdlePass whenever its event queue is empty and a pass
// is due (PassDue), and AppActivated / AppDeactivated when it gains or loses the focus. Frames are
// drawn on demand: whoever changes what the picture shows calls RequestFrame, and the next pass
// draws one frame; a picture that does not change costs nothing. The frame asked for is "in
// flight" until the application reports it presented (FramePresented), and no further pass is due
// before that, so frames follow each other no faster than the display takes them. The timer keeps
// an accumulator of "process" steps at FPS steps per second. GUI-free: the clock is a parameter,
// so tests drive it.
class TPowerTimer {
  public:
    using NotifyEvent = std::function<void()>;
    using RealTimeEvent = std::function<void(double delta)>;
    // Where the timer reads the time: a high-resolution counter, or the millisecond tick count
    // when there is none (frequency 0).
    struct Clock {
        std::function<std::int64_t()> counter;
        std::int64_t frequency = 0;                // ticks per second; 0 when there is no counter
        std::function<std::uint32_t()> tickCount;  // milliseconds, the fallback
    };

    static constexpr std::int32_t kNoTimePassed = 2147483647;
    static constexpr double kMaxAccumulator = 8.0;

    // The steady clock in nanoseconds.
    TPowerTimer();
    explicit TPowerTimer(Clock clock);

    std::int32_t FPS() const { return fps_; }
    // Accepts only 1 to 240; other values are ignored.
    void SetFPS(std::int32_t value);

    bool MayRender() const { return mayRender_; }
    // Switching rendering on while a deactivation has paused it changes nothing: it resumes at
    // the next activation. Otherwise the value is taken, and remembered for reactivation.
    void SetMayRender(bool value);
    bool MayProcess() const { return mayProcess_; }
    void SetMayProcess(bool value) { mayProcess_ = value; }
    bool MayRealTime() const { return mayRealTime_; }
    void SetMayRealTime(bool value) { mayRealTime_ = value; }

    NotifyEvent OnRender;
    NotifyEvent OnProcess;
    RealTimeEvent OnRealTime;
    NotifyEvent OnAppIdle;
    NotifyEvent OnAppActivate;
    NotifyEvent OnAppDeactivate;

    void AppActivated();
    void AppDeactivated();
    // Something the picture shows changed: the next pass draws a frame.
    void RequestFrame() { framePending_ = true; }
    // The frame the last pass drew has reached the screen (or will never come): the next one may
    // be drawn.
    void FramePresented() { frameInFlight_ = false; }
    // Whether the application should run a pass now: a frame is asked for while rendering is
    // allowed and none is in flight, or the process or real-time steps run.
    bool PassDue() const;
    // One idle pass: a frame when one is asked for, the process and real-time steps, the idle
    // event. The application calls it again while PassDue holds.
    void IdlePass();

    bool ResumeOnActivate() const { return resumeOnActivate_; }
    std::int32_t FrameRate() const { return frameRate_; }
    double ProcessAccumulator() const { return processAccumulator_; }
    bool HasPerfCounter() const { return hasPerfCounter_; }
    bool FramePending() const { return framePending_; }
    bool FrameInFlight() const { return frameInFlight_; }

  private:
    void Measure();

    Clock clock_;
    std::int32_t fps_ = 60;
    bool mayRender_ = false;
    bool mayProcess_ = false;
    bool mayRealTime_ = false;
    bool resumeOnActivate_ = false;
    bool framePending_ = false;
    bool frameInFlight_ = false;
    bool hasPerfCounter_ = false;
    std::int64_t lastCounter_ = 0;
    std::uint32_t lastTick_ = 0;
    std::int32_t frameRate_ = 0;
    double processAccumulator_ = 0;
};

}  // namespace kestrel
