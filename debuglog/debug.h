/*
 * debug: a small shared library that appends tagged lines to a plain text log.
 *
 * The library is meant to be loaded at run time (dlopen / LoadLibrary) by any program; this header
 * declares its three exports, function-pointer types for looking them up by name, and a helper
 * that builds the strings they take.
 *
 * Strings
 * -------
 * Every string argument is length-prefixed. The pointer passed points at the first character, or
 * is null for the empty string. In memory it is laid out as
 *
 *     [reference count: 32 bits][length: 32 bits, unsigned][characters ...][zero byte]
 *                                                           ^ the pointer passed
 *
 * The library takes the length from the four bytes before the first character (native byte order),
 * so a message may hold any bytes, zero bytes included. It never reads the reference count, and it
 * never frees or changes a caller's string. debug_string_make (C) and debuglog::LogString (C++)
 * build such strings.
 *
 * The log file
 * ------------
 * debug_init(name) creates the log file, or truncates it, and writes four header lines:
 *     "----debug log file----", "debug.dll ver.0.5", "*inited", and an empty line.
 * An empty name means "log.log". The library keeps its own copy of the name; a relative name is
 * resolved against the calling process's current directory each time the file is opened. Calling
 * debug_init again starts the log afresh, under the new name.
 *
 * todebug(message, tag) appends one line. When debug_init has not succeeded yet, it first runs
 * debug_init with the empty name. The tag is lower-cased (ASCII letters only) and chooses the mark:
 *     empty -> the message;       "dng"  -> "!" message;         "good" -> "*" message;
 *     "error" -> "!ERROR: " message;  "info" -> "*Inf: " message;  any other tag -> the message.
 * The message bytes are written unchanged. Every line ends with CR LF, and the file is opened and
 * closed for every line, so each line is on disk when the call returns. Appending never creates
 * the file: a log removed after debug_init is an error until the next debug_init.
 *
 * Errors
 * ------
 * No call throws, aborts or prints. When the log cannot be created, opened or written, the call
 * writes nothing more and records the reason; debug_last_error() returns that text, or "" when the
 * last debug_init or todebug call succeeded. A failed debug_init leaves the library uninitialised,
 * so the next todebug starts the default log "log.log".
 *
 * Threads
 * -------
 * Every export may be called from any thread at any time. The library holds one set of state
 * (the log's name, whether it is started, the last error) behind one lock: each call sees and
 * leaves it whole, and each line reaches the file whole, in a single write, so lines of several
 * threads follow one another and never mix. The lines of one thread keep their order. The last
 * error is the library's, not the thread's: it tells how the last call of any thread ended.
 *
 * Calling convention
 * ------------------
 * On 32-bit Windows the exports use __stdcall and are exported by name, debug_init with ordinal 1,
 * todebug with ordinal 2 and debug_last_error with ordinal 3. Elsewhere they use the platform's C
 * calling convention.
 */
#ifndef KESTREL_DEBUGLOG_DEBUG_H
#define KESTREL_DEBUGLOG_DEBUG_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(_WIN32) && !defined(_WIN64)
#define DEBUG_CALL __stdcall
#else
#define DEBUG_CALL
#endif

#if defined(_WIN32)
#define DEBUG_EXPORT /* the module-definition file exports the functions */
#elif defined(__GNUC__)
#define DEBUG_EXPORT __attribute__((visibility("default")))
#else
#define DEBUG_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Starts the log afresh under `name` (length-prefixed, null or empty for "log.log"). */
DEBUG_EXPORT void DEBUG_CALL debug_init(const char* name);

/* Appends `message` marked by `tag` (both length-prefixed, either may be null or empty). */
DEBUG_EXPORT void DEBUG_CALL todebug(const char* message, const char* tag);

/* The reason the last debug_init or todebug call (of any thread) failed, or "" when it
 * succeeded. A plain zero-terminated string owned by the library and copied for the calling
 * thread: it stays valid and unchanged until the same thread calls debug_last_error again, or
 * the library is unloaded, whatever other threads call meanwhile. */
DEBUG_EXPORT const char* DEBUG_CALL debug_last_error(void);

/* The exports' types, for callers that look them up by name. */
typedef void(DEBUG_CALL* debug_init_fn)(const char* name);
typedef void(DEBUG_CALL* todebug_fn)(const char* message, const char* tag);
typedef const char*(DEBUG_CALL* debug_last_error_fn)(void);

/* Bytes of storage that a length-prefixed string of `length` characters needs. */
#define DEBUG_STRING_STORAGE(length) ((size_t)(length) + 9u)

/* Lays out `length` bytes of `text` as a length-prefixed string in `storage` and returns the
 * pointer to pass to the library. The storage needs no alignment and must stay alive and unchanged
 * while the library is called with the result. The reference count is set to -1; the library
 * ignores it. Returns null when `storage_size` is below DEBUG_STRING_STORAGE(length) or when
 * `text` is null and `length` is not 0. */
static inline const char* debug_string_make(void* storage, size_t storage_size, const char* text,
                                            uint32_t length) {
    const int32_t reference_count = -1;
    unsigned char* bytes = (unsigned char*)storage;
    /* Compared this way round so that no size can wrap where size_t is 32 bits wide. */
    if (storage == NULL || storage_size < 9u || storage_size - 9u < length ||
        (text == NULL && length != 0)) {
        return NULL;
    }
    memcpy(bytes, &reference_count, 4);
    memcpy(bytes + 4, &length, 4);
    if (length != 0) {
        memcpy(bytes + 8, text, length);
    }
    bytes[8 + (size_t)length] = 0;
    return (const char*)(bytes + 8);
}

#ifdef __cplusplus
} /* extern "C" */

#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace debuglog {

/* Owns one length-prefixed string built from any bytes; get() is what the library takes. */
class LogString {
  public:
    explicit LogString(std::string_view text) : storage_(storage_for(text.size())) {
        debug_string_make(storage_.data(), storage_.size(), text.data(),
                          static_cast<uint32_t>(text.size()));
    }

    const char* get() const noexcept { return storage_.data() + 8; }

  private:
    static std::size_t storage_for(std::size_t length) {
        // The bound keeps the storage size within 32 bits as well.
        if (length > std::numeric_limits<uint32_t>::max() - 9u) {
            throw std::length_error("a log string is too long");
        }
        return DEBUG_STRING_STORAGE(length);
    }

    std::vector<char> storage_;
};

}  // namespace debuglog
#endif /* __cplusplus */

#endif /* KESTREL_DEBUGLOG_DEBUG_H */
