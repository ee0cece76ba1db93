#pragma once

// Runs the converter as a child process while the application keeps handling its events.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// What the user sees while the converter runs. The main window shows a cancellable progress
// dialog; tests replace it. Neither call waits for the user.
class ExportProgress {
  public:
    virtual ~ExportProgress() = default;
    // The converter has started on the model `modelName`. Calling `cancel` stops it; it may be
    // called any number of times until Hide.
    virtual void Show(std::string_view modelName, std::function<void()> cancel) = 0;
    // The converter has ended or was stopped.
    virtual void Hide() = 0;
    // `done` of `total` models are done, `current` the last (a folder export); a single model's
    // export says nothing between Show and Hide.
    virtual void Advance(std::size_t done, std::size_t total, std::string_view current) {
        static_cast<void>(done), static_cast<void>(total), static_cast<void>(current);
    }
};

struct ConverterRunOptions {
    // Called with each line the converter writes on standard error, as it comes (without the
    // line break); the lines are also in the result's standardError.
    std::function<void(std::string_view line)> errorLine;
    // Cancel asks the converter to stop (SIGTERM) and waits for it to put away what it was writing;
    // otherwise, or when it has not ended after kGentleStopMs, it is killed.
    bool stopGently = false;
};

inline constexpr int kGentleStopMs = 10000;

struct ConverterResult {
    bool started = false;
    std::string startError;  // why it could not be started
    bool cancelled = false;  // stopped on the user's request (or because the application quit)
    bool crashed = false;    // ended by a signal or an exception rather than by exiting
    int exitCode = 0;
    std::string standardError;  // everything it wrote there

    bool Succeeded() const { return started && !cancelled && !crashed && exitCode == 0; }
};

// Starts `program` with `arguments` in `workingFolder` (standard input and output are empty) and
// returns once it has ended. Meanwhile the calling thread runs a local event loop, so windows
// stay live; `progress` is shown for the whole run and can stop the program.
ConverterResult RunConverter(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingFolder, std::string_view modelName,
                             ExportProgress& progress, const ConverterRunOptions& options = {});

}  // namespace kestrel
