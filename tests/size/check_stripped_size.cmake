# Fails when the shared library, stripped as it ships, is larger than LIMIT
# bytes; prints its size either way. Run as:
#   cmake -DSTRIP=... -DLIBRARY=... -DSTRIPPED=<scratch file> -DLIMIT=65536 -P check_stripped_size.cmake
execute_process(COMMAND ${STRIP} -o ${STRIPPED} ${LIBRARY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on ${LIBRARY}")
endif()
file(SIZE ${STRIPPED} size)
file(REMOVE ${STRIPPED})
get_filename_component(name ${LIBRARY} NAME)
message(STATUS "${name} stripped: ${size} bytes (limit ${LIMIT})")
if(size GREATER LIMIT)
    # On ELF the code fills whole pages of its own: a few bytes more of it
    # can add 4 KiB to the file.
    message(FATAL_ERROR "${name} is ${size} bytes stripped, over the limit of ${LIMIT} "
                        "(the code's pages grew: compile more of the library for size, "
                        "see src/hvl/hvlapi/vrx708kt/CMakeLists.txt)")
endif()
