# Debian packages of the install components, made by CPack's DEB generator:
#   libhvl-vrx708kt1     component runtime:     the shared library (named after its SONAME)
#   libhvl-vrx708kt-dev  component development: headers, .so link, CMake package, pkg-config file
#   hvldb                component tools:       the inspector and its manual page
# and a debug-symbols package (-dbgsym, .ddeb) for each package that holds a
# binary.
# Built from the `package` preset (prefix /usr): cmake --workflow --preset package
# Included from the top-level CMakeLists.txt after install.cmake.

set(HVL_DEBIAN_REVISION 1)
set(HVL_DEBIAN_VERSION ${PROJECT_VERSION}-${HVL_DEBIAN_REVISION})
set(HVL_DEBIAN_MAINTAINER "hvl-vrx708kt developers <hvl-vrx708kt@example.org>")
set(HVL_RUNTIME_PACKAGE libhvl-vrx708kt${PROJECT_VERSION_MAJOR})
set(HVL_DEV_PACKAGE libhvl-vrx708kt-dev)
set(HVL_TOOLS_PACKAGE hvldb)

# Each package's copyright file. hvldb's adds the header-only libraries
# compiled into it (debian/copyright-hvldb); the library contains nothing of
# others'. The notices test (tests/third_party) checks both against what
# the binaries' links read.
set(HVL_LIBRARY_COPYRIGHT ${CMAKE_CURRENT_LIST_DIR}/debian/copyright)
set(HVL_TOOLS_COPYRIGHT ${CMAKE_CURRENT_BINARY_DIR}/debian/hvldb.copyright)
file(READ ${HVL_LIBRARY_COPYRIGHT} HVL_COPYRIGHT)
file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/copyright-hvldb HVL_COPYRIGHT_HVLDB)
file(CONFIGURE OUTPUT ${HVL_TOOLS_COPYRIGHT} CONTENT "${HVL_COPYRIGHT}\n${HVL_COPYRIGHT_HVLDB}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${HVL_LIBRARY_COPYRIGHT} ${CMAKE_CURRENT_LIST_DIR}/debian/copyright-hvldb)

# Debian asks every package for its copyright file and changelog in
# /usr/share/doc/<package>, the upstream changelog beside it and the
# package's own documentation there too, each file larger than a few
# kilobytes compressed. A /usr install is the distribution's layout and gets
# them; an install into any other prefix is left as it is.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(HVL_DEBIAN_DOC_DIR ${CMAKE_CURRENT_BINARY_DIR}/debian)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
        ${HVL_DEBIAN_DOC_DIR}/changelog.Debian @ONLY)
    # Copied first, so that a change of the source configures (and
    # compresses) again.
    configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${HVL_DEBIAN_DOC_DIR}/changelog COPYONLY)
    include(${CMAKE_CURRENT_LIST_DIR}/installed_doc.cmake)
    hvl_installed_doc(${PROJECT_SOURCE_DIR}/README.md ${HVL_DEBIAN_DOC_DIR}/README.md)
    hvl_installed_doc(${PROJECT_SOURCE_DIR}/docs/hvldb.md ${HVL_DEBIAN_DOC_DIR}/hvldb.md)
    # gzip -n: no name or time stamp, so the packages build the same each time.
    execute_process(
        COMMAND gzip -9 -n -f -k changelog.Debian changelog README.md hvldb.md
        WORKING_DIRECTORY ${HVL_DEBIAN_DOC_DIR}
        COMMAND_ERROR_IS_FATAL ANY)
    foreach(component IN ITEMS runtime development tools)
        set(copyright ${HVL_LIBRARY_COPYRIGHT})
        if(component STREQUAL "runtime")
            set(package ${HVL_RUNTIME_PACKAGE})
        elseif(component STREQUAL "development")
            set(package ${HVL_DEV_PACKAGE})
        else()
            set(package ${HVL_TOOLS_PACKAGE})
            set(copyright ${HVL_TOOLS_COPYRIGHT})
        endif()
        install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            RENAME copyright COMPONENT ${component})
        install(FILES
            ${HVL_DEBIAN_DOC_DIR}/changelog.Debian.gz
            ${HVL_DEBIAN_DOC_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            COMPONENT ${component})
    endforeach()
    # The README is the callers' guide: with the headers it describes.
    install(FILES ${HVL_DEBIAN_DOC_DIR}/README.md.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${HVL_DEV_PACKAGE}
        COMPONENT development)
    # hvldb's reference and the schemas of the JSON outputs it describes.
    install(FILES ${HVL_DEBIAN_DOC_DIR}/hvldb.md.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${HVL_TOOLS_PACKAGE}
        COMPONENT tools)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/schemas
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${HVL_TOOLS_PACKAGE}
        COMPONENT tools)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hvl-vrx708kt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HVL_DEBIAN_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# Each package's description below begins with its own synopsis line. CPack
# would put the one project-wide summary before it unless the summary is left
# at CPack's default, which no package shows.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
# The binaries ship stripped; their debug information goes into a
# debug-symbols package each (<package>-dbgsym, named by build id below
# /usr/lib/debug/.build-id, where debuggers look for it). CPack splits and
# strips them only when the install left them unstripped.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_RUNTIME_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_TOOLS_DEBUGINFO_PACKAGE ON)
# What CPack's DEB generator leaves undone (cmake/debian/prepare_packages.cmake
# and finish_packages.cmake say what and why), with their settings.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/prepare_packages.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/finish_packages.cmake)
set(CPACK_HVL_RUNTIME_PACKAGE ${HVL_RUNTIME_PACKAGE})
set(CPACK_HVL_SYMBOLS_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/symbols)
set(CPACK_HVL_MULTIARCH_SAME ${HVL_RUNTIME_PACKAGE} ${HVL_DEV_PACKAGE} ${HVL_RUNTIME_PACKAGE}-dbgsym)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${HVL_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE hvl-vrx708kt)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HVL_DEBIAN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries each binary links (libc6, libstdc++6...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${HVL_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# A shlibs file and a symbols file, so that packages built against the
# library depend on this package (only the runtime package holds a shared
# object), and the ldconfig trigger that refreshes the linker's cache when
# the library comes or goes.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/triggers ${CMAKE_CURRENT_LIST_DIR}/debian/symbols)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "VRX-708KT model database library
The model database of the VRX-708KT raster inkjet printer driver: six
functions answer what the value of an item is for a printer under the
caller's settings, from a read-only database image compiled into the
library (paper sizes, setting choices, printer command sequences,
printer-data value names and numeric tables).")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${HVL_DEV_PACKAGE})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The .so link and the CMake package name this very build of the library.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${HVL_RUNTIME_PACKAGE} (= ${HVL_DEBIAN_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "VRX-708KT model database library - development files
The C header hvlapi.h with the version header, the link to the shared
library, the CMake package (find_package(hvl_vrx708kt)) and the pkg-config
file (hvl_vrx708kt) for programs that call the VRX-708KT model database
library.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${HVL_TOOLS_PACKAGE})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "inspector of the VRX-708KT model database
hvldb asks the VRX-708KT model database any question its callers ask and
shows the answer decoded, lists and explains the database's items, checks
the database image, sweeps every answer for review and pins them all. It
carries its own copy of the library.")

include(CPack)
