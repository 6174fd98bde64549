// sweep_answers.h - what a sweep asks and what it gets: the public items,
// each item's argument combinations, its answers, and the one line of text
// that `hvldb sweep` prints per answer. The sweep and the answer pins both
// take their answers from here, so a pin always digests the printed lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entry_points.h"
#include "image/database_image.h"
#include "partitions.h"
#include "query_runner.h"
#include "request_args.h"
#include "sweep_domain.h"
#include "sweep_walk.h"
#include "value_decoder.h"

namespace hvldb {

struct SweepItem {
    uint16_t id;
    const PartitionInfo* partition;
    std::vector<WalkStart> starts;
};

// One answer of a sweep: the arguments asked and what the library said.
struct SweptAnswer {
    Assignment assignment;
    Answer answer;
    DecodedValue value;
    std::string summary;  // the value on one line; empty unless RESULT_OK
};

// The public items in ascending id order: every indexed id of a partition,
// and the Drv ids that side tables answer (bundles, static choice lists, the
// layout block).
std::vector<SweepItem> SweepItems(const hvl::DatabaseImage& image);

// The item asked under each argument combination its trees tell apart, in
// the sweep's order.
std::vector<SweptAnswer> SweepAnswers(const hvl::DatabaseImage& image, const SweepItem& item);

// The argument combinations of item in the sweep's order: image tells which
// values its trees test.
std::vector<Assignment> SweepAssignments(const hvl::DatabaseImage& image, const SweepItem& item);

// The same combinations handed to visit one at a time, in the same order,
// without all of them held at once; visit returns false to stop.
void ForEachSweepAssignment(const hvl::DatabaseImage& image, const SweepItem& item,
                            const std::function<bool(Assignment&)>& visit);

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
