#pragma once

// The converter's command: rigbridge MODEL.ogf writes the model's SMD files into the folder "smd"
// below the current directory.

#include <ostream>
#include <span>
#include <string_view>

namespace rigbridge {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the model could not be read or an output not written
inline constexpr int kExitUsage = 2;   // no model named

// Runs one conversion with the arguments after the program name. Prints nothing on success but
// the usage text for --help; every failure is one line on `err`, naming the file and the reason.
int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace rigbridge
