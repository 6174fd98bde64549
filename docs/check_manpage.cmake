# Checks that the manual page's source names every subcommand that
# `hvldb --help` lists and every long option that `hvldb --help` and
# `hvldb SUBCOMMAND --help` print, so that the page cannot fall behind the
# tool. Usage: cmake -DHVLDB=<hvldb> -DPAGE=<hvldb.1.scd.in> -P check_manpage.cmake

cmake_minimum_required(VERSION 3.25)
file(READ ${PAGE} page)

# The long options of one help text: the names at the start of its option
# lines ("  -s,--setting INDEX=VALUE  ...", "  --json  ...").
function(long_options help out)
    set(found "")
    string(REGEX MATCHALL "\n  (-[A-Za-z0-9],)?--[a-z][a-z0-9-]*(,--[a-z][a-z0-9-]*)*" lines "${help}")
    foreach(line IN LISTS lines)
        string(REGEX MATCHALL "--[a-z][a-z0-9-]*" names "${line}")
        list(APPEND found ${names})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(help_of out)
    execute_process(COMMAND ${HVLDB} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "hvldb ${ARGN} --help failed (${code})")
    endif()
    set(${out} "${help}" PARENT_SCOPE)
endfunction()

help_of(top)
# The subcommands: the first word of each line of the "Subcommands:" block.
string(REGEX MATCH "Subcommands:\n(  [^\n]*\n)+" block "${top}")
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" subcommands "\n${block}")
list(TRANSFORM subcommands REPLACE "^\n  " "")
list(LENGTH subcommands count)
if(count EQUAL 0)
    message(FATAL_ERROR "hvldb --help lists no subcommands:\n${top}")
endif()

set(missing "")
long_options("${top}" options)
foreach(option IN LISTS options)
    string(FIND "${page}" "*${option}*" at)
    if(at EQUAL -1)
        string(FIND "${page}" "${option}*" at)
    endif()
    if(at EQUAL -1)
        list(APPEND missing "global option ${option}")
    endif()
endforeach()

foreach(sub IN LISTS subcommands)
    # Each subcommand has a section of its own.
    string(FIND "${page}" "\n## ${sub}\n" at)
    if(at EQUAL -1)
        list(APPEND missing "subcommand ${sub}")
    endif()
    help_of(help ${sub})
    long_options("${help}" options)
    foreach(option IN LISTS options)
        # Documented as an option: set in bold, alone or after its short form.
        string(FIND "${page}" "${option}*" at)
        if(at EQUAL -1)
            list(APPEND missing "${sub} ${option}")
        endif()
    endforeach()
endforeach()

if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "the manual page (${PAGE}) does not document:\n  ${text}")
endif()
message(STATUS "manual page names ${count} subcommands and their options")
