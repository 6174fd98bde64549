# The build number: the fourth word of the Windows binaries' file version,
# which tells two builds of one release apart. Run at every build (target
# hvl_build_number) so that a new commit reaches the version resource
# without configuring again; the header is rewritten only when the number
# changes, so an unchanged number rebuilds nothing.
#
# Its source, first found wins:
#   1. HVL_BUILD_NUMBER in the build's environment (a CI system's build
#      counter), a whole number from 0 to 65535;
#   2. the number of commits of the source tree's checkout
#      (git rev-list --count HEAD), which grows with every commit;
#   3. 0, with a warning, where neither is at hand (a source tree without
#      its history, or a shallow clone, whose count says nothing).
# Input: -DSOURCE_DIR=<source tree> -DOUTPUT=<header> -DVERSION=<x.y.z>
if(DEFINED ENV{HVL_BUILD_NUMBER} AND NOT "$ENV{HVL_BUILD_NUMBER}" STREQUAL "")
    set(number "$ENV{HVL_BUILD_NUMBER}")
    set(origin "HVL_BUILD_NUMBER")
else()
    set(number "")
    find_program(git_program git)
    if(git_program)
        execute_process(COMMAND "${git_program}" -C "${SOURCE_DIR}" rev-parse --is-shallow-repository
            OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND shallow STREQUAL "false")
            execute_process(COMMAND "${git_program}" -C "${SOURCE_DIR}" rev-list --count HEAD
                OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
            if(NOT status EQUAL 0)
                set(number "")
            endif()
        endif()
    endif()
    set(origin "the commit count")
    if(number STREQUAL "")
        message(WARNING "build number 0: no HVL_BUILD_NUMBER in the environment and no full git history "
                        "of ${SOURCE_DIR} to count commits in")
        set(number 0)
    endif()
endif()
if(NOT number MATCHES "^[0-9]+$" OR number GREATER 65535)
    message(FATAL_ERROR "build number '${number}' (from ${origin}) is not a whole number from 0 to 65535, "
                        "the range of a version resource's fourth word")
endif()
# Without leading zeros: the resource compiler would read 010 as octal.
math(EXPR number "${number}")
set(text "// Written by cmake/build_number.cmake at build time.
#define HVL_BUILD_NUMBER ${number}
#define HVL_BUILD_FILE_VERSION \"${VERSION}.${number}\"
")
set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
