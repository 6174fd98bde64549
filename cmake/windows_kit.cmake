# The Windows developer kit: one ZIP, made by CPack's ZIP generator from the
# install components of a Windows build, unpacked as
#   hvl-vrx708kt-<version>-<win64|win32|arm64>/
#     bin/      hvl_vrx708kt.dll (signed when a certificate is given) and
#               hvldb.exe (not in the ARM64 kit), each with its PDB
#               (built with GCC: the DLL's debug information
#               hvl_vrx708kt.dll.debug, no PDB)
#     include/  hvl_vrx708kt/hvlapi.h, hvlapi_version.h
#     lib/      hvl_vrx708kt.def (the six exports, ordinals 1-6),
#               hvl_vrx708kt.lib (import library for Microsoft's linker),
#               libhvl_vrx708kt.dll.a (MinGW's), cmake/hvl_vrx708kt/
#     examples/app/  the consumer program the README's Windows commands build
#     docs/     hvldb.md, hvldb's reference
#     README.md, CHANGELOG.md, COPYRIGHT.txt, THIRD-PARTY-NOTICES.txt (the
#               notices of others' work the binaries contain, written when
#               packaging from the binaries' links: scripts/third-party.sh)
# Built from the `windows`, `windows-x86` and `windows-arm64` presets:
# cmake --workflow --preset windows (and so on), or cpack --preset
# windows-kit (windows-x86-kit, ...) after a build. Signing: cmake/kit_prepare.cmake.
# Included from the top-level CMakeLists.txt after install.cmake.

# The .def the DLL was linked from: hvlapi.def, or on x86 the same exports
# with their __stdcall names (src/hvl/hvlapi/vrx708kt/CMakeLists.txt).
get_target_property(HVL_KIT_DEF hvl_vrx708kt HVL_EXPORTS_DEF)
# Per architecture: the kit's name and the machine and options of its
# Microsoft-format import library (on x86 -k binds the decorated names the
# .def lists to the plain exports).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
    set(HVL_KIT_ARCHITECTURE win32)
    set(HVL_DLLTOOL_MACHINE -m i386 -k)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "ARM64")
    set(HVL_KIT_ARCHITECTURE arm64)
    set(HVL_DLLTOOL_MACHINE -m arm64)
else()
    set(HVL_KIT_ARCHITECTURE win64)
    set(HVL_DLLTOOL_MACHINE -m i386:x86-64)
endif()
install(FILES ${HVL_KIT_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME hvl_vrx708kt.def COMPONENT development)

# The import library in Microsoft's format, made from the same .def file as
# the DLL's exports, so both import libraries bind the same names and
# ordinals.
find_program(HVL_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool)
if(HVL_DLLTOOL)
    set(HVL_MSVC_IMPORT_LIBRARY ${PROJECT_BINARY_DIR}/kit/hvl_vrx708kt.lib)
    add_custom_command(
        OUTPUT ${HVL_MSVC_IMPORT_LIBRARY}
        COMMAND ${HVL_DLLTOOL} ${HVL_DLLTOOL_MACHINE} -d ${HVL_KIT_DEF} -l ${HVL_MSVC_IMPORT_LIBRARY}
        DEPENDS ${HVL_KIT_DEF}
        COMMENT "Writing the import library for Microsoft's linker, hvl_vrx708kt.lib"
        VERBATIM)
    add_custom_target(hvl_msvc_import_library ALL DEPENDS ${HVL_MSVC_IMPORT_LIBRARY})
    install(FILES ${HVL_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
else()
    message(WARNING "llvm-dlltool not found (Debian package llvm-14): the Windows kit will lack "
                    "hvl_vrx708kt.lib, the import library for Microsoft's linker")
endif()

# The PDBs that clang and lld write beside the DLL and hvldb.exe (the
# binaries name them by file name alone; a debugger finds them beside).
if(NOT HVL_MINGW_GCC)
    install(FILES $<TARGET_FILE_DIR:hvl_vrx708kt>/hvl_vrx708kt.pdb DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT runtime)
    if(TARGET hvldb)
        install(FILES $<TARGET_FILE_DIR:hvldb>/hvldb.pdb DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
    endif()
endif()
find_program(HVL_LLVM_OBJCOPY NAMES llvm-objcopy-14 llvm-objcopy)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT docs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION . RENAME COPYRIGHT.txt COMPONENT docs)
# The consumer program the README's Windows commands build, so that the kit
# alone is enough to follow them.
install(FILES ${PROJECT_SOURCE_DIR}/tests/windows_kit/app/CMakeLists.txt ${PROJECT_SOURCE_DIR}/tests/windows_kit/app/app.c
              ${PROJECT_SOURCE_DIR}/tests/windows_kit/app/kernel32.def
              ${PROJECT_SOURCE_DIR}/tests/windows_kit/app/kernel32-x86.def
        DESTINATION examples/app COMPONENT docs)
# hvldb's reference, which the README links to.
install(FILES ${PROJECT_SOURCE_DIR}/docs/hvldb.md DESTINATION docs COMPONENT docs)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME hvl-vrx708kt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME hvl-vrx708kt-${PROJECT_VERSION}-${HVL_KIT_ARCHITECTURE})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# One archive holding every component.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL runtime development tools docs)
# Stripping and signing are done in that order by the script below: a
# signature covers the bytes it was made over.
set(CPACK_STRIP_FILES OFF)

# The certificate (PKCS#12) and the file holding its password are paths,
# given in the environment or the cache when packaging; the password itself
# never passes through CMake, a command line or this repository.
set(HVL_SIGNING_CERTIFICATE "" CACHE FILEPATH "PKCS#12 certificate that signs the kit's DLL and hvldb.exe")
set(HVL_SIGNING_PASSWORD_FILE "" CACHE FILEPATH "File holding the password of HVL_SIGNING_CERTIFICATE")
find_program(HVL_OSSLSIGNCODE osslsigncode)
# The shipped binaries and their linker maps, for the notices.
get_target_property(map hvl_vrx708kt HVL_LINK_MAP)
set(HVL_KIT_LINK_MAPS "hvl_vrx708kt.dll=${map}")
if(TARGET hvldb)
    get_target_property(map hvldb HVL_LINK_MAP)
    list(APPEND HVL_KIT_LINK_MAPS "hvldb.exe=${map}")
endif()
unset(map)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kit_prepare.cmake.in ${PROJECT_BINARY_DIR}/kit/kit_prepare.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/kit/kit_prepare.cmake)

include(CPack)
