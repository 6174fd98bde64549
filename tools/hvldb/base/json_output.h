// json_output.h - writing JSON documents the same way in every subcommand.
#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

namespace hvldb {

// Two-space indentation and a final newline; bytes that are not UTF-8 (a
// control-language line could hold any byte) are replaced, never fatal.
void WriteJson(std::ostream& out, const nlohmann::ordered_json& json);

}  // namespace hvldb
