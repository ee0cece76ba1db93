#pragma once

#include <string>
#include <vector>

namespace kestrel {

// The model path named on the command line: the parameters (without the program's own name)
// joined by single spaces, so a path with spaces given without quotes is rebuilt. Empty when
// there are none.
std::string JoinCommandLine(const std::vector<std::string>& parameters);

}  // namespace kestrel
