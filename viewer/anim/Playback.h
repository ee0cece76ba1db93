#pragma once

#include <cstdint>

namespace kestrel {

// Motions run at 30 frames per second of real time, scaled by the playback speed.
inline constexpr double kMotionFramesPerSecond = 30.0;
inline constexpr float kMinPlaybackSpeed = 0.1f;
inline constexpr float kMaxPlaybackSpeed = 4.0f;

// Where a motion stands: its frame, whether it plays, how fast and whether it starts over at its
// end. It keeps no clock of its own: the frame loop passes the real time that went by (tests pass
// any time they like), so a motion at rest costs nothing.
class Playback {
  public:
    // A motion of `frames` frames is shown: from frame 0, keeping play, speed and loop.
    void SetLength(std::uint32_t frames);
    std::uint32_t Length() const { return frames_; }

    std::uint32_t Frame() const { return static_cast<std::uint32_t>(position_); }
    // Goes to a frame (the last one for anything past it) and keeps it until time passes.
    void SetFrame(std::uint32_t frame);
    // One frame forward (delta 1) or back (-1), pausing: past either end it wraps around when
    // looping, else stays at the end.
    void Step(int delta);

    bool Playing() const { return playing_; }
    // Playing at the last frame without loop starts again from frame 0.
    void SetPlaying(bool on);
    void TogglePlaying() { SetPlaying(!playing_); }

    float Speed() const { return speed_; }
    void SetSpeed(float speed);  // clamped to 0.1 to 4
    bool Loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }

    // Real time went by while playing: the position moves by seconds x 30 x speed frames. Past
    // the last frame it starts over when looping, else it stops there and playing ends. Returns
    // whether the frame shown changed.
    bool Advance(double seconds);

  private:
    double position_ = 0;  // in frames, below frames_ (0 for an empty motion)
    std::uint32_t frames_ = 0;
    bool playing_ = false;
    float speed_ = 1;
    bool loop_ = true;
};

}  // namespace kestrel
