#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestrel {

// A GL compatibility context without any window or display server: Mesa's EGL on its surfaceless
// platform, drawing into a framebuffer object of the given size (colour and depth). The context
// is current from construction to destruction on the constructing thread.
class OffscreenContext {
  public:
    // Throws std::runtime_error with one line saying what could not be made.
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The picture drawn so far as RGBA bytes, top row first.
    std::vector<unsigned char> ReadPixels() const;

  private:
    struct Egl;
    std::unique_ptr<Egl> egl_;
    int width_;
    int height_;
};

// Writes RGBA pixels (top row first) as a PNG file. Throws std::runtime_error naming the file.
void WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width,
              int height);

}  // namespace kestrel
