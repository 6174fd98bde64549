// printable_text.h - text from outside hvldb (the command line, the
// environment, the printer-data store, a loaded library's answers) made safe
// to show on a terminal: nothing it holds can move the cursor, clear the
// screen or change the terminal's state.
#pragma once

#include <string>
#include <string_view>

namespace hvldb {

// text with each control character (C0, DEL, and C1 where the text is
// UTF-8) and each byte that is not part of well-formed UTF-8 written as
// \xHH per byte. A backslash stays as it is, so that a Windows path reads
// as the user typed it.
std::string PrintableText(std::string_view text);

// PrintableText in double quotes, with a quote written as \", a backslash
// as \\ (so that the text "\x1B" cannot pass for an escaped ESC) and a
// newline as \n.
std::string QuoteText(std::string_view text);

}  // namespace hvldb
