#pragma once

// What the commands print: every report is one line on standard error.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/DamagePolicy.h"

namespace rigbridge {

// `text` with every control character as '?': names read from a model end up in error messages,
// and a line break in one must not split the one line of the report.
std::string OneLine(std::string_view text);

// One line "warning: <text>" per warning.
void PrintWarnings(const std::vector<ogf::Warning>& warnings, std::ostream& err);

}  // namespace rigbridge
