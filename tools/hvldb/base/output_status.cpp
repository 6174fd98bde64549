// output_status.cpp - checking the output at the end of a run.
#include "output_status.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "result_names.h"

namespace hvldb {

int FinishOutput(std::ostream& out, std::ostream& err, int exitCode) {
    // errno still holds what the failed write said: stdio keeps no other
    // record of it, and nothing since has touched the output.
    out.flush();
    bool written = static_cast<bool>(out) && std::ferror(stdout) == 0;
    int error = written ? 0 : errno;
    // std::cout writes through stdout: its buffer and its close report too.
    if (written && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
        written = false;
        error = errno;
    }
    if (std::fclose(stdout) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) return exitCode;
    err << "hvldb: cannot write the output" << (error != 0 ? std::string(": ") + std::strerror(error) : "") << '\n';
    return kExitEnvironment;
}

}  // namespace hvldb
