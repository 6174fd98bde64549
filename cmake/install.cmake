# Installation: the shared library with its SONAME, the public header, hvldb,
# a CMake package (find_package(hvl_vrx708kt) -> hvl_vrx708kt::hvl_vrx708kt)
# and a pkg-config file. Included from the top-level CMakeLists.txt after
# every target is defined.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(HVL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/hvl_vrx708kt)
set(HVL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/hvl_vrx708kt)

# The header sits in its own directory, so "hvlapi.h" cannot clash with
# another package's header of that name.
install(TARGETS hvl_vrx708kt
    EXPORT hvl_vrx708ktTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    # Windows: the DLL beside the programs, its import library with the others.
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    PUBLIC_HEADER DESTINATION ${HVL_INSTALL_INCLUDEDIR} COMPONENT development
    INCLUDES DESTINATION ${HVL_INSTALL_INCLUDEDIR})

if(TARGET hvldb)
    install(TARGETS hvldb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
endif()

install(EXPORT hvl_vrx708ktTargets
    NAMESPACE hvl_vrx708kt::
    DESTINATION ${HVL_INSTALL_CMAKEDIR}
    COMPONENT development)

configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/hvl_vrx708ktConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/hvl_vrx708ktConfig.cmake
    INSTALL_DESTINATION ${HVL_INSTALL_CMAKEDIR})
write_basic_package_version_file(
    ${CMAKE_CURRENT_BINARY_DIR}/hvl_vrx708ktConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/hvl_vrx708ktConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/hvl_vrx708ktConfigVersion.cmake
    DESTINATION ${HVL_INSTALL_CMAKEDIR}
    COMPONENT development)

# The pkg-config file. Installed into /usr (the Debian packages) it names
# plain /usr paths, as every other package's file there does. Anywhere else
# it finds its prefix relative to its own directory, so an installed tree can
# be moved (or installed with --prefix) and still work. The choice is made
# when installing, as only then is the prefix known.
file(RELATIVE_PATH HVL_PC_TO_PREFIX
    /hvl-prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /hvl-prefix)
string(REGEX REPLACE "/$" "" HVL_PC_TO_PREFIX "${HVL_PC_TO_PREFIX}")
set(HVL_PC_PREFIX "\${pcfiledir}/${HVL_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/hvl_vrx708kt.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig-relocatable/hvl_vrx708kt.pc @ONLY)
set(HVL_PC_PREFIX /usr)
configure_file(${CMAKE_CURRENT_LIST_DIR}/hvl_vrx708kt.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig-usr/hvl_vrx708kt.pc @ONLY)
install(CODE "
    set(hvl_pc_form relocatable)
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(hvl_pc_form usr)
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\" TYPE FILE
         FILES \"${CMAKE_CURRENT_BINARY_DIR}/pkgconfig-\${hvl_pc_form}/hvl_vrx708kt.pc\")"
    COMPONENT development)
