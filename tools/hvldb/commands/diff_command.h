// diff_command.h - `hvldb diff OLD NEW`: two builds of the library asked the
// same questions, and every answer that differs.
#pragma once

#include <ostream>
#include <string>

#include "query_runner.h"

namespace hvldb {

struct DiffOptions {
    std::string oldLibrary;
    std::string newLibrary;
    std::string oldHvldb;  // the hvldb built with each library; found beside it when empty
    std::string newHvldb;
    bool json = false;
    bool classify = false;  // one line: the class of the change and its counts
};

// What a change of answers asks of the version, in rising order: nothing,
// answers where there were none (minor), other values (minor), another
// kind or layout, or a call that now fails (major).
enum class ChangeClass : uint8_t { None, Additive, Content, Interface };

// The class of one request's change from before to after.
ChangeClass ClassifyChange(const Answer& before, const Answer& after);

// "none", "additive", "content", "interface".
const char* ChangeClassName(ChangeClass change);

// Asks both libraries the union of the requests of this hvldb's model and of
// each build's own (from the hvldb built with it). Exit 0 when every answer
// is the same, 1 when any differs (each printed per item, old beside new, or
// with classify the class line alone), 3 when a library cannot be loaded or
// a build's model cannot be learnt (what was not asked said on err).
int RunDiffCommand(const DiffOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
