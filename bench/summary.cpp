// summary.cpp - the summary table and the sweep timing.
#include "summary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace hvlbench {
namespace {

// A plain query is held to 4x its ideal twin and to the whole-request
// cache's time, a choice list to 40x its ideal twin.
constexpr double kPlainIdealTarget = 4.0;
// At 1.0 a plain query must be no slower than the whole-request cache, so library / cache may not
// exceed 1.
constexpr double kPlainCacheTarget = 1.0;
constexpr double kListIdealTarget = 40.0;

// The row's verdict against the case's targets; empty for a case held to none.
const char* TargetNote(const Case& c, double toCache, double toIdeal) {
    // A plain case passes only when all three hold; e.g. toIdeal 3.5 and toCache 0.9 with 0.02
    // allocations per call still prints OVER TARGET.
    if (c.plain) {
        return toIdeal <= kPlainIdealTarget && toCache <= kPlainCacheTarget && c.allocationsPerCall == 0
                   ? "plain: ok"
                   : "plain: OVER TARGET";
    }
    if (c.list) return toIdeal <= kListIdealTarget ? "list: ok" : "list: OVER TARGET";
    return "";
}

void PrintRow(const Case& c, const MedianCollector& collector) {
    const double library = collector.MedianOf("lib/" + c.id);
    const double cache = collector.MedianOf("cache/" + c.id);
    const double ideal = collector.MedianOf("ideal/" + c.id);
    // MedianOf gives -1 for a benchmark that did not run; cache and ideal are also rejected at
    // zero because they are the divisors below.
    if (library < 0 || cache <= 0 || ideal <= 0) return;  // filtered out of this run
    const double toCache = library / cache;
    const double toIdeal = library / ideal;
    // A size query fills no buffer, so its bytes column shows 0 rather than the answer size.
    std::printf("%-28s %5u %8.1f %7.1f %5.1fx %7.1f %5.1fx %6.2f %s\n", c.label.c_str(),
                c.sizeQuery ? 0u : c.answerSize, library, cache, toCache, ideal, toIdeal, c.allocationsPerCall,
                TargetNote(c, toCache, toIdeal));
}

}  // namespace

std::vector<double> TimeSweeps(const std::string& hvldb, int runs) {
    std::vector<double> times;
    // The single quotes keep a path with spaces as one shell word.
    const std::string command = "'" + hvldb + "' sweep > /dev/null";
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // A failing sweep discards the timings already taken, so the summary prints no sweep line.
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "%s failed\n", command.c_str());
            return {};
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        times.push_back(elapsed.count());
    }
    // Sorted so that PrintSummary can read the median from the middle and the min and max from the
    // ends.
    std::sort(times.begin(), times.end());
    return times;
}

void PrintSummary(const std::vector<Case>& cases, const MedianCollector& collector,
                  const std::vector<double>& sweeps) {
    std::printf("\nSummary: median CPU ns per call. /cache = library / whole-request cache (hashes and\n"
                "checks every setting and string, then copies); /ideal = library / ideal cache (hashes\n"
                "and checks only what the item reads, then copies). Plain queries are held to <= %.1fx\n"
                "ideal, <= %.1fx cache and no heap allocation; choice lists to <= %.0fx ideal.\n",
                kPlainIdealTarget, kPlainCacheTarget, kListIdealTarget);
    // The header widths match PrintRow's format so that the columns line up.
    std::printf("%-28s %5s %8s %7s %6s %7s %6s %6s %s\n", "query", "bytes", "library", "cache", "/cache",
                "ideal", "/ideal", "allocs", "");
    for (const Case& c : cases) PrintRow(c, collector);
    if (!sweeps.empty()) {
        // The median is element size / 2: index 2 for five runs, and the upper middle one (index
        // 2) for four.
        std::printf("\nhvldb sweep (full catalogue): median %.0f ms of %zu runs (min %.0f, max %.0f)\n",
                    sweeps[sweeps.size() / 2], sweeps.size(), sweeps.front(), sweeps.back());
    }
}

}  // namespace hvlbench
