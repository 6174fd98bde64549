# Cross-build of the DLL alone for Windows on ARM64, with clang 14 and lld.
# Nothing here runs it: the build is checked, never run.
#
#   cmake --preset windows-arm64    (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
#
# Debian has no mingw-w64 runtime for ARM64, and the library needs none: it
# is built with no C++ runtime (-fno-exceptions -fno-rtti, header-only parts
# of the standard library), links no start-up code (its own entry routine,
# platform/arm64/dll_entry.cpp) and imports its ten system functions through
# import libraries made from small .def files (platform/arm64/*.def). The
# headers are mingw-w64's, which serve every Windows target, with the C++
# headers of the x64 GCC (also a 64-bit LLP64 target).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(HVL_MINGW_TRIPLE aarch64-w64-mingw32)
set(HVL_WINDOWS_NO_RUNTIME ON)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${HVL_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${HVL_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER llvm-windres-14)
set(CMAKE_RC_FLAGS_INIT "--target=${HVL_MINGW_TRIPLE} -I /usr/x86_64-w64-mingw32/include")
set(CMAKE_SYSROOT /usr/x86_64-w64-mingw32)
set(gcc_dir /usr/lib/gcc/x86_64-w64-mingw32/12-posix)
set(CMAKE_C_FLAGS_INIT "-gcodeview")
set(CMAKE_CXX_FLAGS_INIT "-gcodeview -nostdinc++ -isystem ${gcc_dir}/include/c++ \
-isystem ${gcc_dir}/include/c++/x86_64-w64-mingw32")
unset(gcc_dir)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,--pdb= -Wl,-Xlink=-pdbaltpath:%_PDB%")
# No program can be linked without a runtime: the compiler checks compile
# only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Only the system libraries the library calls, from the import libraries of
# the build (src/hvl/hvlapi/vrx708kt/CMakeLists.txt).
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
