#include "viewer/core/CommandLine.h"

namespace kestrel {

std::string JoinCommandLine(const std::vector<std::string>& parameters) {
    std::string joined;
    for (const std::string& p : parameters) {
        joined += ' ';
        joined += p;
    }
    return joined.empty() ? joined : joined.substr(1);
}

}  // namespace kestrel
