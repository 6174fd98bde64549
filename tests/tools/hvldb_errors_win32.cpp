// hvldb_errors_win32.cpp - the error table's rows that only Windows has:
// the loader's reason and its error number.
#include "hvldb_errors.h"

namespace hvl::test {

std::vector<ErrorCase> PlatformErrorCases() {
    return {
        ErrorCase{"LibraryNotThereSaysWhy", {"query", "root", "2", "--library", "no-such-dir/nothing.dll"}, 3, "err",
                  "cannot load the library no-such-dir/nothing.dll: "},
        ErrorCase{"LibraryNotThereGivesTheErrorNumber", {"query", "root", "2", "--library", "no-such-dir/nothing.dll"},
                  3, "err", " (error 126)\n"},
        // The system's own words, with its error number (3: the path is not found).
        ErrorCase{"PinsUnreadableFileSaysWhy", {"pins", "--check", "no-such-dir/answers.pin"}, 3, "err",
                  "(error 3)"},
    };
}

}  // namespace hvl::test
