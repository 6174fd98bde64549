// sweep_answers.h - what a sweep gets: each public item's answers under its
// argument combinations, and the one line of text that `hvldb sweep` prints
// per answer. The sweep and the answer pins both take their answers from
// here, so a pin always digests the printed lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entry_points.h"
#include "image/database_image.h"
#include "query_runner.h"
#include "request_args.h"
#include "sweep_items.h"
#include "sweep_walk.h"
#include "value_decoder.h"

namespace hvldb {

// One answer of a sweep: the arguments asked and what the library said.
struct SweptAnswer {
    Assignment assignment;
    Answer answer;
    DecodedValue value;
    std::string summary;  // the value on one line; empty unless RESULT_OK
};

// The item asked under each argument combination its trees tell apart, in
// the sweep's order.
std::vector<SweptAnswer> SweepAnswers(const hvl::DatabaseImage& image, const SweepItem& item);

// The request a sweep sends for one combination.
RequestArgs SweepRequestArgs(const Assignment& assignment);

// The same answers asked through via and handed to visit one at a time, so
// that none is kept; visit returns false to stop the sweep of the item.
void ForEachSweptAnswer(const hvl::DatabaseImage& image, const SweepItem& item, const EntryPoints& via,
                        const std::function<bool(SweptAnswer&)>& visit);

// The arguments of a sweep line ("s5=1 s52=0", "-" for none).
std::string ArgumentsText(const Assignment& assignment);

// The line `hvldb sweep` prints for one answer, without its newline:
// partition, item, arguments, result, and for RESULT_OK size and value.
std::string SweepLine(const SweepItem& item, const SweptAnswer& swept);

}  // namespace hvldb
