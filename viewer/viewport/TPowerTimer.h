#pragma once

#include <cstdint>
#include <functional>

namespace kestrel {

// The render timer. The application calls IdlePass whenever its event queue is empty and
// AppActivated / AppDeactivated when it gains or loses the focus; the timer draws a frame on
// every idle pass while rendering is allowed (no frame-rate cap) and keeps an accumulator of
// "process" steps at FPS steps per second. GUI-free: the clock is a parameter, so tests drive it.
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
    // One idle pass. The application must call it again at once (it never waits).
    void IdlePass();

    bool ResumeOnActivate() const { return resumeOnActivate_; }
    std::int32_t FrameRate() const { return frameRate_; }
    double ProcessAccumulator() const { return processAccumulator_; }
    bool HasPerfCounter() const { return hasPerfCounter_; }

  private:
    void Measure();

    Clock clock_;
    std::int32_t fps_ = 60;
    bool mayRender_ = false;
    bool mayProcess_ = false;
    bool mayRealTime_ = false;
    bool resumeOnActivate_ = false;
    bool hasPerfCounter_ = false;
    std::int64_t lastCounter_ = 0;
    std::uint32_t lastTick_ = 0;
    std::int32_t frameRate_ = 0;
    double processAccumulator_ = 0;
};

}  // namespace kestrel
