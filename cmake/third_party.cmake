# What of others' work the shipped binaries contain, read from their links:
#   hvl_link_map(<target>)
# has the link of <target> write its linker map, <target>.map beside the
# target's CMake files, which scripts/third-party.sh reads (with the
# compiler's dependency files of the target's objects) to find every
# library, runtime piece and header-only library the binary contains.
# Included from the top-level CMakeLists.txt before the targets.

function(hvl_link_map target)
    # A project that builds this one inside its own ships its own notices.
    if(NOT PROJECT_IS_TOP_LEVEL)
        return()
    endif()
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    target_link_options(${target} PRIVATE "-Wl,--Map=${map}")
    set_property(TARGET ${target} PROPERTY HVL_LINK_MAP ${map})
    set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${map})
endfunction()
