// test_main.cpp - runs the suite with the fake platform reset before each
// test and a heap check after it: a test that leaves a block held fails the run.
#include <gtest/gtest.h>

#include <cstdio>

#include "fake_platform.h"

namespace {

bool gLeaked = false;

class HeapCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { hvl::fake::ResetFakePlatform(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const std::size_t held = hvl::fake::BlocksHeld();
        if (held != 0) {
            std::fprintf(stderr, "LEAK: %s.%s left %zu heap block(s) held\n", info.test_suite_name(),
                         info.name(), held);
            gLeaked = true;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HeapCheck);
    const int result = RUN_ALL_TESTS();
    return result != 0 ? result : (gLeaked ? 1 : 0);
}
