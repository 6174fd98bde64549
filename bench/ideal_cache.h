// ideal_cache.h - the ideal answer cache: memoises the library on exactly
// the inputs the item reads (the settings and string arguments its trees
// test, as item_inputs.h finds them). It hashes only those, checks only
// those and copies: no implementation that reads the request can do less.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answer_cache.h"
#include "bench_case.h"
#include "item_inputs.h"

namespace hvlbench {

// The ideal cache's entry: the values of the inputs it was filled with
// (a setting or string the request did not carry is held as absent) and
// the answer.
struct IdealAnswer {
    uint64_t hash = 0;
    bool used = false;
    std::vector<int64_t> settings;
    std::vector<std::optional<std::string>> strings;
    CachedAnswer answer;
};

// What each item reads, by item id (ids are unique across the partitions),
// and the answers in an open-addressed table of a power of two slots, found
// by the hash of the values read.
struct IdealCache {
    static constexpr std::size_t kSlots = 64;
    std::vector<const ItemInputs*> inputsOf = std::vector<const ItemInputs*>(0x10000, nullptr);
    std::vector<IdealAnswer> slots = std::vector<IdealAnswer>(kSlots);
};

// Stores answer for the values of request that item reads, unless an answer
// for them is held already. The item's inputsOf entry must be set, and the
// table must keep an empty slot.
void IdealStore(IdealCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                const CachedAnswer& answer);

// The held answer for this request, under the library's size protocol;
// RESULT_NO_ITEM when the cache does not hold it. Reads only what the item reads.
int32_t IdealQuery(const IdealCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                   uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

}  // namespace hvlbench
