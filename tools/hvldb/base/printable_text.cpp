// printable_text.cpp - escaping outside text for a terminal.
#include "printable_text.h"

#include <cstdio>

#include "text/utf_codec.h"

namespace hvldb {
namespace {

void AppendByteEscape(unsigned char byte, std::string* out) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    *out += escaped;
}

// Appends text escaped as PrintableText does; in quoted text a quote and a
// backslash are escaped too, and a newline keeps its short form.
void AppendEscaped(std::string_view text, bool quoted, std::string* out) {
    while (!text.empty()) {
        const hvl::text::DecodedCodePoint decoded = hvl::text::DecodeUtf8(text);
        if (decoded.length == 0) {
            // Not UTF-8: the byte alone, and decoding resumes after it.
            AppendByteEscape(static_cast<unsigned char>(text.front()), out);
            text.remove_prefix(1);
            continue;
        }
        const char32_t c = decoded.codePoint;
        if (quoted && (c == U'\\' || c == U'"')) {
            *out += '\\';
            *out += static_cast<char>(c);
        } else if (quoted && c == U'\n') {
            *out += "\\n";
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            for (std::size_t i = 0; i < decoded.length; ++i) AppendByteEscape(static_cast<unsigned char>(text[i]), out);
        } else {
            out->append(text.substr(0, decoded.length));
        }
        text.remove_prefix(decoded.length);
    }
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    AppendEscaped(text, false, &printable);
    return printable;
}

std::string QuoteText(std::string_view text) {
    std::string quoted = "\"";
    quoted.reserve(text.size() + 2);
    AppendEscaped(text, true, &quoted);
    return quoted + "\"";
}

}  // namespace hvldb
