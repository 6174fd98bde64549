// printer_handles.cpp - the lock-free table of open printers.
#include "platform/printer_handles.h"

#include <atomic>
#include <cassert>
#include <climits>

namespace hvl::platform {
namespace {

// A lock hidden inside an atomic would bring back what the table avoids.
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the table's state words need no lock");

constexpr uint32_t kSlotBits = 10;
static_assert(kMaxOpenPrinters == 1u << kSlotBits);
constexpr uintptr_t kSlotMask = kMaxOpenPrinters - 1;

// The generations a handle can carry: 32 bits where a pointer has room,
// fewer on a narrower one.
constexpr unsigned kGenerationBits =
    sizeof(uintptr_t) * CHAR_BIT - kSlotBits - 1 < 32 ? sizeof(uintptr_t) * CHAR_BIT - kSlotBits - 1 : 32;
constexpr uint64_t kGenerationMask = (uint64_t{1} << kGenerationBits) - 1;

// A slot's state word:
//
//  63 ........... 32 | 31   | 30      | 29      | 28 ........ 0
//  generation        | live | closing | claimed | readers pinning
//
// Free: no flag and no reader. Claimed: an open is filling the slot. Live:
// its printer may be pinned. Closing: live, but no new pin; the printer is
// freed when the readers reach 0.
constexpr uint64_t kLive = uint64_t{1} << 31;
constexpr uint64_t kClosing = uint64_t{1} << 30;
constexpr uint64_t kClaimed = uint64_t{1} << 29;
constexpr uint64_t kReaderMask = kClaimed - 1;
constexpr uint64_t kBusyMask = kLive | kClosing | kClaimed | kReaderMask;

struct Slot {
    std::atomic<uint64_t> state;
    // Written only by the thread that holds the slot claimed or frees it;
    // the state word's release and acquire order it for the readers.
    StoredPrinter* printer;
};

// Zero-initialised and never destroyed, so that it serves calls made while
// the process exits.
Slot gSlots[kMaxOpenPrinters];
// Where the next open starts looking, so that opens spread over the table.
std::atomic<uint32_t> gNextSlot{0};

constexpr uint64_t GenerationOf(uint64_t state) { return state >> 32; }

struct DecodedHandle {
    bool valid;
    uint32_t slot;
    uint64_t generation;
};

constexpr uintptr_t Encode(uint32_t slot, uint64_t generation) {
    return ((static_cast<uintptr_t>(generation & kGenerationMask) << kSlotBits) | slot) + 1;
}

constexpr DecodedHandle Decode(uintptr_t handle) {
    if (handle == 0) return {false, 0, 0};
    const uintptr_t value = handle - 1;
    const uint64_t generation = static_cast<uint64_t>(value >> kSlotBits);
    return {generation <= kGenerationMask, static_cast<uint32_t>(value & kSlotMask), generation};
}

// True when state is the live, open use of the slot a handle names.
bool IsOpenUse(uint64_t state, uint64_t generation) {
    return (state & (kLive | kClosing)) == kLive && (GenerationOf(state) & kGenerationMask) == generation;
}

// Frees the printer of a slot nobody holds any more and makes the slot free
// for its next generation; handles of this use stay invalid from now on.
void Release(Slot& slot, uint64_t state) {
    StoredPrinter* printer = slot.printer;
    slot.printer = nullptr;
    FreeStoredPrinter(printer);
    const uint64_t next = (GenerationOf(state) + 1) & kGenerationMask;
    slot.state.store(next << 32, std::memory_order_release);
}

}  // namespace

uintptr_t IssueHandle(StoredPrinter* printer) {
    const uint32_t start = gNextSlot.fetch_add(1, std::memory_order_relaxed);
    for (uint32_t k = 0; k < kMaxOpenPrinters; ++k) {
        const uint32_t index = (start + k) & kSlotMask;
        Slot& slot = gSlots[index];
        uint64_t state = slot.state.load(std::memory_order_relaxed);
        if ((state & kBusyMask) != 0) continue;
        if (!slot.state.compare_exchange_strong(state, state | kClaimed, std::memory_order_acquire,
                                                std::memory_order_relaxed)) {
            continue;
        }
        slot.printer = printer;
        slot.state.store(state | kLive, std::memory_order_release);
        return Encode(index, GenerationOf(state));
    }
    return 0;
}

PinnedPrinter PinPrinter(uintptr_t handle) {
    const DecodedHandle decoded = Decode(handle);
    if (!decoded.valid) return {nullptr, 0};
    Slot& slot = gSlots[decoded.slot];
    uint64_t state = slot.state.load(std::memory_order_acquire);
    do {
        if (!IsOpenUse(state, decoded.generation) || (state & kReaderMask) == kReaderMask) return {nullptr, 0};
    } while (!slot.state.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                               std::memory_order_acquire));
    return {slot.printer, decoded.slot};
}

void UnpinPrinter(PinnedPrinter pinned) {
    assert(pinned.printer != nullptr);
    Slot& slot = gSlots[pinned.slot];
    const uint64_t before = slot.state.fetch_sub(1, std::memory_order_acq_rel);
    if ((before & kClosing) != 0 && (before & kReaderMask) == 1) Release(slot, before);
}

void RetireHandle(uintptr_t handle) {
    const DecodedHandle decoded = Decode(handle);
    if (!decoded.valid) return;
    Slot& slot = gSlots[decoded.slot];
    uint64_t state = slot.state.load(std::memory_order_acquire);
    do {
        if (!IsOpenUse(state, decoded.generation)) return;  // not issued, or closed already
    } while (!slot.state.compare_exchange_weak(state, state | kClosing, std::memory_order_acq_rel,
                                               std::memory_order_acquire));
    if ((state & kReaderMask) == 0) Release(slot, state);
}

}  // namespace hvl::platform
