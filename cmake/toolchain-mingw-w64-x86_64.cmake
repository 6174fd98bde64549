# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# which std::mutex and std::thread need), running the tests under Wine.
#
#   cmake --preset windows          (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HVL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HVL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HVL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HVL_MINGW_TRIPLE}-windres)

# Target headers and libraries come only from the mingw-w64 tree; programs
# (Wine, the binutils) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HVL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler runtime (libgcc, libstdc++, winpthread) is linked in, so the
# DLL and the test programs run with no mingw DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine, in a prefix of the build tree's own; the build
# itself runs no target program (the image generator is built for the host,
# cmake/host_imagegen.cmake), so Wine is needed only by CTest.
# Debian keeps wine64 out of PATH, in /usr/lib/wine.
find_program(HVL_WINE64 NAMES wine64 PATHS /usr/lib/wine)
if(HVL_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh;${HVL_WINE64};${CMAKE_BINARY_DIR}/wineprefix")
else()
    message(WARNING "wine64 not found (Debian package wine64): the build works, the tests "
                    "cannot run")
endif()
