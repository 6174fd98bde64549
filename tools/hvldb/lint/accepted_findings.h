// accepted_findings.h - the findings of the model that its maintainers have
// reviewed and keep, each with its reason.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hvldb {

// Finding key (FindingKey) -> the reason it is kept.
using AcceptedFindings = std::map<std::string, std::string>;

// Parses the accepted-findings text: one "KEY | REASON" a line, blank lines
// and lines starting with '#' ignored. Nothing, with *error naming the line,
// when a line has no reason or a key appears twice.
std::optional<AcceptedFindings> ParseAcceptedFindings(std::string_view text, std::string* error);

// The accepted findings of the built-in model, as the build read them.
std::string_view BuiltinAcceptedFindingsText();

}  // namespace hvldb
