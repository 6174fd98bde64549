// fuzz_check.h - how a fuzz target reports a broken promise: the message on
// stderr, then abort, which libFuzzer takes as a crash and keeps the input of.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace hvl::fuzz {

// Prints the printf-style message and aborts.
#if defined(__GNUC__)
[[gnu::format(printf, 1, 2)]]
#endif
[[noreturn]] inline void Fail(const char* format, ...) {
    std::fputs("fuzz target: promise broken: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::abort();
}

// Fails with `what` unless condition holds.
inline void Check(bool condition, const char* what) {
    if (!condition) Fail("%s", what);
}

}  // namespace hvl::fuzz
