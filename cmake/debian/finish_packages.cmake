# Run by CPack on each package it has built (CPACK_PACKAGE_FILES), before it
# copies them out: finishes their control areas where CPack's DEB generator
# cannot, and builds each again with dpkg-deb.
# - Multi-Arch: same for the packages named in CPACK_HVL_MULTIARCH_SAME: the
#   library, its development files and the library's debug symbols live
#   below the architecture's own directories (or are the same bytes on every
#   architecture), so the packages of two architectures install side by side.
# - The runtime package's postinst and postrm, which CPack writes to call
#   ldconfig, are dropped: the package's ldconfig trigger does that work.
# - A debug-symbols package gets /usr/share/doc/<package>-dbgsym as a link to
#   the documentation of the package it belongs to (which it depends on), for
#   its copyright and changelogs.
# - md5sums is written anew from the files as they are (CPack's lists a
#   debug-symbols package's file by its path in the build tree).
find_program(HVL_DPKG_DEB dpkg-deb REQUIRED)

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(file_name "${package_file}" NAME)
    string(REGEX REPLACE "_.*" "" package "${file_name}")
    set(tree "${CPACK_TEMPORARY_DIRECTORY}/finish/${package}")
    file(REMOVE_RECURSE "${tree}")
    file(MAKE_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/finish")
    execute_process(COMMAND ${HVL_DPKG_DEB} --raw-extract "${package_file}" "${tree}"
        COMMAND_ERROR_IS_FATAL ANY)

    file(READ "${tree}/DEBIAN/control" control)
    if(package IN_LIST CPACK_HVL_MULTIARCH_SAME)
        string(REGEX REPLACE "(\nArchitecture: [^\n]*\n)" "\\1Multi-Arch: same\n" control "\n${control}")
        string(SUBSTRING "${control}" 1 -1 control)
    endif()
    file(WRITE "${tree}/DEBIAN/control" "${control}")

    if(package STREQUAL CPACK_HVL_RUNTIME_PACKAGE)
        file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    endif()
    if(package MATCHES "^(.*)-dbgsym$")
        file(MAKE_DIRECTORY "${tree}/usr/share/doc")
        file(CREATE_LINK "${CMAKE_MATCH_1}" "${tree}/usr/share/doc/${package}" SYMBOLIC)
    endif()

    file(GLOB_RECURSE contents LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
    list(SORT contents)
    set(md5sums "")
    foreach(path IN LISTS contents)
        if(path MATCHES "^DEBIAN/" OR IS_SYMLINK "${tree}/${path}")
            continue()
        endif()
        file(MD5 "${tree}/${path}" sum)
        string(APPEND md5sums "${sum}  ${path}\n")
    endforeach()
    file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
    file(CHMOD "${tree}/DEBIAN/md5sums" "${tree}/DEBIAN/control"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

    execute_process(COMMAND ${HVL_DPKG_DEB} --root-owner-group --build "${tree}" "${package_file}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
