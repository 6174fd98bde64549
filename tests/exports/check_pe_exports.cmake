# Fails unless the DLL exports exactly the six entry points with ordinals 1
# to 6 in partition order, and imports nothing beyond the kernel, the
# spooler and the C runtime.
# Run as: cmake -DOBJDUMP=... -DLIBRARY=... -P check_pe_exports.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump -p failed on ${LIBRARY}")
endif()

function(fail found expected)
    message(FATAL_ERROR "${LIBRARY}: found ${found}, expected ${expected}")
endfunction()

# The name table lists each export as "[index] name", the index counting
# from the ordinal base.
if(NOT listing MATCHES "Ordinal Base ([0-9]+)")
    fail("no export table" "six exports")
endif()
set(base ${CMAKE_MATCH_1})
string(FIND "${listing}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
    fail("no export name table" "six exports")
endif()
string(SUBSTRING "${listing}" ${start} -1 names)
string(REGEX MATCH "^[^\n]*\n(\t\\[[^\n]*\n)*" names "${names}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_]*" entries "${names}")
set(exports)
foreach(entry IN LISTS entries)
    string(REGEX MATCH "\\[ *([0-9]+)\\] (.*)" _ "${entry}")
    math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
    list(APPEND exports "${CMAKE_MATCH_2}@${ordinal}")
endforeach()
list(SORT exports)
set(expected HVL_AccessDrvDataBase@2 HVL_AccessLMDataBase@3 HVL_AccessMntDataBase@4
             HVL_AccessPADataBase@5 HVL_AccessRootDataBase@1 HVL_AccessSMDataBase@6)
if(NOT exports STREQUAL expected)
    fail("exports [${exports}]" "exactly [${expected}]")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${listing}")
set(allowed kernel32.dll winspool.drv msvcrt.dll)
foreach(import IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST allowed)
        fail("an import of ${dll}" "imports only from [${allowed}]")
    endif()
endforeach()
