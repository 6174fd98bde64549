// answer_cache.h - the whole-request answer cache: memoises the library on
// its whole input, as a caller-side cache would. It hashes the request
// (partition, item, every setting, every string argument), finds the entry,
// checks that the entry's request equals this one, and copies the answer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_case.h"

namespace hvlbench {

// The answer as the library gave it to a caller with a large enough buffer,
// with the request it answers.
struct CachedAnswer {
    Partition partition = Partition::Root;
    uint16_t item = 0;
    std::vector<int32_t> settings;
    std::vector<std::string> strings;

    int32_t result = RESULT_ERROR;
    uint32_t size = 0;
    bool sizeOnOk = true;  // choice lists leave the size word alone on RESULT_OK
    std::vector<uint8_t> bytes;
};

// Answers by the hash of their whole request.
using AnswerCache = std::unordered_map<uint64_t, CachedAnswer>;

// The request's hash as a caller-side cache computes it on every call.
uint64_t HashRequest(Partition partition, uint16_t item, const RequestRecord& request);

// True when the cached entry answers exactly this request.
bool SameRequest(const CachedAnswer& entry, Partition partition, uint16_t item, const RequestRecord& request);

// The cached answer for this request, under the library's size protocol;
// RESULT_NO_ITEM when the cache does not hold it. Takes what the library takes.
int32_t CachedQuery(const AnswerCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                    uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

// Delivers a cached answer under the same size protocol as the library.
// Inline: both caches end every hit with it.
inline int32_t Deliver(const CachedAnswer& answer, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    if (answer.result != RESULT_OK) return answer.result;
    if (buffer == nullptr || bufferSize < answer.size) {
        *sizeNeeded = answer.size;
        return RESULT_MORE_DATA;
    }
    std::memcpy(buffer, answer.bytes.data(), answer.bytes.size());
    if (answer.sizeOnOk) *sizeNeeded = answer.size;
    return RESULT_OK;
}

}  // namespace hvlbench
