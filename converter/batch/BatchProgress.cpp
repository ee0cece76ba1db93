/*
 * Writes the progress of a folder run to a stream in one of two modes. On a terminal, Update
 * rewrites a single line in place, fitted to the width of standard error's terminal. Otherwise
 * ModelDone gathers plain lines in plain_, and Flush writes them out together. shown_ records
 * whether a progress line is on screen, so Note and Finish erase it before writing. ProgressLine
 * builds the counts, rate and time left, then fits the current path into whatever room remains.
 */
#include "converter/batch/BatchProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rigbridge {

namespace {

std::size_t TerminalWidth() {
    winsize size{};
    // Asks standard error's terminal for its size; when that fails (not a terminal) or reports
    // zero columns, 80 is used.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

std::string Seconds(double s) {
    // Rounded up, so 0.2 s left shows as "1 s". For example, 150 gives "2 min" and 7300 gives "2 h
    // 1 min".
    const auto whole = static_cast<long long>(std::ceil(s));
    if (whole < 120) return std::to_string(whole) + " s";
    if (whole < 7200) return std::to_string(whole / 60) + " min";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

}  // namespace

namespace {

std::string Counts(std::size_t done, std::size_t total, double seconds) {
    std::string text = std::to_string(done) + "/" + std::to_string(total) + " models";
    // The rate needs both elapsed time and at least one model done, or it would divide by zero.
    // For example, 312 done in 6.9 s gives 45.2 per second, and 1688 / 45.2 = 37.3 rounds up to 38
    // s left.
    if (seconds > 0 && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        char number[32];
        std::snprintf(number, sizeof number, "%.1f", rate);
        text += std::string(", ") + number + " per second, " +
                Seconds(static_cast<double>(total - done) / rate) + " left";
    }
    return text;
}

}  // namespace

std::string ProgressLine(std::size_t done, std::size_t total, double seconds,
                         std::string_view current, std::size_t width) {
    std::string text = Counts(done, total, seconds);
    // The counts say most and stay; a terminal too narrow for them keeps their start, "N/M".
    if (text.size() >= width) return text.substr(0, width);
    if (current.empty()) return text;
    // Positive, because text is shorter than width here.
    const std::size_t room = width - text.size();
    constexpr std::string_view kLead = ": ", kCut = "...";
    if (kLead.size() + current.size() <= room)
        return text + std::string(kLead) + std::string(current);
    // The end of a long path says more than its start.
    if (room >= kLead.size() + kCut.size() + 1) {
        // The "..." form needs room for at least one byte of the path; with less room only the
        // counts are shown. With room 20, keep = 20 - 2 - 3 = 15, the last 15 bytes of the path.
        const std::size_t keep = room - kLead.size() - kCut.size();
        text += std::string(kLead) + std::string(kCut) +
                std::string(current.substr(current.size() - keep));
    }
    return text;
}

BatchProgress::BatchProgress(std::ostream& err, bool terminal, std::size_t total)
    : err_(err), terminal_(terminal), total_(total) {}

void BatchProgress::Update(std::size_t done, std::string_view current) {
    if (!terminal_) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    // One column short of the width: a full line would wrap on some terminals.
    const std::size_t width = std::max<std::size_t>(TerminalWidth(), 20) - 1;
    // Carriage return plus erase-to-end-of-line, so a line shorter than the last one leaves
    // nothing of it behind.
    err_ << "\r\033[K" << ProgressLine(done, total_, seconds, current, width) << std::flush;
    shown_ = true;
}

void BatchProgress::Note(std::string_view line) {
    // Pending plain lines go out first, so the note follows them in order.
    Flush();
    if (terminal_ && shown_) err_ << "\r\033[K";
    err_ << line << '\n' << std::flush;
    shown_ = false;
}

void BatchProgress::ModelDone(std::size_t done, std::string_view model, std::string_view outcome) {
    // A terminal shows the in-place line instead; plain lines there would break it.
    if (terminal_) return;
    plain_ += "rigbridge: " + std::to_string(done) + '/' + std::to_string(total_) + ' ';
    plain_.append(model);
    plain_ += ": ";
    plain_.append(outcome);
    plain_ += '\n';
}

void BatchProgress::Flush() {
    if (plain_.empty()) return;
    err_.write(plain_.data(), static_cast<std::streamsize>(plain_.size())).flush();
    plain_.clear();
}

void BatchProgress::Finish() {
    Flush();
    if (terminal_ && shown_) err_ << "\r\033[K";
    shown_ = false;
    err_ << std::flush;
}

}  // namespace rigbridge
