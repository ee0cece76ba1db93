/*
 * Turns the core's messages and paths into the single console line a picture run prints. OneLine
 * flattens line breaks, ShownPath gives the model path as the user would read it, and
 * ReasonAfterPath drops the parts that only repeat the path from a "\r"-split message and joins
 * the rest.
 */
#include "viewer/picture/ConsoleUi.h"

#include <filesystem>
#include <system_error>

namespace kestrel {

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

std::string ShownPath(const std::string& given) {
    namespace fs = std::filesystem;
    fs::path path = fs::path(given).lexically_normal();
    // After normalising, a leading ".." means the path climbs above the current folder, as
    // "../m.ogf" does; if fs::absolute fails, the relative normal form is kept.
    if (!path.empty() && *path.begin() == "..") {
        std::error_code ec;
        const fs::path absolute = fs::absolute(given, ec);
        if (!ec) path = absolute.lexically_normal();
    }
    return path.string();
}

std::string ReasonAfterPath(const std::string& message, const std::string& path) {
    std::string reason;
    std::size_t start = 0;
    // The bound is `<=` so that the text after the last '\r' is visited, even when the message is
    // empty; `start` then passes the size and the loop ends.
    while (start <= message.size()) {
        std::size_t end = message.find('\r', start);
        if (end == std::string::npos) end = message.size();
        std::string part = message.substr(start, end - start);
        start = end + 1;
        // "<path>: what" (a text of the picture run's own) keeps what follows the path.
        if (part.starts_with(path + ": ")) part.erase(0, path.size() + 2);
        if (part.empty() || part == path) continue;
        // A part ending in ":" is followed by a space, and any other by "; ". For example, "Cannot
        // open:\rP\rbad header\rtry again" with path "P" gives "Cannot open: bad header; try
        // again".
        if (!reason.empty()) reason += reason.ends_with(":") ? " " : "; ";
        reason += part;
    }
    return OneLine(reason);
}

}  // namespace kestrel
