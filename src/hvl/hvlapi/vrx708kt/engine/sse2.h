// sse2.h - whether the engine's scans and copies take sixteen bytes at a
// time with SSE2, decided once for every file that does: every x86-64 has
// it, and other targets take the portable loops.
#pragma once

#if defined(__SSE2__)
#define HVL_SSE2 1
#include <emmintrin.h>
#else
#define HVL_SSE2 0
#endif
