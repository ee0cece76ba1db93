/*
 * Drives on-demand rendering and fixed-rate process steps from an injected clock. The constructor
 * picks the high-resolution counter when there is a positive frequency and a counter function,
 * otherwise the millisecond tick count, and takes a first reading. Each IdlePass measures the time
 * since the previous reading, turns it into a per-second rate, and adds fps/rate to the process
 * accumulator. It then fires the render event for a pending frame, the real-time event with that
 * ratio, whole process steps and the idle event. Deactivation pauses mayRender_ and records it in
 * resumeOnActivate_; activation and SetMayRender both honour that record.
 */
#include "viewer/viewport/TPowerTimer.h"

#include <chrono>
#include <cmath>

namespace kestrel {

namespace {

// Both functions read std::chrono::steady_clock: the counter in nanoseconds, matching frequency
// 1e9, and the fallback in milliseconds.
TPowerTimer::Clock SteadyClock() {
    TPowerTimer::Clock c;
    c.frequency = 1'000'000'000;
    c.counter = [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
    };
    // The cast keeps only the low 32 bits, so this count wraps; Measure's signed difference
    // absorbs the wrap.
    c.tickCount = [] {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    return c;
}

// Rate of one pass: ticks per second over the ticks that passed, rounded half to even.
std::int32_t RateOf(std::int64_t frequency, std::int64_t elapsed) {
    // Two reads in the same tick give elapsed 0; the int32 maximum then makes IdlePass's fps/rate
    // ratio nearly 0 instead of dividing by zero.
    if (elapsed <= 0) return TPowerTimer::kNoTimePassed;
    // nearbyint under the default rounding mode rounds halves to even. For example, frequency 1000
    // and 16 ms give 62.5, which becomes 62. Three seconds give 0.33, which becomes 0, the stalled
    // case IdlePass handles.
    const double rate =
        std::nearbyint(static_cast<double>(frequency) / static_cast<double>(elapsed));
    // Clamping before the cast keeps a huge rate from overflowing int32.
    return rate >= TPowerTimer::kNoTimePassed ? TPowerTimer::kNoTimePassed
                                              : static_cast<std::int32_t>(rate);
}

}  // namespace

TPowerTimer::TPowerTimer() : TPowerTimer(SteadyClock()) {}

TPowerTimer::TPowerTimer(Clock clock) : clock_(std::move(clock)) {
    // A frequency without a counter function, or a counter with frequency 0, falls back to the
    // tick count.
    hasPerfCounter_ = clock_.frequency > 0 && clock_.counter;
    if (hasPerfCounter_) {
        lastCounter_ = clock_.counter();
    } else if (clock_.tickCount) {
        lastTick_ = clock_.tickCount();
    }
}

void TPowerTimer::SetFPS(std::int32_t value) {
    if (value >= 1 && value <= 240) fps_ = value;
}

void TPowerTimer::SetMayRender(bool value) {
    // When deactivation paused rendering, switching it on is dropped and AppActivated resumes it.
    // Switching it off clears resumeOnActivate_, so activation will not turn it back on.
    if (!mayRender_ && resumeOnActivate_ && value) return;
    mayRender_ = value;
    resumeOnActivate_ = value;
}

void TPowerTimer::AppDeactivated() {
    // A second deactivation changes nothing, so the flag the first one set survives.
    if (mayRender_) {
        mayRender_ = false;
        resumeOnActivate_ = true;
    }
    // The callback runs after the state change, so the handler already sees MayRender false.
    if (OnAppDeactivate) OnAppDeactivate();
}

void TPowerTimer::AppActivated() {
    if (resumeOnActivate_) {
        mayRender_ = true;
        resumeOnActivate_ = false;
    }
    if (OnAppActivate) OnAppActivate();
}

void TPowerTimer::Measure() {
    if (hasPerfCounter_) {
        const std::int64_t now = clock_.counter();
        // A counter that runs backwards still yields a positive elapsed time, not a negative rate.
        const std::int64_t elapsed = now >= lastCounter_ ? now - lastCounter_ : lastCounter_ - now;
        lastCounter_ = now;
        frameRate_ = RateOf(clock_.frequency, elapsed);
    } else {
        const std::uint32_t now = clock_.tickCount ? clock_.tickCount() : 0;
        // Unsigned subtraction wraps modulo 2^32 and the signed cast reads it as a distance: last
        // 0xFFFFFFF0 and now 0x10 give 32 ms.
        const auto diff = static_cast<std::int32_t>(now - lastTick_);
        // The negation is done in 64 bits so that INT32_MIN does not overflow.
        const std::int64_t elapsed = diff < 0 ? -static_cast<std::int64_t>(diff) : diff;
        lastTick_ = now;
        frameRate_ = RateOf(1000, elapsed);
    }
}

bool TPowerTimer::PassDue() const {
    // A frame in flight blocks every step, process and real-time included, until FramePresented.
    if (frameInFlight_) return false;
    return (mayRender_ && framePending_) || mayProcess_ || mayRealTime_;
}

void TPowerTimer::IdlePass() {
    // With nothing enabled the clock is not read, so the next pass measures the whole idle gap.
    if (!mayRender_ && !mayProcess_ && !mayRealTime_) return;
    Measure();
    // fps/rate is the number of process steps one pass is worth: fps 60 at a rate of 120 adds 0.5.
    // A rate of 0 means at least 2 s passed, because 1000/2000 = 0.5 rounds to 0.
    if (frameRate_ != 0) {
        processAccumulator_ += static_cast<double>(fps_) / frameRate_;
    } else {
        processAccumulator_ = 1.0;  // the pass came seconds after the previous one
    }
    // The cap limits catch-up after a stall: fps 60 at rate 5 adds 12, which is cut to 8 steps.
    if (processAccumulator_ > kMaxAccumulator) processAccumulator_ = kMaxAccumulator;

    // framePending_ is cleared even without a handler. frameInFlight_ is set only when OnRender
    // exists, so with no handler PassDue is not blocked.
    if (mayRender_ && framePending_ && !frameInFlight_) {
        framePending_ = false;
        if (OnRender) {
            // The flag is set before the call so that a handler which presents at once and calls
            // FramePresented leaves it cleared.
            frameInFlight_ = true;
            OnRender();
        }
    }
    // A stalled pass (rate 0) skips the real-time step. The delta is 1.0 when passes come exactly
    // at fps.
    if (mayRealTime_ && frameRate_ != 0 && OnRealTime) {
        OnRealTime(static_cast<double>(fps_) / frameRate_);
    }
    if (mayProcess_ && OnProcess) {
        // Truncation runs whole steps only: 2.7 runs 2.
        const auto steps = static_cast<int>(processAccumulator_);
        for (int i = 0; i < steps; ++i) OnProcess();
    }
    // Only the fraction is carried. When process steps are off, the whole part is dropped, not
    // saved up.
    processAccumulator_ -= std::floor(processAccumulator_);
    if (OnAppIdle) OnAppIdle();
}

}  // namespace kestrel
