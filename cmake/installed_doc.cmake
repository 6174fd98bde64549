# installed_doc.cmake - the packaged copy of a Markdown page.

# Copies the Markdown file source to destination as an installed system
# reads it: each passage between "<!-- source tree -->" and "<!-- /source
# tree -->" (building, testing, the repository's paths) is left out, and
# each "<!-- installed: TEXT -->" becomes TEXT, what an installed user runs
# in its place. In the source tree both are comments a reader never sees.
function(hvl_installed_doc source destination)
    file(READ ${source} text)
    set(shipped "")
    while(TRUE)
        string(FIND "${text}" "<!-- source tree -->" start)
        if(start EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${text}" 0 ${start} before)
        string(APPEND shipped "${before}")
        string(SUBSTRING "${text}" ${start} -1 text)
        string(FIND "${text}" "<!-- /source tree -->" end)
        if(end EQUAL -1)
            message(FATAL_ERROR "${source}: a source-tree passage is not closed")
        endif()
        math(EXPR end "${end} + 21")
        string(SUBSTRING "${text}" ${end} -1 text)
    endwhile()
    string(APPEND shipped "${text}")
    string(REGEX REPLACE "<!-- installed: ([^>]*) -->" "\\1" shipped "${shipped}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(WRITE ${destination} "${shipped}")
endfunction()
