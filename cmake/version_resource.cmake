# Version resources of the shipped Windows binaries, all from one template
# (version_resource.rc.in) and one build number (build_number.cmake):
#   hvl_add_version_resource(<target> TYPE DLL|APP DESCRIPTION <text>)
# gives <target> a resource naming the company, the product, the file and
# its description, the copyright and the version with the build number as
# its fourth word. Included from the top-level CMakeLists.txt on Windows.

set(HVL_BUILD_NUMBER_HEADER ${PROJECT_BINARY_DIR}/generated/build_number/hvl_build_number.h)
add_custom_target(hvl_build_number
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${HVL_BUILD_NUMBER_HEADER}
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/build_number.cmake
    BYPRODUCTS ${HVL_BUILD_NUMBER_HEADER}
    COMMENT "Taking the build number"
    VERBATIM)
# The build number for code that checks a resource (hvl_build_number.h).
add_library(hvl_build_number_header INTERFACE)
target_include_directories(hvl_build_number_header INTERFACE ${PROJECT_BINARY_DIR}/generated/build_number)
add_dependencies(hvl_build_number_header hvl_build_number)

set(HVL_RC_COMPANY "The hvl-vrx708kt developers")
set(HVL_RC_COPYRIGHT "Copyright 2026 The hvl-vrx708kt developers")
set(HVL_RC_PRODUCT "VRX-708KT printer driver")

function(hvl_add_version_resource target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TYPE;DESCRIPTION" "")
    set(HVL_RC_FILE_TYPE VFT_${arg_TYPE})
    set(HVL_RC_DESCRIPTION "${arg_DESCRIPTION}")
    set(HVL_RC_INTERNAL_NAME ${target})
    if(arg_TYPE STREQUAL "DLL")
        set(HVL_RC_FILE_NAME ${target}.dll)
    else()
        set(HVL_RC_FILE_NAME ${target}.exe)
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # The resource compiler reports no included files to the build: the
    # build number's header is named here.
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${HVL_BUILD_NUMBER_HEADER})
    add_dependencies(${target} hvl_build_number)
endfunction()
