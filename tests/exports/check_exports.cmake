# Fails unless the shared library's dynamic symbol table defines exactly the
# six entry points. Run as: cmake -DNM=... -DLIBRARY=... -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected HVL_AccessDrvDataBase HVL_AccessLMDataBase HVL_AccessMntDataBase
             HVL_AccessPADataBase HVL_AccessRootDataBase HVL_AccessSMDataBase)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "exported symbols are [${names}], expected exactly [${expected}]")
endif()
