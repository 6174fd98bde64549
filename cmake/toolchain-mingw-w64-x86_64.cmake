# Cross-build for 64-bit Windows (x64) with Debian's mingw-w64, running the
# tests under 64-bit Wine.
#
#   cmake --preset windows          (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HVL_MINGW_TRIPLE x86_64-w64-mingw32)
set(HVL_WINE wine64)
set(HVL_WINE_PACKAGE "Debian package wine64")
set(HVL_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64-common.cmake)
