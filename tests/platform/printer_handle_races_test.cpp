// The table of open printers under threads that race for the same slot and
// the same state word, and at the most readers one printer can hold. The
// races are run in loops bounded both in rounds and in time: each round is
// checked, so the tests pass or fail the same however the threads meet.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "failing_store_heap.h"
#include "platform/platform.h"
#include "platform/printer_handles.h"
#include "platform/printer_store.h"
#include "store_fixture.h"

namespace hvl {
namespace {

using PrinterHandleRaces = testing::StoreTest;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeLimit = std::chrono::seconds(2);

// Runs body(thread) on `threads` threads at once, each until it has done
// `rounds` rounds or the time limit has passed.
template <typename Body>
void RunTogether(std::size_t threads, int rounds, const Body& body) {
    const auto deadline = Clock::now() + kTimeLimit;
    std::atomic<std::size_t> ready{0};
    std::vector<std::thread> running;
    for (std::size_t t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            // Start together, so that the rounds overlap from the first.
            ++ready;
            while (ready < threads) std::this_thread::yield();
            for (int i = 0; i < rounds && Clock::now() < deadline; ++i) body(t);
        });
    }
    for (std::thread& thread : running) thread.join();
}

// The value "A" of a printer: its one byte, or -1 when it cannot be read.
int ValueOf(const platform::StoredPrinter& printer) {
    uint8_t data[4] = {};
    uint32_t needed = 0;
    const uint32_t status = platform::ReadStoredValue(printer, u"A", nullptr, data, sizeof data, &needed);
    return status == platform::kSuccess && needed == 1 ? data[0] : -1;
}

// Opens printer Office until the table is full but for `free` slots.
std::vector<platform::PrinterHandle> FillTable(uint32_t free) {
    std::vector<platform::PrinterHandle> open;
    platform::PrinterHandle handle = nullptr;
    while (open.size() < platform::kMaxOpenPrinters - free && platform::OpenPrinter(u"Office", &handle)) {
        open.push_back(handle);
    }
    return open;
}

// Threads that race for the one free slot of a table: an open that loses
// the slot to another between finding it free and claiming it goes on
// looking, is refused when none is left and keeps its printer; no slot is
// ever given to two opens at once, and each printer is freed once.
TEST_F(PrinterHandleRaces, OpensRacingForTheLastFreeSlotNeverShareIt) {
    WritePrinter("Office.reg", "\"A\"=hex:07\n");
    const std::vector<platform::PrinterHandle> open = FillTable(1);
    ASSERT_EQ(open.size(), platform::kMaxOpenPrinters - 1);
    const long held = testing::StoreBlocksHeld();

    constexpr std::size_t kThreads = 4;
    // Each thread's printer for its next open, loaded again only once the
    // table took the last one: a refused open spins at once.
    std::vector<platform::StoredPrinter*> next(kThreads, nullptr);
    std::atomic<int> holders{0};
    std::atomic<int> shared{0};
    std::atomic<int> wrong{0};
    std::atomic<long> issued{0};
    RunTogether(kThreads, 50000, [&](std::size_t t) {
        if (next[t] == nullptr) next[t] = platform::LoadStoredPrinter(u"Office");
        if (next[t] == nullptr) {
            ++wrong;
            return;
        }
        const uintptr_t handle = platform::IssueHandle(next[t]);
        if (handle == 0) return;  // refused: the printer is still this thread's
        if (++holders > 1) ++shared;
        const platform::PinnedPrinter pinned = platform::PinPrinter(handle);
        if (pinned.printer != next[t] || ValueOf(*pinned.printer) != 7) ++wrong;
        if (pinned.printer != nullptr) platform::UnpinPrinter(pinned);
        --holders;
        next[t] = nullptr;
        platform::RetireHandle(handle);  // frees the printer
        ++issued;
    });
    EXPECT_EQ(shared, 0) << "two opens held the one free slot at once";
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(issued, 0);
    for (platform::StoredPrinter* printer : next) platform::FreeStoredPrinter(printer);
    EXPECT_EQ(testing::StoreBlocksHeld(), held) << "a printer was freed twice or not at all";
    for (const platform::PrinterHandle handle : open) platform::ClosePrinter(handle);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

// Readers that pin one printer at once, and a close that comes while they
// do: a pin that finds the state word changed under it tries again, a close
// likewise; no pin succeeds after the close, and the printer is freed once,
// by whoever lets go of it last.
TEST_F(PrinterHandleRaces, PinsAndClosesThatMeetOnOneStateWordLoseNothing) {
    WritePrinter("Office.reg", "\"A\"=hex:07\n");
    constexpr int kReaders = 3;
    std::atomic<uintptr_t> current{0};
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<long> pins{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                const platform::PinnedPrinter pinned = platform::PinPrinter(current.load());
                if (pinned.printer == nullptr) continue;
                if (ValueOf(*pinned.printer) != 7) ++wrong;
                platform::UnpinPrinter(pinned);
                ++pins;
            }
        });
    }
    int closes = 0;
    int pinnedAfterClose = 0;
    const auto deadline = Clock::now() + kTimeLimit;
    for (; closes < 5000 && Clock::now() < deadline; ++closes) {
        platform::PrinterHandle handle = nullptr;
        ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
        const auto number = reinterpret_cast<uintptr_t>(handle);
        current = number;
        // Let the readers meet on the new printer before it is closed.
        const long before = pins;
        while (pins - before < 4 && Clock::now() < deadline) std::this_thread::yield();
        platform::ClosePrinter(handle);
        if (platform::PinPrinter(number).printer != nullptr) ++pinnedAfterClose;
    }
    stop = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_GT(closes, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pinnedAfterClose, 0) << "a closed printer was pinned";
    EXPECT_EQ(testing::StoreBlocksHeld(), 0) << "a printer was freed twice or not at all";
}

// One printer holds a great many readers at once, and refuses a reader past
// the most its state word counts rather than let the count run over into
// its flags; once one lets go, it takes one again. Through the table's own
// calls: no spooler call pins that many.
TEST_F(PrinterHandleRaces, APrinterRefusesAReaderPastTheMostItCounts) {
#if defined(__SANITIZE_THREAD__)
    // One thread, so nothing for the race checker to see, and its half a
    // billion checked atomic operations take a minute and a half; the other
    // builds run it in seconds (memcheck leaves it out too).
    GTEST_SKIP() << "left to the builds without ThreadSanitizer";
#endif
    WritePrinter("Office.reg", "\"A\"=hex:07\n");
    platform::PrinterHandle handle = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
    const auto number = reinterpret_cast<uintptr_t>(handle);
    const platform::PinnedPrinter first = platform::PinPrinter(number);
    ASSERT_NE(first.printer, nullptr);
    uint64_t readers = 1;
    // Bounded: a count of 32 bits would be refused at the last.
    while (readers < UINT64_C(1) << 32 && platform::PinPrinter(number).printer != nullptr) ++readers;
    EXPECT_GE(readers, UINT64_C(1) << 20) << "a printer holds too few readers at once";
    EXPECT_LT(readers, UINT64_C(1) << 32) << "no reader was ever refused";
    EXPECT_EQ(testing::ReadValue(handle, u"A", 4).status, platform::kErrorInvalidHandle);

    platform::UnpinPrinter(first);
    const platform::PinnedPrinter again = platform::PinPrinter(number);
    EXPECT_EQ(again.printer, first.printer) << "a printer a reader let go of takes one again";
    EXPECT_EQ(platform::PinPrinter(number).printer, nullptr);
    // Every reader lets go, the printer is closed and freed.
    platform::ClosePrinter(handle);
    for (uint64_t i = 0; i < readers; ++i) platform::UnpinPrinter(first);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

}  // namespace
}  // namespace hvl
