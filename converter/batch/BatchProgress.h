#pragma once

// The progress of a folder run on standard error: on a terminal one line rewritten in place,
// else a plain line for each model done (for logs, and for the viewer's progress window):
// "rigbridge: 12/2000 tree/actors/a.ogf: converted".

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace rigbridge {

// "312/2000 models, 45.1 per second, 37 s left: actors/stalker.ogf" (the time left once a model
// is done; the file when there is one) in at most `width` bytes: the counts stay whole (or, on a
// terminal narrower than them, their start "312/2000"), the file's path loses its start to "...".
std::string ProgressLine(std::size_t done, std::size_t total, double seconds,
                         std::string_view current, std::size_t width);

class BatchProgress {
  public:
    using Clock = std::chrono::steady_clock;

    BatchProgress(std::ostream& err, bool terminal, std::size_t total);

    // Shows the progress on a terminal, cut to its width; nothing otherwise.
    void Update(std::size_t done, std::string_view current);
    // The model that made `done` models done, and what became of it: a plain line; nothing on a
    // terminal.
    void ModelDone(std::size_t done, std::string_view model, std::string_view outcome);
    // Writes the plain lines gathered since the last time, in one piece.
    void Flush();
    // A line of its own (on a terminal above the progress line).
    void Note(std::string_view line);
    // The terminal's line is cleared.
    void Finish();

  private:
    std::ostream& err_;
    bool terminal_;
    std::size_t total_;
    Clock::time_point start_ = Clock::now();
    bool shown_ = false;
    std::string plain_;  // plain lines not yet written
};

}  // namespace rigbridge
