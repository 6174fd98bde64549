# What the mingw-w64 cross builds share (Debian's mingw-w64, posix thread
# model, which std::mutex and std::thread need), included by the toolchain
# file of each architecture after it has set:
#   HVL_MINGW_TRIPLE   the GNU triple (x86_64-w64-mingw32, i686-w64-mingw32)
#   HVL_WINE           the Wine loader that runs the triple's programs
#   HVL_WINE_ARCH      the prefix kind Wine creates for them (win64, win32)
set(CMAKE_SYSTEM_NAME Windows)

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
# Debian keeps its Wine loaders out of PATH, in /usr/lib/wine.
find_program(HVL_WINE_PROGRAM NAMES ${HVL_WINE} PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(HVL_WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh;${HVL_WINE_PROGRAM};${HVL_WINE_ARCH};${CMAKE_BINARY_DIR}/wineprefix")
else()
    message(WARNING "/usr/lib/wine/${HVL_WINE} not found (${HVL_WINE_PACKAGE}): the build works, "
                    "the tests cannot run")
endif()
