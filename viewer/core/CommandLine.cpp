#include "viewer/core/CommandLine.h"

#include <filesystem>
#include <system_error>

namespace kestrel {

std::string JoinCommandLine(const std::vector<std::string>& parameters) {
    std::string joined;
    for (const std::string& p : parameters) {
        joined += ' ';
        joined += p;
    }
    return joined.empty() ? joined : joined.substr(1);
}

std::string CommandLineModelPath(const std::vector<std::string>& parameters) {
    const std::string joined = JoinCommandLine(parameters);
    if (joined.empty()) return joined;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(joined, ec);
    if (ec) path = joined;
    return path.lexically_normal().string();
}

}  // namespace kestrel
