// median_collector.h - the console reporter both benchmark programs read
// their summary tables from.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace hvlbench {

// Passes everything to the console and keeps, per benchmark, the median of
// its repetitions (CPU time per iteration, in ns): the median aggregate when
// the run computed one, else the median of the runs seen.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that saved output stays plain text.
    MedianCollector();

    void ReportRuns(const std::vector<Run>& runs) override;

    // The median in ns of the benchmark called name; -1 when it did not run.
    double MedianOf(const std::string& name) const;

private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> samples_;
};

}  // namespace hvlbench
