// failing_store_heap.cpp - defines the store's heap for the platform tests in
// place of the library's, which the link then leaves out.
#include "failing_store_heap.h"

#include <atomic>
#include <cstdlib>

#include "platform/store_heap.h"

namespace hvl {
namespace {

std::atomic<std::size_t> gFailAt{0};
std::atomic<std::size_t> gCalls{0};
std::atomic<long> gHeld{0};

}  // namespace

void testing::FailStoreAllocation(std::size_t n) {
    gCalls = 0;
    gFailAt = n;
}

std::size_t testing::StoreAllocations() { return gCalls; }

long testing::StoreBlocksHeld() { return gHeld; }

void* platform::StoreAllocate(std::size_t bytes) noexcept {
    const std::size_t call = ++gCalls;
    if (call == gFailAt) return nullptr;
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr) ++gHeld;
    return block;
}

void platform::StoreFree(void* block) noexcept {
    if (block == nullptr) return;
    --gHeld;
    std::free(block);
}

}  // namespace hvl
