# Run by CPack on the staged install trees (one per component, below
# CPACK_TEMPORARY_DIRECTORY) before it builds the packages and splits the
# debug information off:
# - drops the .comment section (the compiler's name and version) from every
#   ELF file, which nothing reads at run time;
# - holds the runtime package's symbols file to the library's exports:
#   dpkg-gensymbols -c4 fails on an export lost or added, so the file that
#   the package ships is always the library's.
# Settings come from cmake/packaging.cmake as CPACK_HVL_* variables.
find_program(HVL_OBJCOPY objcopy REQUIRED)
find_program(HVL_GENSYMBOLS dpkg-gensymbols REQUIRED)

file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${HVL_OBJCOPY} --remove-section=.comment "${file}"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()

execute_process(
    COMMAND ${HVL_GENSYMBOLS} -c4 -p${CPACK_HVL_RUNTIME_PACKAGE} -v${CPACK_PACKAGE_VERSION}
            -P${CPACK_TEMPORARY_DIRECTORY}/runtime -I${CPACK_HVL_SYMBOLS_FILE}
            -O${CPACK_TEMPORARY_DIRECTORY}/symbols.generated
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The library's exports differ from ${CPACK_HVL_SYMBOLS_FILE} (diff above): "
        "an export added or removed is an interface change (see CONTRIBUTING.md, The interface record)")
endif()
