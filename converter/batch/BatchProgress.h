#pragma once

// The progress of a folder run on standard error: on a terminal one line rewritten in place,
// else a plain line every few seconds (for logs).

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace rigbridge {

// "312/2000 models, 45.1 per second, 37 s left: actors/stalker.ogf" (the time left once a model
// is done; the file when there is one).
std::string ProgressText(std::size_t done, std::size_t total, double seconds,
                         std::string_view current);

class BatchProgress {
  public:
    using Clock = std::chrono::steady_clock;

    BatchProgress(std::ostream& err, bool terminal, std::size_t total);

    // Shows the progress: on a terminal each time, cut to its width; else when the last plain
    // line is a few seconds old.
    void Update(std::size_t done, std::string_view current);
    // A line of its own (on a terminal above the progress line).
    void Note(std::string_view line);
    // The last progress: a terminal's line is cleared, a plain line printed.
    void Finish(std::size_t done);

  private:
    std::ostream& err_;
    bool terminal_;
    std::size_t total_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastLine_ = start_;
    bool shown_ = false;
};

}  // namespace rigbridge
