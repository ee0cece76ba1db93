/*
 * Playback keeps a motion's place as a fractional frame count in position_. Frame() truncates that
 * count, and Advance adds real time to it, so parts of a frame carry over from call to call.
 * SetFrame, Step and SetPlaying all write the same position and playing flag.
 */
#include "viewer/anim/Playback.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

void Playback::SetLength(std::uint32_t frames) {
    frames_ = frames;
    position_ = 0;
}

void Playback::SetFrame(std::uint32_t frame) {
    // The empty case is checked first because frames_ - 1 would wrap around at zero.
    position_ = frames_ == 0 ? 0 : double(std::min(frame, frames_ - 1));
}

void Playback::Step(int delta) {
    playing_ = false;
    if (frames_ == 0) return;
    // The frame is widened to signed 64 bits so that adding a negative delta cannot wrap an
    // unsigned value.
    const std::int64_t n = frames_;
    std::int64_t frame = std::int64_t{Frame()} + delta;
    if (loop_) {
        // This is a double modulo: from frame 0 with delta -1 in 10 frames, -1 % 10 is -1, and
        // adding 10 gives 9.
        frame = ((frame % n) + n) % n;
    } else {
        frame = std::clamp<std::int64_t>(frame, 0, n - 1);
    }
    position_ = double(frame);
}

void Playback::SetPlaying(bool on) {
    if (on && !loop_ && frames_ > 0 && Frame() + 1 >= frames_) position_ = 0;
    playing_ = on && frames_ > 0;
}

void Playback::SetSpeed(float speed) {
    speed_ = std::isfinite(speed) ? std::clamp(speed, kMinPlaybackSpeed, kMaxPlaybackSpeed) : 1.0f;
}

bool Playback::Advance(double seconds) {
    // The negated comparison also turns away a NaN time.
    if (!playing_ || frames_ == 0 || !(seconds > 0)) return false;
    const std::uint32_t before = Frame();
    const double end = double(frames_);
    // For example, 1/3 s at speed 1 adds 10 frames.
    double next = position_ + seconds * kMotionFramesPerSecond * double(speed_);
    if (next >= end) {
        if (loop_) {
            // fmod keeps the fraction: 15 frames into a 10-frame motion lands on 5.
            next = std::fmod(next, end);
        } else {
            next = end - 1;
            playing_ = false;
        }
    }
    position_ = next;
    // True only when the whole-frame part changed.
    return Frame() != before;
}

}  // namespace kestrel
