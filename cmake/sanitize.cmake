# The instrumentation of a whole build, chosen by HVL_SANITIZE: a comma-
# separated list of
#   address, undefined, thread  the compiler's sanitizers (a failure stops the
#                               program: nothing is recovered from);
#   fuzzer                      coverage feedback for libFuzzer in every
#                               object (the fuzz targets link the fuzzer's
#                               own main with HVL_FUZZ);
#   coverage                    gcov's line and branch counters, inlining off
#                               so that each line counts where it is written.
# Every target of the build gets the same flags, compiling and linking, so
# that a program links the runtime its libraries were built for. Included
# from the top-level CMakeLists.txt before any target is defined.
set(HVL_SANITIZE "" CACHE STRING
    "Instrument every target: a comma-separated list of address, undefined, thread, fuzzer, coverage")

string(REPLACE "," ";" hvl_sanitize_kinds "${HVL_SANITIZE}")
set(hvl_sanitizers "")
foreach(kind IN LISTS hvl_sanitize_kinds)
    if(kind MATCHES "^(address|undefined|thread)$")
        list(APPEND hvl_sanitizers ${kind})
    elseif(kind STREQUAL "fuzzer")
        add_compile_options(-fsanitize=fuzzer-no-link)
    elseif(kind STREQUAL "coverage")
        add_compile_options(--coverage -fprofile-update=atomic -fno-inline)
        add_link_options(--coverage)
    else()
        message(FATAL_ERROR "HVL_SANITIZE: unknown kind '${kind}' (expected address, undefined, thread, fuzzer, coverage)")
    endif()
endforeach()
if(hvl_sanitizers)
    list(JOIN hvl_sanitizers "," hvl_sanitizer_list)
    add_compile_options(-fsanitize=${hvl_sanitizer_list})
    add_link_options(-fsanitize=${hvl_sanitizer_list})
    if(NOT hvl_sanitizers STREQUAL "thread")
        add_compile_options(-fno-sanitize-recover=all -fno-omit-frame-pointer)
    endif()
    if(CMAKE_C_COMPILER_ID MATCHES "Clang")
        # Clang links the C++ part of a sanitizer's runtime (the type checks
        # of the undefined-behaviour one) only into programs it links as
        # C++. A C program over the library, which is C++ and checked as
        # such, needs it too, and with it the C++ library it calls.
        add_link_options("$<$<LINK_LANGUAGE:C>:-fsanitize-link-c++-runtime;-lstdc++>")
    endif()
endif()
# For what a sanitized or counted build leaves out (tests that would take
# minutes there).
if(HVL_SANITIZE STREQUAL "")
    set(HVL_INSTRUMENTED OFF)
else()
    set(HVL_INSTRUMENTED ON)
endif()
