// accepted_findings.cpp - parsing the accepted findings.
#include "accepted_findings.h"

namespace hvldb {
namespace {

// Strips spaces and tabs from both ends, and a carriage return from the end only, so a file with
// CRLF line ends parses like one with LF.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<AcceptedFindings> ParseAcceptedFindings(std::string_view text, std::string* error) {
    AcceptedFindings accepted;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // With no newline left, the whole rest is this line and is consumed, which ends the loop;
        // otherwise the line and its newline are dropped.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        // The last " | " splits the line, so a key may itself contain " | " but a reason may not:
        // "a | b | c" gives key "a | b" and reason "c".
        const std::size_t bar = line.rfind(" | ");
        const std::string_view key = bar == std::string_view::npos ? line : Trimmed(line.substr(0, bar));
        const std::string_view reason = bar == std::string_view::npos ? "" : Trimmed(line.substr(bar + 3));
        // A line with no " | " becomes a key with an empty reason and fails here, as does " | why"
        // with an empty key.
        if (key.empty() || reason.empty()) {
            *error = "line " + std::to_string(lineNumber) + ": want \"FINDING | REASON\", with a reason";
            return std::nullopt;
        }
        // emplace leaves an existing entry in place and reports false, so the first reason is
        // never overwritten; the parse fails instead.
        if (!accepted.emplace(std::string(key), std::string(reason)).second) {
            *error = "line " + std::to_string(lineNumber) + ": the finding is listed twice";
            return std::nullopt;
        }
    }
    return accepted;
}

}  // namespace hvldb
