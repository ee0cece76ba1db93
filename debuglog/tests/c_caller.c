/* A caller written in C: builds its strings with the header's C helper in stack buffers. */
#include "c_caller.h"

#include <string.h>

int c_caller_log(todebug_fn log, const char* message, const char* tag) {
    char message_storage[DEBUG_STRING_STORAGE(64)];
    char tag_storage[DEBUG_STRING_STORAGE(16)];
    const char* message_string = debug_string_make(message_storage, sizeof message_storage, message,
                                                   (uint32_t)strlen(message));
    const char* tag_string =
        debug_string_make(tag_storage, sizeof tag_storage, tag, (uint32_t)strlen(tag));
    if (message_string == NULL || tag_string == NULL) {
        return 0;
    }
    log(message_string, tag_string);
    return 1;
}
