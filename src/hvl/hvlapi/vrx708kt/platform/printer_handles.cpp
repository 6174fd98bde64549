// printer_handles.cpp - the lock-free table of open printers.
#include "platform/printer_handles.h"

#include <pthread.h>
#include <sys/random.h>
#include <sys/types.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstddef>

namespace hvl::platform {
namespace {

// A lock hidden inside an atomic would bring back what the table avoids.
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the table's state words need no lock");

constexpr uint32_t kSlotBits = 10;
static_assert(kMaxOpenPrinters == 1u << kSlotBits);
constexpr uint64_t kSlotMask = kMaxOpenPrinters - 1;

// A slot's state word:
//
//  63 ........... 32 | 31   | 30      | 29      | 28 ........ 0
//  use, low 32 bits  | live | closing | claimed | readers pinning
//
// Free: no flag and no reader. Claimed: an open is filling the slot. Live:
// its printer may be pinned. Closing: live, but no new pin; the printer is
// freed when the readers reach 0. The state word carries the low half of
// the slot's use number; the whole number is the slot's `use`.
constexpr uint64_t kLive = uint64_t{1} << 31;
constexpr uint64_t kClosing = uint64_t{1} << 30;
constexpr uint64_t kClaimed = uint64_t{1} << 29;
constexpr uint64_t kReaderMask = kClaimed - 1;
constexpr uint64_t kBusyMask = kLive | kClosing | kClaimed | kReaderMask;
constexpr uint64_t kStateUseMask = 0xFFFFFFFFu;

// Every slot on a cache line of its own: readers of one printer pin and
// unpin its state word all the time, and would otherwise slow the readers
// of its neighbours down.
constexpr std::size_t kCacheLine = 64;

struct alignas(kCacheLine) Slot {
    std::atomic<uint64_t> state;
    // Written only by the thread that holds the slot claimed or frees it;
    // the state word's release and acquire order them for the readers.
    StoredPrinter* printer;
    // How many uses of the slot have ended: 52 bits of it never run out.
    // Relaxed: the state word orders it, as it does the printer.
    std::atomic<uint64_t> use;
};
static_assert(sizeof(Slot) == kCacheLine);

// Zero-initialised and never destroyed, so that it serves calls made while
// the process exits.
Slot gSlots[kMaxOpenPrinters];
// Where the next open starts looking, so that opens spread over the table.
std::atomic<uint32_t> gNextSlot{0};

constexpr uint64_t StateUseOf(uint64_t state) { return state >> 32; }

// A handle is the slot and its use number, 62 bits enciphered under a key
// drawn once per process, with the two top bits 10. A caller cannot learn
// any handle (nothing gives one out), so one it makes up names a slot and a
// use at random: the chance that it names a printer open now is below 2^-52.
//
//  plain:   63 62 | 61 ............. 10 | 9 ...... 0
//           1  0  | use of the slot      | slot index
//  handle:  1  0  | the 62 bits, enciphered (a three-round Feistel network)
constexpr unsigned kPlainBits = 62;
constexpr uint64_t kPlainMask = (uint64_t{1} << kPlainBits) - 1;
constexpr uint64_t kHandleMark = uint64_t{2} << kPlainBits;
constexpr uint64_t kUseLimit = uint64_t{1} << (kPlainBits - kSlotBits);
constexpr unsigned kHalfBits = kPlainBits / 2;
constexpr uint64_t kHalfMask = (uint64_t{1} << kHalfBits) - 1;
static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "a handle holds 64 bits");

// Fills *word from the system's random source; false when it fails.
// getrandom is a cancellation point, and the caller holds a printer it has
// not yet put anywhere: cancellation is held off for the draw, as the store
// holds it off for its reads.
bool DrawRandomWord(uint64_t* word) {
    int cancelState = 0;
    (void)pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
    bool drawn = false;
    for (int attempt = 0; attempt < 8 && !drawn; ++attempt) {
        const ssize_t got = ::getrandom(word, sizeof *word, 0);
        drawn = got == static_cast<ssize_t>(sizeof *word);
        if (!drawn && (got >= 0 || errno != EINTR)) break;
    }
    (void)pthread_setcancelstate(cancelState, &cancelState);
    return drawn;
}

// The process's key; 0 until the first open draws it. It is one word so
// that it is published whole without a lock, also in a forked child.
std::atomic<uint64_t> gKey{0};

// The key, drawn from the system's random source at the first call; 0 when
// the source fails (no printer opens then).
uint64_t Key() {
    uint64_t key = gKey.load(std::memory_order_acquire);
    if (key != 0) return key;
    uint64_t drawn = 0;
    if (!DrawRandomWord(&drawn)) return 0;
    drawn |= 1;  // never 0, which marks no key
    return gKey.compare_exchange_strong(key, drawn, std::memory_order_acq_rel, std::memory_order_acquire) ? drawn
                                                                                                            : key;
}

// One round's function of a 31-bit half under the round's part of the key:
// a multiply by an odd constant, whose high bits depend on every bit below.
constexpr uint64_t Round(uint64_t half, uint64_t key, unsigned round) {
    return ((half ^ (key >> (round * 11))) * 0x9E3779B97F4A7C15u) >> 33 & kHalfMask;
}

constexpr unsigned kRounds = 3;

constexpr uint64_t Encipher(uint64_t plain, uint64_t key) {
    uint64_t left = plain >> kHalfBits;
    uint64_t right = plain & kHalfMask;
    for (unsigned r = 0; r < kRounds; ++r) {
        const uint64_t next = left ^ Round(right, key, r);
        left = right;
        right = next;
    }
    return left << kHalfBits | right;
}

constexpr uint64_t Decipher(uint64_t sealed, uint64_t key) {
    uint64_t left = sealed >> kHalfBits;
    uint64_t right = sealed & kHalfMask;
    for (unsigned r = kRounds; r-- > 0;) {
        const uint64_t previous = right ^ Round(left, key, r);
        right = left;
        left = previous;
    }
    return left << kHalfBits | right;
}
static_assert(Decipher(Encipher(0x123456789ABCDEFu & kPlainMask, 0x5DEECE66Du), 0x5DEECE66Du) ==
              (0x123456789ABCDEFu & kPlainMask));

struct DecodedHandle {
    bool valid;
    uint32_t slot;
    uint64_t use;
};

uintptr_t Encode(uint32_t slot, uint64_t use, uint64_t key) {
    return static_cast<uintptr_t>(kHandleMark | Encipher(use << kSlotBits | slot, key));
}

DecodedHandle Decode(uintptr_t handle) {
    const auto sealed = static_cast<uint64_t>(handle);
    const uint64_t key = gKey.load(std::memory_order_acquire);
    if (key == 0 || (sealed & ~kPlainMask) != kHandleMark) return {false, 0, 0};
    const uint64_t plain = Decipher(sealed & kPlainMask, key);
    return {true, static_cast<uint32_t>(plain & kSlotMask), plain >> kSlotBits};
}

// True when state is the live, open use of the slot a handle names.
// (The whole use number is compared once the slot is pinned.)
bool IsOpenUse(uint64_t state, uint64_t use) {
    return (state & (kLive | kClosing)) == kLive && StateUseOf(state) == (use & kStateUseMask);
}

// Frees the printer of a slot nobody holds any more and makes the slot free
// for its next generation; handles of this use stay invalid from now on.
void Release(Slot& slot, uint64_t state) {
    StoredPrinter* printer = slot.printer;
    slot.printer = nullptr;
    FreeStoredPrinter(printer);
    static_cast<void>(state);
    const uint64_t next = slot.use.load(std::memory_order_relaxed) + 1;
    slot.use.store(next, std::memory_order_relaxed);
    slot.state.store((next & kStateUseMask) << 32, std::memory_order_release);
}

}  // namespace

uintptr_t IssueHandle(StoredPrinter* printer) {
    const uint64_t key = Key();
    if (key == 0) return 0;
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
        // A slot whose uses have run out stays claimed for good; no process
        // opens a printer 2^52 times in one slot.
        const uint64_t use = slot.use.load(std::memory_order_relaxed);
        if (use >= kUseLimit) continue;
        slot.printer = printer;
        slot.state.store(state | kLive, std::memory_order_release);
        return Encode(index, use, key);
    }
    return 0;
}

PinnedPrinter PinPrinter(uintptr_t handle) {
    const DecodedHandle decoded = Decode(handle);
    if (!decoded.valid) return {nullptr, 0};
    Slot& slot = gSlots[decoded.slot];
    uint64_t state = slot.state.load(std::memory_order_acquire);
    do {
        if (!IsOpenUse(state, decoded.use) || (state & kReaderMask) == kReaderMask) return {nullptr, 0};
    } while (!slot.state.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                               std::memory_order_acquire));
    const PinnedPrinter pinned{slot.printer, decoded.slot};
    // The pin holds the use in place; a handle of an earlier use whose low
    // half came round again lets it go.
    if (slot.use.load(std::memory_order_relaxed) != decoded.use) {
        UnpinPrinter(pinned);
        return {nullptr, 0};
    }
    return pinned;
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
        // Not issued, or closed already. The whole use number is read after
        // the state word, which the exchange then finds unchanged.
        if (!IsOpenUse(state, decoded.use) || slot.use.load(std::memory_order_relaxed) != decoded.use) return;
    } while (!slot.state.compare_exchange_weak(state, state | kClosing, std::memory_order_acq_rel,
                                               std::memory_order_acquire));
    if ((state & kReaderMask) == 0) Release(slot, state);
}

}  // namespace hvl::platform
