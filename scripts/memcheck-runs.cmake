# memcheck-runs.cmake - the runs of scripts/valgrind.sh, read from CTest's
# own list of a build's tests, so that every test program the build makes is
# checked and none is named twice:
#   ctest --test-dir <build> --show-only=json-v1 > <tests.json>
#   cmake -DTESTS=<tests.json> -DBUILD=<build> -DOUTPUT=<runs> -P scripts/memcheck-runs.cmake
# Writes one line per run, its fields separated by the unit separator (0x1F):
#   gtest <unit> <working directory> <environment> <unused> <program>
#     a GoogleTest program, run once with all its tests;
#   test <unit> <working directory> <environment> <pass patterns> <program> <arguments>...
#     any other test, its command run as CTest runs it.
# <unit> is the program's or the test's name; lists within a field (the
# environment's NAME=VALUE entries, the output patterns that pass a test) are
# separated by the record separator (0x1E). Commands of programs outside the
# build tree (CMake's own scripts) run nothing of ours and are left out, as
# are disabled tests.
cmake_minimum_required(VERSION 3.25)

foreach(variable TESTS BUILD OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "memcheck-runs.cmake: -D${variable}=... is required")
    endif()
endforeach()
string(ASCII 31 unit)
string(ASCII 30 record)
file(REAL_PATH "${BUILD}" build)
file(READ "${TESTS}" json)

# The value of the property named `name` of one test, as a list joined by
# the record separator ("" when the test has no such property).
function(property_of test name out)
    set(value "")
    string(JSON count ERROR_VARIABLE missing LENGTH "${test}" properties)
    if(NOT missing)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON property GET "${test}" properties ${i})
            string(JSON property_name GET "${property}" name)
            if(property_name STREQUAL name)
                string(JSON type TYPE "${property}" value)
                if(type STREQUAL "ARRAY")
                    string(JSON items LENGTH "${property}" value)
                    math(EXPR last_item "${items} - 1")
                    foreach(j RANGE ${last_item})
                        string(JSON item GET "${property}" value ${j})
                        list(APPEND value "${item}")
                    endforeach()
                else()
                    string(JSON value GET "${property}" value)
                endif()
            endif()
        endforeach()
    endif()
    string(REPLACE ";" "${record}" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(runs "")
set(gtest_programs "")
string(JSON tests LENGTH "${json}" tests)
math(EXPR last "${tests} - 1")
foreach(i RANGE ${last})
    string(JSON test GET "${json}" tests ${i})
    string(JSON name GET "${test}" name)
    string(JSON arguments ERROR_VARIABLE no_command LENGTH "${test}" command)
    property_of("${test}" DISABLED disabled)
    if(no_command OR disabled)
        continue()
    endif()
    string(JSON program GET "${test}" command 0)
    cmake_path(IS_PREFIX build "${program}" NORMALIZE in_build)
    if(NOT in_build)
        continue()
    endif()
    property_of("${test}" WORKING_DIRECTORY directory)
    property_of("${test}" ENVIRONMENT environment)
    set(command "${program}")
    set(gtest FALSE)
    math(EXPR last_argument "${arguments} - 1")
    if(last_argument GREATER_EQUAL 1)
        foreach(j RANGE 1 ${last_argument})
            string(JSON argument GET "${test}" command ${j})
            if(argument MATCHES "^--gtest_filter=")
                set(gtest TRUE)
            endif()
            string(APPEND command "${unit}${argument}")
        endforeach()
    endif()
    if(gtest)
        # The discovered tests of one program: a single run covers them all.
        if(NOT program IN_LIST gtest_programs)
            list(APPEND gtest_programs "${program}")
            cmake_path(GET program FILENAME program_name)
            string(APPEND runs "gtest${unit}${program_name}${unit}${directory}${unit}${environment}${unit}${unit}${program}\n")
        endif()
    else()
        property_of("${test}" PASS_REGULAR_EXPRESSION pass)
        string(APPEND runs "test${unit}${name}${unit}${directory}${unit}${environment}${unit}${pass}${unit}${command}\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${runs}")
