# Cross-build for 32-bit Windows (x86) with Debian's mingw-w64, running the
# tests under 32-bit Wine in a win32 prefix.
#
#   cmake --preset windows-x86      (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(HVL_MINGW_TRIPLE i686-w64-mingw32)
set(HVL_WINE wine)
set(HVL_WINE_PACKAGE "Debian package wine32:i386")
set(HVL_WINE_ARCH win32)
# SSE2, which every x86 Windows that runs a current driver has: the scans of
# the walk test several nodes at once with it, and i686 compilers assume none.
# Floating point in SSE2 registers too, rounded to double as on x64 and
# Linux, not in the x87's wider registers: the same figures on every build.
set(HVL_ARCH_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64-common.cmake)
