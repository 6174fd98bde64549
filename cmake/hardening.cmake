# The hardening Debian asks of packaged binaries, for every target of the
# build (the library, hvldb and the build-time generator alike):
# - _FORTIFY_SOURCE=2: the C library's checked variants of copies and reads
#   whose destination size the compiler knows (needs optimisation, which
#   every build type but Debug has);
# - stack protector (strong) and stack clash protection;
# - control-flow protection (x86's shadow stack and indirect branch
#   tracking), where the compiler offers it;
# - read-only relocations bound at load time (relro, now): the global offset
#   table, which the library calls the C library through, is made read-only
#   before any code runs.
# Included from the top-level CMakeLists.txt when HVL_HARDENING is on.
include(CheckCCompilerFlag)
include(CheckCXXCompilerFlag)

if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_definitions(_FORTIFY_SOURCE=2)
endif()
foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HVL_HAS${flag}" have)
    check_c_compiler_flag(${flag} ${have}_C)
    check_cxx_compiler_flag(${flag} ${have}_CXX)
    if(${have}_C AND ${have}_CXX)
        add_compile_options(${flag})
    endif()
endforeach()
add_link_options(LINKER:-z,relro LINKER:-z,now)
