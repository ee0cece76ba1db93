#ifndef KESTREL_DEBUGLOG_TESTS_C_CALLER_H
#define KESTREL_DEBUGLOG_TESTS_C_CALLER_H

#include "debuglog/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Logs zero-terminated `message` (at most 64 bytes) and `tag` (at most 16) through `log`;
 * returns 0 without calling it when either does not fit. */
int c_caller_log(todebug_fn log, const char* message, const char* tag);

#ifdef __cplusplus
}
#endif

#endif
