// bench_runs.cpp - one timed loop for every way of answering a case.
#include "bench_runs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hvlbench {
namespace {

// Times query(c, bufferSize, buffer, sizeNeeded), called as a caller calls
// the library: a size query passes no buffer, any other a large enough one.
template <typename Query>
void RunQuery(benchmark::State& state, const Case& c, const Query& query) {
    std::vector<uint8_t> buffer(kBufferSize);
    void* out = c.sizeQuery ? nullptr : buffer.data();
    for (auto _ : state) {
        uint32_t size = 0;
        const int32_t result = query(c, kBufferSize, out, &size);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
}

template <typename Query>
void Register(const std::string& name, const Case& c, Query query) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&c, query](benchmark::State& state) { RunQuery(state, c, query); });
}

}  // namespace

void RegisterRuns(const std::vector<Case>& cases, const AnswerCache& cache, const IdealCache& ideal) {
    // Callables rather than function pointers, so that each loop calls its
    // query directly, as a caller's code would.
    const auto fromLibrary = [](const Case& c, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
        return LibraryQuery(c, bufferSize, buffer, sizeNeeded);
    };
    const auto fromCache = [&cache](const Case& c, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
        return CachedQuery(cache, c.partition, c.item, c.request, bufferSize, buffer, sizeNeeded);
    };
    const auto fromIdeal = [&ideal](const Case& c, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
        return IdealQuery(ideal, c.partition, c.item, c.request, bufferSize, buffer, sizeNeeded);
    };
    for (const Case& c : cases) {
        Register("lib/" + c.id, c, fromLibrary);
        Register("cache/" + c.id, c, fromCache);
        Register("ideal/" + c.id, c, fromIdeal);
    }
}

}  // namespace hvlbench
