#pragma once

#include <string>
#include <vector>

namespace kestrel {

// The model path named on the command line: the parameters (without the program's own name)
// joined by single spaces, so a path with spaces given without quotes is rebuilt. Empty when
// there are none.
std::string JoinCommandLine(const std::vector<std::string>& parameters);

// The joined command-line path made absolute (from the current folder) and normalised ("." and
// ".." steps and doubled separators removed), so that it names its folder as the open dialog
// would. Empty when there are no parameters.
std::string CommandLineModelPath(const std::vector<std::string>& parameters);

}  // namespace kestrel
