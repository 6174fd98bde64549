// allocation_failures.h - a call run once with each of its heap allocations
// failing in turn, on the fake platform's heap.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "fake_platform.h"

namespace hvl::test {

// Runs call once cleanly to count its heap allocations, then once with each
// of them failing; every run must end with no block held and a result that
// `accept` allows. Returns the number of allocations the clean run made.
inline uint64_t ExpectEachAllocationFailureClean(const std::function<int32_t()>& call,
                                                 const std::function<bool(int32_t)>& accept) {
    const uint64_t before = fake::AllocationCount();
    (void)call();
    const uint64_t made = fake::AllocationCount() - before;
    EXPECT_EQ(fake::BlocksHeld(), 0u);
    for (uint64_t n = 1; n <= made; ++n) {
        fake::FailAllocationNumber(n);
        const int32_t result = call();
        fake::FailAllocationNumber(0);
        EXPECT_TRUE(accept(result)) << "allocation " << n << " failing gave " << result;
        EXPECT_EQ(fake::BlocksHeld(), 0u) << "allocation " << n << " failing left a block held";
    }
    return made;
}

}  // namespace hvl::test
