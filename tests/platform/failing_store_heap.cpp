// failing_store_heap.cpp - defines the store's heap for the platform tests in
// place of the library's, which the link then leaves out.
#include "failing_store_heap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/store_heap.h"

namespace hvl {
namespace {

std::atomic<std::size_t> gFailAt{0};
std::atomic<std::size_t> gCalls{0};
std::atomic<long> gHeld{0};
std::atomic<long> gOverrun{0};

// Each block is laid out as [its size, padded to keep the block aligned]
// [the block][guard bytes], so that a write past a block's end shows when it
// is freed, in every build and not only under a sanitizer.
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);
constexpr std::size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;
static_assert(kHeaderBytes >= sizeof(std::size_t), "the header holds the block's size");

}  // namespace

void testing::FailStoreAllocation(std::size_t n) {
    gCalls = 0;
    gFailAt = n;
}

std::size_t testing::StoreAllocations() { return gCalls; }

long testing::StoreBlocksHeld() { return gHeld; }

long testing::StoreBlocksOverrun() { return gOverrun; }

void* platform::StoreAllocate(std::size_t bytes) noexcept {
    const std::size_t call = ++gCalls;
    if (call == gFailAt) return nullptr;
    auto* raw = static_cast<uint8_t*>(std::malloc(kHeaderBytes + bytes + kGuardBytes));
    if (raw == nullptr) return nullptr;
    std::memcpy(raw, &bytes, sizeof bytes);
    std::memset(raw + kHeaderBytes + bytes, kGuard, kGuardBytes);
    ++gHeld;
    return raw + kHeaderBytes;
}

void platform::StoreFree(void* block) noexcept {
    if (block == nullptr) return;
    uint8_t* raw = static_cast<uint8_t*>(block) - kHeaderBytes;
    std::size_t bytes = 0;
    std::memcpy(&bytes, raw, sizeof bytes);
    const uint8_t* guard = raw + kHeaderBytes + bytes;
    if (std::any_of(guard, guard + kGuardBytes, [](uint8_t b) { return b != kGuard; })) ++gOverrun;
    --gHeld;
    std::free(raw);
}

}  // namespace hvl
