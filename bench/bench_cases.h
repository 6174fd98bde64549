// bench_cases.h - the questions the benchmark times.
#pragma once

#include <vector>

#include "bench_case.h"

namespace hvlbench {

// Every case, in the order of the summary table; requests not yet built.
std::vector<Case> MakeCases();

}  // namespace hvlbench
