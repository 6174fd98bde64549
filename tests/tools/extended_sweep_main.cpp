// extended_sweep_main.cpp - what the extended build's own hvldb prints for
// `sweep --jsonl`, as far as `hvldb diff` reads it: each request of the
// extended model's sweep (partition, item, settings, strings), one JSON
// object a line. It stands in for an hvldb built with that model.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "extended_model.h"
#include "partitions.h"
#include "sweep_items.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "sweep" || std::string(argv[2]) != "--jsonl") {
        std::fprintf(stderr, "usage: hvldb_extended_sweep sweep --jsonl\n");
        return 2;
    }
    const hvl::DatabaseImage* image = hvldb_test::ExtendedImage();
    if (image == nullptr) return 1;
    for (const hvldb::SweepItem& item : hvldb::SweepItems(*image)) {
        hvldb::ForEachSweepAssignment(*image, item, [&](hvldb::Assignment& assignment) {
            nlohmann::ordered_json line = {{"partition", item.partition->name}, {"item", hvldb::HexId(item.id)}};
            auto settings = nlohmann::ordered_json::object();
            for (const auto& [index, value] : assignment.settings) settings[std::to_string(index)] = value;
            auto strings = nlohmann::ordered_json::object();
            for (const auto& [index, value] : assignment.strings) strings[std::to_string(index)] = value;
            line["settings"] = settings;
            line["strings"] = strings;
            std::cout << line.dump() << '\n';
            return true;
        });
    }
    return std::cout ? 0 : 1;
}
