#pragma once

// Whether the converter's hot loops may use SSE2, the 128-bit vector instructions every x86-64
// processor has (and 32-bit x86 builds that ask for them). KESTREL_SSE2 is 1 or 0; each use keeps
// a plain form for other processors that gives the same results.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define KESTREL_SSE2 1
#include <emmintrin.h>
#else
#define KESTREL_SSE2 0
#endif
