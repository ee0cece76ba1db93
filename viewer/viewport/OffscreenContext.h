#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {

// The drawing surface could not be made; the text names the step that failed.
class OffscreenError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A GL compatibility context that draws into an off-screen buffer of a fixed size, made through
// EGL on Mesa's surfaceless platform: it needs no display and no window system, so pictures can
// be drawn from a terminal, a file manager's thumbnailer or a test without an X server. The same
// drawing code as the window's runs in it. Current on the calling thread from construction on.
class OffscreenContext {
  public:
    // Throws OffscreenError.
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The buffer's pixels after glFinish, as 8-bit RGBA, the top row first.
    std::vector<std::uint8_t> ReadRgba() const;

  private:
    struct Egl;
    std::unique_ptr<Egl> egl_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace kestrel
