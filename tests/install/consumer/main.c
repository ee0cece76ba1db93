#include <stdio.h>
#include <string.h>

#include "debuglog/debug.h"

/* Writes a log through the installed library; the caller checks the file. */
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    char name[256], message[64], tag[32];
    debug_init(debug_string_make(name, sizeof name, argv[1], (uint32_t)strlen(argv[1])));
    todebug(debug_string_make(message, sizeof message, "from an installed caller", 24),
            debug_string_make(tag, sizeof tag, "good", 4));
    const char* error = debug_last_error();
    if (error[0] != '\0') {
        fprintf(stderr, "%s\n", error);
        return 1;
    }
    return 0;
}
