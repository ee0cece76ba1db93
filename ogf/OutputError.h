#pragma once

// The error of a file that cannot be created, written or put in place, for every program that
// writes files: the message names the file and the reason.

#include <stdexcept>
#include <string>
#include <string_view>

namespace ogf {

class OutputError : public std::runtime_error {
  public:
    // A whole message.
    explicit OutputError(const std::string& message)
        : std::runtime_error(message), reason_(message) {}
    // "<file>: <action>: <reason>", the reason (the system's words) also kept apart for a caller
    // that names the file in its own words.
    OutputError(const std::string& file, std::string_view action, const std::string& reason)
        : std::runtime_error(file + ": " + std::string(action) + ": " + reason), reason_(reason) {}

    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

}  // namespace ogf
