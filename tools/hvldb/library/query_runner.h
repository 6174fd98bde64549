// query_runner.h - one question to the library through its public entry
// points, with the two-call size protocol a driver component uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answer_shape.h"
#include "entry_points.h"
#include "hvlapi.h"
#include "partitions.h"

namespace hvldb {

// The largest answer an image can carry. A leaf holds at most 65,535
// elements (its count is 16 bits) of at most 4 bytes, 262,140 bytes; a
// bundle joins a few leaves and commands, and the choice lists and layout
// block are smaller still. A library reporting more breaks the size
// protocol: nothing is allocated for it.
constexpr uint32_t kLargestAnswerBytes = uint32_t{1} << 20;

struct Answer {
    int32_t result = RESULT_ERROR;  // of the second call, or of the first when it gave no size
    uint32_t size = 0;              // the size the library reported
    bool sizeTooLarge = false;      // size is above kLargestAnswerBytes: nothing was asked for it
    std::vector<uint8_t> bytes;     // the value, when result is RESULT_OK
    AnswerShape shape = AnswerShape::Unknown;
};

// Asks partition for id: first without a buffer to learn the size, then with
// a zeroed buffer of that size. A choice list reports its size only on the
// first call, a plain item on both; the size kept is the last one reported.
// The shape is read from the built-in image whichever library answers.
// A size above kLargestAnswerBytes sets sizeTooLarge and ends the question.
Answer RunQuery(const PartitionInfo& partition, uint16_t id, const RequestRecord& request,
                const EntryPoints& via = BuiltinEntryPoints());

// Why answer shows that the library of via breaks the size protocol (the
// figure it reported and the largest an image carries); nothing when it
// does not.
std::optional<std::string> ProtocolFault(const Answer& answer, const EntryPoints& via);

// The shape of id's answer under request: fixed for the Drv choice lists,
// bundles and layout block, otherwise read from the kind of the leaf that
// answers in the built-in image.
AnswerShape ShapeOf(const PartitionInfo& partition, uint16_t id, const RequestRecord& request);

}  // namespace hvldb
