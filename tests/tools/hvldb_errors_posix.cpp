// hvldb_errors_posix.cpp - the error table's rows that only POSIX systems
// can have: printer names the store can never hold (on Windows the spooler
// judges names), pin files and report directories named by POSIX paths, and
// the loader's own reason.
#include "hvldb_errors.h"

namespace hvl::test {

std::vector<ErrorCase> PlatformErrorCases() {
    return {
        ErrorCase{"PinsUnreadableFileSaysWhy", {"pins", "--check", "no-such-dir/answers.pin"}, 3, "err",
                  "cannot read the pin file no-such-dir/answers.pin: No such file or directory"},
        ErrorCase{"PrinterOutsideTheStore", {"query", "root", "2", "--printer", "../etc"}, 2, "err",
                  "hvldb query: the printer name '../etc' can name no printer of the store"},
        ErrorCase{"PrinterDotDot", {"query", "root", "2", "--printer", ".."}, 2, "err", "can name no printer"},
        ErrorCase{"PrinterTooLong", {"query", "root", "2", "--printer", std::string(251, 'p')}, 2, "err",
                  "longer than the 250 bytes"},
        // The name is echoed escaped; C1 controls byte by byte.
        ErrorCase{"PrinterWarningEscaped", {"query", "root", "2", "--printer", "a\x1B[2Jb"}, 0, "err",
                  "hvldb query: warning: no printer 'a\\x1B[2Jb' can be read"},
        ErrorCase{"PrinterRefusalEscaped", {"query", "root", "2", "--printer", "a\x1B/b"}, 2, "err",
                  "the printer name 'a\\x1B/b' can name no printer"},
        ErrorCase{"PrinterC1Escaped", {"query", "root", "2", "--printer", "a\xC2\x9B" "2J"}, 0, "err",
                  "no printer 'a\\xC2\\x9B2J' can be read"},
        // A file that is not a pin file is a wrong argument, not a changed
        // answer: exit 2, with the line that is wrong.
        ErrorCase{"PinsMalformedFile", {"pins", "--check", HVLDB_PATH}, 2, "err",
                  " is not a pin file: line 1: expected 'partition item count digest'"},
        // A report that cannot be written is an environment problem, named
        // with its path and the system's reason, in every build.
        ErrorCase{"ReportIntoAFile", {"report", "/dev/null"}, 3, "err",
                  "hvldb report: cannot make the directory '/dev/null': Not a directory"},
        ErrorCase{"ReportWhereNothingCanBeMade", {"report", "/proc/nope"}, 3, "err",
                  "hvldb report: cannot make the directory '/proc/nope': No such file or directory"},
        ErrorCase{"LibraryNotThereSaysWhy", {"query", "root", "2", "--library", "no-such-dir/libnothing.so"}, 3, "err",
                  "No such file or directory"},
    };
}

}  // namespace hvl::test
