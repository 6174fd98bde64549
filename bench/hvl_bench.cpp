// hvl_bench.cpp - every kind of question timed through the library and
// through two perfect answer caches, side by side in one run.
//
// The answers are a pure function of the image and the request, so no
// implementation can beat a cache that already holds every answer. Each case
// (bench_cases.cpp) is timed through the library's entry point and through
// two such caches, both filled before timing from the library's own answers
// (prepare.cpp):
//
//   cache  memoises the function on its whole input, as a caller-side cache
//          would (answer_cache.h).
//   ideal  memoises it on exactly the inputs the item reads, as hvldb's item
//          analysis finds them in the image (ideal_cache.h). No
//          implementation that reads the request can do less.
//
// The run ends with a table of the medians, the ratios library/cache and
// library/ideal, and the heap allocations the library makes per call
// (summary.cpp).
//
// Extra options (before the benchmark library's own):
//   --hvldb=PATH      also time `PATH sweep` (the full-catalogue dump)
//   --sweep-runs=N    how many sweeps to time (median reported; default 3)
//   --profile=ID:N    no timing: call the library N times for the case ID
//                     (e.g. 0x0008_key504) and exit; for instruction counts
//                     under callgrind (--toggle-collect=*AccessDataBase*)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "answer_cache.h"
#include "bench_case.h"
#include "bench_cases.h"
#include "bench_runs.h"
#include "fake_platform.h"
#include "ideal_cache.h"
#include "median_collector.h"
#include "prepare.h"
#include "summary.h"

using namespace hvlbench;

namespace {

struct Options {
    std::string hvldb;
    std::string profile;
    int sweepRuns = 3;
    std::vector<char*> rest;  // for the benchmark library, program name first
};

// Takes this program's options out of argv; the rest are kept in order.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--hvldb=")) {
            options.hvldb = std::string(arg.substr(8));
        } else if (arg.starts_with("--profile=")) {
            options.profile = std::string(arg.substr(10));
        } else if (arg.starts_with("--sweep-runs=")) {
            options.sweepRuns = std::max(1, std::atoi(argv[i] + 13));
        } else {
            options.rest.push_back(argv[i]);
        }
    }
    return options;
}

// Keeps only the case that profile ("ID" or "ID:N") names, so that its calls
// are nearly all that a profile of the library shows; sets calls to N when
// given. False (with a message) when no case has that id.
bool KeepProfiledCase(const std::string& profile, std::vector<Case>& cases, long* calls) {
    const std::size_t colon = profile.find(':');
    const std::string id = profile.substr(0, colon);
    if (colon != std::string::npos) *calls = std::atol(profile.c_str() + colon + 1);
    std::erase_if(cases, [&](const Case& c) { return c.id != id; });
    if (cases.empty()) {
        std::fprintf(stderr, "no case %s\n", id.c_str());
        return false;
    }
    return true;
}

// The profile mode's work: the case's question put to the library calls times.
void CallLibrary(const Case& c, long calls) {
    std::vector<uint8_t> buffer(kBufferSize);
    void* out = c.sizeQuery ? nullptr : buffer.data();
    for (long i = 0; i < calls; ++i) {
        uint32_t size = 0;
        benchmark::DoNotOptimize(LibraryQuery(c, kBufferSize, out, &size));
    }
}

// Registers and times every case, checks the library held no heap block
// afterwards and prints the summary; the process's exit status.
int TimeCases(Options& options, const std::vector<Case>& cases, const AnswerCache& cache,
              const IdealCache& ideal) {
    RegisterRuns(cases, cache, ideal);
    int restCount = static_cast<int>(options.rest.size());
    options.rest.push_back(nullptr);
    benchmark::Initialize(&restCount, options.rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, options.rest.data())) return 2;

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    if (hvl::fake::BlocksHeld() != 0) {
        std::fprintf(stderr, "the library left %zu heap blocks held\n", hvl::fake::BlocksHeld());
        return 1;
    }
    const std::vector<double> sweeps =
        options.hvldb.empty() ? std::vector<double>{} : TimeSweeps(options.hvldb, options.sweepRuns);
    PrintSummary(cases, collector, sweeps);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    hvl::fake::ResetFakePlatform();
    std::vector<Case> cases = MakeCases();
    long profileCalls = 1000;
    if (!options.profile.empty() && !KeepProfiledCase(options.profile, cases, &profileCalls)) return 2;

    AnswerCache cache;
    IdealCache ideal;
    if (!Prepare(cases, cache, ideal)) return 1;
    if (!options.profile.empty()) {
        CallLibrary(cases.front(), profileCalls);
        return 0;
    }
    return TimeCases(options, cases, cache, ideal);
}
