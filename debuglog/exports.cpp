// The library's C boundary: decodes the callers' length-prefixed strings and keeps every failure
// on this side (no exception crosses into a caller built with another run time).

#include <cstdint>
#include <cstring>
#include <string_view>

#include "debuglog/DebugLog.h"
#include "debuglog/debug.h"

namespace {

debuglog::DebugLog g_log;

std::string_view caller_string(const char* text) {
    if (text == nullptr) {
        return {};
    }
    std::uint32_t length = 0;
    std::memcpy(&length, text - 4, sizeof length);
    return {text, length};
}

}  // namespace

extern "C" {

DEBUG_EXPORT void DEBUG_CALL debug_init(const char* name) {
    try {
        g_log.init(caller_string(name));
    } catch (...) {
        g_log.fail("out of memory");
    }
}

DEBUG_EXPORT void DEBUG_CALL todebug(const char* message, const char* tag) {
    try {
        g_log.append(caller_string(message), caller_string(tag));
    } catch (...) {
        g_log.fail("out of memory");
    }
}

DEBUG_EXPORT const char* DEBUG_CALL debug_last_error(void) {
    try {
        return g_log.last_error_for_this_thread();
    } catch (...) {
        // No copy could be made; a literal is valid for as long as the library is loaded.
        return "out of memory";
    }
}

}  // extern "C"
