#pragma once

#include <string>
#include <string_view>

namespace debuglog {

// The library's whole state and behaviour, one copy per process. Failures are recorded, never
// thrown: last_error() is "" after a successful call and the reason after a failed one.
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

    const std::string& last_error() const noexcept { return last_error_; }

  private:
    bool write(const char* mode, const char* action, std::string_view bytes);

    std::string name_;
    bool initialized_ = false;
    std::string last_error_;
};

}  // namespace debuglog
