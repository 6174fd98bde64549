// bench_case.h - one timed question and what every file of the benchmark
// shares about it: the request's shape, the caller's buffer, and the library
// call the caches stand in for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "entry/access.h"
#include "hvlapi.h"
#include "image/builtin_image.h"
#include "item_inputs.h"
#include "request/request_record.h"

namespace hvlbench {

using hvl::Partition;

// Every request carries a full request's settings, as the driver
// components' do; settings a case does not name are 0.
constexpr uint32_t kSettingCount = hvl::kFullRequestSettings;
// Every call is given a buffer this large, enough for any answer timed.
constexpr uint32_t kBufferSize = 4096;

struct Case {
    std::string id;       // benchmark name part, no spaces
    std::string label;    // row of the summary table
    bool plain = false;   // held to the targets of a plain query and to no heap allocation
    bool list = false;    // held to the target of a choice list
    Partition partition = Partition::Root;
    uint16_t item = 0;
    std::vector<std::pair<uint32_t, int32_t>> setSettings;
    std::vector<std::string> strings;
    bool sizeQuery = false;

    // Filled in by Prepare().
    std::vector<int32_t> settings;
    std::vector<const char*> stringPointers;
    RequestRecord request{};
    uint64_t key = 0;
    ItemInputs inputs;  // what the ideal cache keys this case's item on
    uint32_t answerSize = 0;
    double allocationsPerCall = 0;
};

// The case's question put to the library over the built-in image.
inline int32_t LibraryQuery(const Case& c, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return hvl::AccessDataBase(hvl::BuiltinImage(), c.partition, c.item, &c.request, bufferSize, buffer,
                               sizeNeeded);
}

}  // namespace hvlbench
