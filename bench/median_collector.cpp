// median_collector.cpp - the medians kept from the console's reports.
#include "median_collector.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace hvlbench {
namespace {

// Converts a time unit to a factor of nanoseconds, so that runs reported in different units
// compare as one number.
double NanosecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kNanosecond: return 1;
    }
    return 1;
}

}  // namespace

MedianCollector::MedianCollector()
    : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular) {}

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    // Passes the runs to the console reporter first, so the usual table still prints.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const std::string name = run.run_name.function_name;
        const double ns = run.GetAdjustedCPUTime() * NanosecondsPer(run.time_unit);
        // Keeps the library's own median aggregate when repetitions produce one, and otherwise
        // keeps each plain run as a sample.
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") medians_[name] = ns;
        } else {
            samples_[name].push_back(ns);
        }
    }
}

// Uses the library's median when there is one, and otherwise computes it from the samples; -1 when
// the name has neither. For example, the samples 1, 9, 2, 3 sort to 1, 2, 3, 9 and give (2+3)/2 =
// 2.5.
double MedianCollector::MedianOf(const std::string& name) const {
    if (const auto it = medians_.find(name); it != medians_.end()) return it->second;
    const auto it = samples_.find(name);
    if (it == samples_.end() || it->second.empty()) return -1;
    std::vector<double> values = it->second;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace hvlbench
