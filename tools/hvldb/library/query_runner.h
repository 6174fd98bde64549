// query_runner.h - one question to the library through its public entry
// points, with the two-call size protocol a driver component uses.
#pragma once

#include <cstdint>
#include <vector>

#include "answer_shape.h"
#include "entry_points.h"
#include "hvlapi.h"
#include "partitions.h"

namespace hvldb {

struct Answer {
    int32_t result = RESULT_ERROR;  // of the second call, or of the first when it gave no size
    uint32_t size = 0;              // the size the library reported
    std::vector<uint8_t> bytes;     // the value, when result is RESULT_OK
    AnswerShape shape = AnswerShape::Unknown;
};

// Asks partition for id: first without a buffer to learn the size, then with
// a zeroed buffer of that size. A choice list reports its size only on the
// first call, a plain item on both; the size kept is the last one reported.
// The shape is read from the built-in image whichever library answers.
Answer RunQuery(const PartitionInfo& partition, uint16_t id, const RequestRecord& request,
                const EntryPoints& via = BuiltinEntryPoints());

// The shape of id's answer under request: fixed for the Drv choice lists,
// bundles and layout block, otherwise read from the kind of the leaf that
// answers in the built-in image.
AnswerShape ShapeOf(const PartitionInfo& partition, uint16_t id, const RequestRecord& request);

}  // namespace hvldb
