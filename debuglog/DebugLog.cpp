#include "debuglog/DebugLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ogf/AsciiCase.h"

namespace debuglog {
namespace {

constexpr std::string_view kHeader =
    "----debug log file----\r\n"
    "debug.dll ver.0.5\r\n"
    "*inited\r\n"
    "\r\n";

constexpr std::string_view kDefaultName = "log.log";

// The mark a line starts with, by lower-cased tag. A tag not listed writes the message unmarked,
// so no message is lost.
std::string_view mark_for(std::string_view tag) {
    struct Entry {
        std::string_view tag;
        std::string_view mark;
    };
    static constexpr Entry kMarks[] = {
        {"dng", "!"}, {"good", "*"}, {"error", "!ERROR: "}, {"info", "*Inf: "}};
    for (const Entry& entry : kMarks) {
        if (entry.tag == tag) {
            return entry.mark;
        }
    }
    return {};
}

}  // namespace

void DebugLog::init(std::string_view name) {
    const std::lock_guard lock(mutex_);
    init_locked(name);
}

void DebugLog::init_locked(std::string_view name) {
    initialized_ = false;
    name_ = name.empty() ? kDefaultName : name;
    if (name_.find('\0') != std::string::npos) {
        // The file system would silently cut the name at the zero byte.
        last_error_ = "cannot create the log file: the name contains a zero byte";
        return;
    }
    if (write("wb", "create", kHeader)) {
        initialized_ = true;
        last_error_.clear();
    }
}

void DebugLog::append(std::string_view message, std::string_view tag) {
    const std::lock_guard lock(mutex_);
    if (!initialized_) {
        init_locked({});
        if (!initialized_) {
            return;
        }
    }
    const std::string_view mark = mark_for(ogf::ToLowerAscii(tag));
    std::string line;
    line.reserve(mark.size() + message.size() + 2);
    line.append(mark).append(message).append("\r\n");
    // "r+b" rather than "ab": appending must not bring back a log that was removed.
    if (write("r+b", "open", line)) {
        last_error_.clear();
    }
}

void DebugLog::fail(const char* reason) noexcept {
    const std::lock_guard lock(mutex_);
    // Short reasons fit in the string's own buffer, so this does not allocate.
    last_error_ = reason;
}

const char* DebugLog::last_error_for_this_thread() {
    const std::lock_guard lock(mutex_);
    std::string& copy = error_copies_[std::this_thread::get_id()];
    copy = last_error_;
    return copy.c_str();
}

bool DebugLog::write(const char* mode, const char* action, std::string_view bytes) {
    errno = 0;
    std::FILE* file = std::fopen(name_.c_str(), mode);
    if (file == nullptr) {
        last_error_ = std::string("cannot ") + action + " the log file \"" + name_ +
                      "\": " + std::strerror(errno);
        return false;
    }
    // Unbuffered, the complete line reaches the file in one write rather than in buffer-sized
    // pieces.
    bool written = std::setvbuf(file, nullptr, _IONBF, 0) == 0 &&
                   std::fseek(file, 0, SEEK_END) == 0 &&
                   std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    // Closing flushes the buffer, so a full disk may show only here.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        last_error_ = "cannot write the log file \"" + name_ + "\": " + std::strerror(error);
    }
    return written;
}

}  // namespace debuglog
