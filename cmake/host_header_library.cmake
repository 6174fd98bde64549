# hvl_host_header_library(<target> <header> <directory>)
#
# Makes a header-only library installed on the build host usable by a cross
# build: the host's include directory must never be searched whole by the
# target compiler (its C library headers would shadow the target's), so the
# library's own directory is copied into the build tree and an imported
# target points there. <header> is a file inside <directory> that proves the
# library is installed.
function(hvl_host_header_library target header directory)
    string(MAKE_C_IDENTIFIER "HVL_HOST_${directory}_INCLUDE_DIR" cacheName)
    find_path(${cacheName} ${header} NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${cacheName})
        message(FATAL_ERROR "${target}: ${header} not found among the host's headers")
    endif()
    set(staging ${CMAKE_BINARY_DIR}/host-headers)
    file(COPY ${${cacheName}}/${directory} DESTINATION ${staging})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staging})
endfunction()
