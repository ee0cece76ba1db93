#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace debuglog {

// The library's whole state and behaviour, one copy per process, shared by every thread of the
// caller. Each public member holds one lock for the whole call, so a line is written whole and
// no call sees another's half-done change. Failures are recorded, never thrown: the last error is
// "" after a successful call and the reason after a failed one.
class DebugLog {
  public:
    // Starts the log afresh under `name` ("log.log" when empty). On failure the log is left
    // uninitialised, so the next append starts the default log.
    void init(std::string_view name);

    // Appends `message` as one line marked by `tag`, starting the default log first when no init
    // has succeeded.
    void append(std::string_view message, std::string_view tag);

    // Records a failure that happened outside init and append (out of memory at the boundary).
    void fail(const char* reason) noexcept;

    // The last error as the calling thread's own copy: it stays valid and unchanged until this
    // thread asks again, whatever other threads do meanwhile. Throws std::bad_alloc.
    const char* last_error_for_this_thread();

  private:
    void init_locked(std::string_view name);
    bool write(const char* mode, const char* action, std::string_view bytes);

    std::mutex mutex_;
    std::string name_;
    bool initialized_ = false;
    std::string last_error_;
    // A copy per thread that asked: a pointer handed out must outlive later calls of other
    // threads. Entries live as long as the library; thread identifiers are reused, so the table
    // stays as large as the most threads that ever asked at once.
    std::unordered_map<std::thread::id, std::string> error_copies_;
};

}  // namespace debuglog
