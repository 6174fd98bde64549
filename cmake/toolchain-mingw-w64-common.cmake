# What the mingw-w64 cross builds share, included by the toolchain file of
# each architecture after it has set:
#   HVL_MINGW_TRIPLE   the GNU triple (x86_64-w64-mingw32, i686-w64-mingw32)
#   HVL_ARCH_FLAGS     its code generation flags, if any
#   HVL_WINE           the Wine loader that runs the triple's programs
#   HVL_WINE_ARCH      the prefix kind Wine creates for them (win64, win32)
#
# The compiler is clang 14 with lld, over Debian's mingw-w64 headers and
# libraries and its GCC's C++ runtime (posix thread model, which std::mutex
# and std::thread need): it writes CodeView debug information into a PDB
# beside each program and DLL, which Windows debuggers and symbol servers
# read. -DHVL_MINGW_GCC=ON builds with mingw-w64's GCC instead (DWARF, no PDB).
set(CMAKE_SYSTEM_NAME Windows)
option(HVL_MINGW_GCC "Build with mingw-w64's GCC instead of clang 14 and lld" OFF)
set(CMAKE_RC_COMPILER ${HVL_MINGW_TRIPLE}-windres)

if(HVL_MINGW_GCC)
    set(CMAKE_C_COMPILER ${HVL_MINGW_TRIPLE}-gcc-posix)
    set(CMAKE_CXX_COMPILER ${HVL_MINGW_TRIPLE}-g++-posix)
    set(CMAKE_C_FLAGS_INIT "${HVL_ARCH_FLAGS}")
    set(CMAKE_CXX_FLAGS_INIT "${HVL_ARCH_FLAGS}")
    set(HVL_MINGW_LINK_FLAGS "")
else()
    set(CMAKE_C_COMPILER clang-14)
    set(CMAKE_CXX_COMPILER clang++-14)
    set(CMAKE_C_COMPILER_TARGET ${HVL_MINGW_TRIPLE})
    set(CMAKE_CXX_COMPILER_TARGET ${HVL_MINGW_TRIPLE})
    set(CMAKE_SYSROOT /usr/${HVL_MINGW_TRIPLE})
    # clang 14 looks for GCC's runtime in a folder named by a version number
    # and does not take Debian's 12-posix: its C++ headers, libraries and,
    # through -B, its crtbegin.o (without which, on x86, no C++ exception
    # finds its handler) are named here.
    set(gcc_dir /usr/lib/gcc/${HVL_MINGW_TRIPLE}/12-posix)
    set(CMAKE_C_FLAGS_INIT "${HVL_ARCH_FLAGS} -gcodeview")
    set(CMAKE_CXX_FLAGS_INIT "${HVL_ARCH_FLAGS} -gcodeview -nostdinc++ -isystem ${gcc_dir}/include/c++ \
-isystem ${gcc_dir}/include/c++/${HVL_MINGW_TRIPLE} -isystem ${gcc_dir}/include/c++/backward")
    # Each program and DLL gets its PDB beside it, named after it (--pdb=
    # with no name), and records the PDB's bare file name (%_PDB%), not this
    # machine's path. winpthread, which GCC's runtime calls, is named too, as
    # clang's driver leaves it out.
    set(HVL_MINGW_LINK_FLAGS "-fuse-ld=lld -B ${gcc_dir} -L ${gcc_dir} -Wl,--pdb= -Wl,-Xlink=-pdbaltpath:%_PDB% \
-lpthread")
    unset(gcc_dir)
endif()

# Target headers and libraries come only from the mingw-w64 tree; programs
# (Wine, the binutils) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HVL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler runtime (libgcc, libstdc++, winpthread) is linked in, so the
# DLL and the test programs run with no mingw DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${HVL_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static ${HVL_MINGW_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static ${HVL_MINGW_LINK_FLAGS}")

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
