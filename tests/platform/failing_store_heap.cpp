// failing_store_heap.cpp - defines the store's heap for the platform tests in
// place of the library's, which the link then leaves out.
#include "failing_store_heap.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/store_heap.h"

namespace hvl {
namespace {

std::atomic<std::size_t> gFailAt{0};
std::atomic<std::size_t> gCalls{0};
std::atomic<long> gHeld{0};
std::atomic<long> gOverrun{0};

// Each block is laid out as [a header, padded to keep the block aligned]
// [the block][guard bytes], so that a write past a block's end shows when it
// is freed, in every build and not only under a sanitizer. The headers of
// the blocks held are chained from gLive: a block the store still holds when
// a process ends (a death test's child exits with a printer open) is then
// reachable from its start, as a memory checker expects of a block that was
// not lost.
struct Header {
    Header* previous;
    Header* next;
    std::size_t bytes;
};
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kHeaderBytes = (sizeof(Header) + kAlign - 1) / kAlign * kAlign;
constexpr std::size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;

std::mutex gLiveLock;
Header* gLive = nullptr;

// A child forked while another thread links or unlinks a block would find
// the chain's lock held by no thread of its own, and its first allocation
// would wait forever: the fork waits for the lock, and both sides let it go.
[[maybe_unused]] const int gForkHandlers = ::pthread_atfork(
    [] { gLiveLock.lock(); }, [] { gLiveLock.unlock(); }, [] { gLiveLock.unlock(); });

std::mutex gHookLock;
std::function<void()> gBeforeNext;
std::atomic<bool> gHookSet{false};

// The action set for the next allocation, taken so that it runs once.
std::function<void()> TakeHook() {
    if (!gHookSet) return {};
    const std::lock_guard<std::mutex> hold(gHookLock);
    gHookSet = false;
    return std::exchange(gBeforeNext, {});
}

void Link(Header* header) {
    const std::lock_guard<std::mutex> hold(gLiveLock);
    header->previous = nullptr;
    header->next = gLive;
    if (gLive != nullptr) gLive->previous = header;
    gLive = header;
}

void Unlink(Header* header) {
    const std::lock_guard<std::mutex> hold(gLiveLock);
    if (header->previous != nullptr) {
        header->previous->next = header->next;
    } else {
        gLive = header->next;
    }
    if (header->next != nullptr) header->next->previous = header->previous;
}

}  // namespace

void testing::FailStoreAllocation(std::size_t n) {
    gCalls = 0;
    gFailAt = n;
}

void testing::BeforeNextStoreAllocation(std::function<void()> action) {
    const std::lock_guard<std::mutex> hold(gHookLock);
    gBeforeNext = std::move(action);
    gHookSet = static_cast<bool>(gBeforeNext);
}

std::size_t testing::StoreAllocations() { return gCalls; }

long testing::StoreBlocksHeld() { return gHeld; }

long testing::StoreBlocksOverrun() { return gOverrun; }

void* platform::StoreAllocate(std::size_t bytes) noexcept {
    if (const std::function<void()> action = TakeHook()) action();
    const std::size_t call = ++gCalls;
    if (call == gFailAt) return nullptr;
    auto* raw = static_cast<uint8_t*>(std::malloc(kHeaderBytes + bytes + kGuardBytes));
    if (raw == nullptr) return nullptr;
    auto* header = reinterpret_cast<Header*>(raw);
    header->bytes = bytes;
    std::memset(raw + kHeaderBytes + bytes, kGuard, kGuardBytes);
    Link(header);
    ++gHeld;
    return raw + kHeaderBytes;
}

void platform::StoreFree(void* block) noexcept {
    if (block == nullptr) return;
    uint8_t* raw = static_cast<uint8_t*>(block) - kHeaderBytes;
    auto* header = reinterpret_cast<Header*>(raw);
    Unlink(header);
    const uint8_t* guard = raw + kHeaderBytes + header->bytes;
    if (std::any_of(guard, guard + kGuardBytes, [](uint8_t b) { return b != kGuard; })) ++gOverrun;
    --gHeld;
    std::free(raw);
}

}  // namespace hvl
