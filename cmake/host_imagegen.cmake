# hvl_imagegen for a cross build: the generator is built for the build host
# by a nested build of this project (only its generator target) in
# <build>/host-imagegen, and imported here as the executable target
# hvl_imagegen that the library's image rule runs. The generated tables fix
# their byte order, so what the host writes is what the target reads.
#
# The host build uses the host's default compilers; CC and CXX in the
# environment of the first build choose others.
include(ExternalProject)

set(HVL_HOST_IMAGEGEN_DIR ${CMAKE_BINARY_DIR}/host-imagegen)
set(HVL_HOST_IMAGEGEN ${HVL_HOST_IMAGEGEN_DIR}/bin/hvl_imagegen)
if(CMAKE_HOST_WIN32)
    string(APPEND HVL_HOST_IMAGEGEN .exe)
endif()

if(CMAKE_GENERATOR MATCHES "Make")
    # A recursive make shares the job slots of the outer build.
    set(HVL_HOST_IMAGEGEN_BUILD $(MAKE) hvl_imagegen)
else()
    set(HVL_HOST_IMAGEGEN_BUILD ${CMAKE_COMMAND} --build ${HVL_HOST_IMAGEGEN_DIR} --target hvl_imagegen)
endif()

ExternalProject_Add(hvl_host_imagegen
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${HVL_HOST_IMAGEGEN_DIR}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${HVL_HOST_IMAGEGEN_DIR}/bin
        -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
        -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
        -DHVL_WERROR=${HVL_WERROR}
        -DHVL_BUILD_TESTS=OFF
        -DHVL_BUILD_TOOLS=OFF
        -DHVL_BUILD_BENCH=OFF
    BUILD_COMMAND ${HVL_HOST_IMAGEGEN_BUILD}
    # The nested build knows best whether the model changed.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${HVL_HOST_IMAGEGEN}
    INSTALL_COMMAND ""
    EXCLUDE_FROM_ALL ON)

add_executable(hvl_imagegen IMPORTED GLOBAL)
set_target_properties(hvl_imagegen PROPERTIES IMPORTED_LOCATION ${HVL_HOST_IMAGEGEN})
add_dependencies(hvl_imagegen hvl_host_imagegen)
