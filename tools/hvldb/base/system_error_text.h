// system_error_text.h - a Windows error number as words for hvldb's
// messages.
#pragma once

#include <cstdint>
#include <string>

namespace hvldb {

// The system's text for a Windows error number (from GetLastError or a
// spooler call's result) with the number after it, "The system cannot find
// the file specified (error 2)"; just "error 2" where the system has no
// text. UTF-8, on one line.
std::string SystemErrorText(uint32_t code);

}  // namespace hvldb
