// json_output.cpp - writing JSON documents.
#include "json_output.h"

namespace hvldb {

void WriteJson(std::ostream& out, const nlohmann::ordered_json& json) {
    out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace hvldb
