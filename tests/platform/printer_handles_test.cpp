// The POSIX platform accepts only the printer handles it issued: any other
// handle is a printer whose reads fail, and is never followed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "answering.h"
#include "failing_store_heap.h"
#include "fixture_image.h"
#include "hvlapi.h"
#include "entry/partition_ranges.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "platform/platform.h"
#include "platform/printer_handles.h"
#include "request/request_record.h"
#include "store_fixture.h"

namespace hvl {
namespace {

using testing::ReadValue;
using PrinterHandles = testing::StoreTest;

const auto kForeign = reinterpret_cast<platform::PrinterHandle>(uintptr_t{0x1234});

TEST_F(PrinterHandles, AHandleNotIssuedOrClosedReadsAsAFailedRead) {
    WritePrinter("Office.reg", "\"A\"=dword:00000002\n");
    platform::PrinterHandle office = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &office));
    platform::PrinterHandle closed = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &closed));
    EXPECT_NE(closed, office);
    platform::ClosePrinter(closed);

    int local = 0;
    for (const platform::PrinterHandle handle : {kForeign, closed, static_cast<platform::PrinterHandle>(&local)}) {
        uint32_t type = 0xEE;
        uint32_t needed = 0xEE;
        uint8_t data[4] = {0xCC, 0xCC, 0xCC, 0xCC};
        EXPECT_EQ(platform::GetPrinterData(handle, u"A", &type, data, sizeof data, &needed),
                  platform::kErrorInvalidHandle);
        EXPECT_EQ(type, 0xEEu);
        EXPECT_EQ(needed, 0xEEu);
        EXPECT_EQ(data[0], 0xCC);
        // Closing it closes nothing, the printer opened before included.
        platform::ClosePrinter(handle);
    }
    EXPECT_EQ(local, 0);
    EXPECT_EQ(ReadValue(office, u"A", 4).data[0], 2);
    platform::ClosePrinter(office);
    EXPECT_EQ(ReadValue(office, u"A", 4).status, platform::kErrorInvalidHandle);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

TEST_F(PrinterHandles, EntryPointsAnswerAForeignHandleAsAPrinterWithoutValues) {
    // Each Root item asked with handle 0x1234 answers as it does with no
    // printer at all.
    const test::Request none = test::Request(1).Set(0, 154);
    const test::Request foreign = test::Request(none).Printer(kForeign);
    for (uint32_t item = 0x0001; item <= 0x0030; ++item) {
        const test::Answer expected = test::Ask(test::ExportedCall(HVL_AccessRootDataBase, item, none.Record()), 256);
        const test::Answer answer = test::Ask(test::ExportedCall(HVL_AccessRootDataBase, item, foreign.Record()), 256);
        EXPECT_EQ(answer.result, expected.result) << std::hex << item;
        EXPECT_EQ(answer.size, expected.size) << std::hex << item;
        EXPECT_EQ(answer.bytes, expected.bytes) << std::hex << item;
    }
}

// Root item 0x0002 reads printer value "Mode" (named by item 0x0008 for key
// 7): 1 when it holds 3, else 0 from its default case.
struct ModeImage {
    test::FixtureImage f;
    ModeImage() {
        using test::CaseNode;
        using test::Node;
        const uint32_t name = f.Text("Mode");
        const uint32_t one = f.Bytes({1});
        const uint32_t zero = f.Bytes({0});
        f.Add(Node(KIND_SETTING_SWITCH, 1, 1, 0));            // 0: item 0x0008 on s0
        f.Add(CaseNode(KIND_VALUE_CASE, 2, 7));                // 1
        f.Add(Node(KIND_LEAF_TEXT, name, 5, kValueNameItem));  // 2
        f.Add(Node(KIND_PRINTER_DATA_SWITCH, 4, 2, 7));        // 3: item 0x0002
        f.Add(CaseNode(KIND_VALUE_CASE, 6, 3));                // 4
        f.Add(CaseNode(KIND_DEFAULT_CASE, 7, 0));              // 5
        f.Add(Node(KIND_LEAF_INT8, one, 1, 0x0002));           // 6
        f.Add(Node(KIND_LEAF_INT8, zero, 1, 0x0002));          // 7
        f.Index(0x0002, 3);
        f.Index(kValueNameItem, 0);
    }
};

TEST_F(PrinterHandles, TheEngineReadsThroughAForeignHandleAsThroughAPrinterWithoutTheValue) {
    WritePrinter("Office.reg", "\"Mode\"=dword:00000003\n");
    WritePrinter("Empty.reg", "");
    const ModeImage image;
    const struct {
        const char* label;
        platform::PrinterHandle handle;
        const char16_t* printerName;
        int32_t result;
        int32_t value;
    } kRequests[] = {
        {"Office by name", nullptr, u"Office", RESULT_OK, 1},
        {"Empty by name", nullptr, u"Empty", RESULT_OK, 0},
        {"handle 0x1234", kForeign, nullptr, RESULT_OK, 0},
        {"handle 0x1234 beside a name", kForeign, u"Office", RESULT_OK, 0},
    };
    for (const auto& request : kRequests) {
        SCOPED_TRACE(request.label);
        const test::Request record = test::Request(0).Printer(request.handle).PrinterName(request.printerName);
        // An int8 leaf is answered as a 32-bit number.
        const test::Answer a = test::Ask(test::EntryCall(image.f.View(), Partition::Root, 0x0002, record.Record()), 4);
        EXPECT_EQ(a.result, request.result);
        EXPECT_EQ(a.Word(0), request.value);
    }
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

// Through the real store: an answer that reads no printer data (item 0x0008
// itself names a value, it reads none) opens no file for a named printer,
// and one that does reads the file once.
TEST_F(PrinterHandles, ANamedPrinterIsReadOnlyForAnAnswerThatReadsItsData) {
    WritePrinter("Office.reg", "\"Mode\"=dword:00000003\n");
    const ModeImage image;
    const test::Request record = test::Request(1).Set(0, 7).PrinterName(u"Office");
    testing::FailStoreAllocation(0);
    EXPECT_EQ(test::Ask(test::EntryCall(image.f.View(), Partition::Root, kValueNameItem, record.Record()), 16).result,
              RESULT_OK);
    EXPECT_EQ(testing::StoreAllocations(), 0u) << "a file was read for an answer that needs none";
    const test::Answer mode = test::Ask(test::EntryCall(image.f.View(), Partition::Root, 0x0002, record.Record()), 16);
    EXPECT_EQ(mode.result, RESULT_OK);
    EXPECT_EQ(mode.bytes[0], 1);
    // The file's bytes and the parsed printer: one read of the file.
    EXPECT_EQ(testing::StoreAllocations(), 2u);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

TEST_F(PrinterHandles, ThreadsOpenReadAndCloseTogether) {
    WritePrinter("Office.reg", "\"A\"=dword:00000002\n");
    WritePrinter("Lab.reg", "\"A\"=dword:00000003\n");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const char16_t* name = t % 2 == 0 ? u"Office" : u"Lab";
            const uint8_t value = t % 2 == 0 ? 2 : 3;
            for (int i = 0; i < 200; ++i) {
                platform::PrinterHandle handle = nullptr;
                if (!platform::OpenPrinter(name, &handle) || ReadValue(handle, u"A", 4).data[0] != value ||
                    ReadValue(kForeign, u"A", 4).status != platform::kErrorInvalidHandle) {
                    ++wrong;
                }
                platform::ClosePrinter(handle);
                // A closed handle is looked up, never followed into the
                // printer another thread may be freeing.
                static_cast<void>(ReadValue(handle, u"A", 4));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

// A printer closed while a read holds it stays whole for that read and is
// freed when the read lets go; no read can take it after the close.
TEST_F(PrinterHandles, AClosedPrinterIsFreedByItsLastReader) {
    WritePrinter("Office.reg", "\"A\"=dword:00000002\n");
    platform::PrinterHandle handle = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
    const long open = testing::StoreBlocksHeld();
    const auto number = reinterpret_cast<uintptr_t>(handle);
    const platform::PinnedPrinter first = platform::PinPrinter(number);
    const platform::PinnedPrinter second = platform::PinPrinter(number);
    ASSERT_NE(first.printer, nullptr);
    ASSERT_EQ(second.printer, first.printer);

    platform::ClosePrinter(handle);
    EXPECT_EQ(platform::PinPrinter(number).printer, nullptr);
    EXPECT_EQ(ReadValue(handle, u"A", 4).status, platform::kErrorInvalidHandle);
    EXPECT_EQ(testing::StoreBlocksHeld(), open) << "freed under its readers";
    uint32_t type = 0;
    uint32_t needed = 0;
    uint8_t data[4] = {};
    EXPECT_EQ(platform::ReadStoredValue(*first.printer, u"A", &type, data, sizeof data, &needed),
              platform::kSuccess);
    EXPECT_EQ(data[0], 2);

    platform::UnpinPrinter(first);
    EXPECT_EQ(testing::StoreBlocksHeld(), open);
    platform::UnpinPrinter(second);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
    // The slot is free again, and the old handle does not name its next use.
    platform::PrinterHandle next = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &next));
    EXPECT_EQ(ReadValue(handle, u"A", 4).status, platform::kErrorInvalidHandle);
    platform::ClosePrinter(next);
}

// Asks item 0x0002 of the Mode image for the printer Office by name: 1 when
// the value was read through an open printer.
int32_t ModeByName(const ModeImage& image) {
    const test::Request record = test::Request(0).PrinterName(u"Office");
    const test::Answer a = test::Ask(test::EntryCall(image.f.View(), Partition::Root, 0x0002, record.Record()), 4);
    return a.result == RESULT_OK ? a.Word(0) : -1;
}

// Threads that open, read and close Office by name until stopped; counts
// the calls that answered wrongly.
struct CallersByName {
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    CallersByName(const ModeImage& image, int count) {
        for (int t = 0; t < count; ++t) {
            threads.emplace_back([this, &image] {
                while (!stop) {
                    if (ModeByName(image) != 1) ++wrong;
                }
            });
        }
    }
    ~CallersByName() {
        stop = true;
        for (std::thread& thread : threads) thread.join();
    }
};

// The exit status of child, or -1 when it has not ended within the limit
// (it is killed then).
int WaitForChild(pid_t child, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child forked while other threads are inside the table of open printers
// finds no lock held there: it opens, reads and closes as the parent does.
TEST_F(PrinterHandles, AChildForkedWhileThreadsCallByNameAnswers) {
    WritePrinter("Office.reg", "\"Mode\"=dword:00000003\n");
    const ModeImage image;
    int hung = 0;
    int failed = 0;
    {
        const CallersByName callers(image, 4);
        for (int i = 0; i < 200; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) ::_exit(ModeByName(image) == 1 ? 0 : 1);
            const int status = WaitForChild(child, std::chrono::seconds(20));
            if (status < 0) ++hung;
            if (status > 0) ++failed;
        }
        EXPECT_EQ(callers.wrong, 0);
    }
    EXPECT_EQ(hung, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

// Nothing gives a caller on POSIX a handle, and one it makes up reads no
// printer, whatever its bits: while one thread calls by name, another asks
// for the same item with handles it guesses (small numbers, the neighbours
// of a handle the table issued before, random words, random words of the
// issued handles' form) and never reads the printer's value.
TEST_F(PrinterHandles, MadeUpHandlesReadNoPrinterWhileAnotherThreadCallsByName) {
    WritePrinter("Office.reg", "\"Mode\"=dword:00000003\n");
    const ModeImage image;
    platform::PrinterHandle issued = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &issued));
    platform::ClosePrinter(issued);
    const auto before = reinterpret_cast<uintptr_t>(issued);
    long calls = 0;
    long reads = 0;
    {
        const CallersByName callers(image, 1);
        std::mt19937_64 random(20261218);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (uintptr_t i = 1; std::chrono::steady_clock::now() < end; ++i) {
            const uintptr_t guesses[] = {i, before + i, before - i, before ^ i, static_cast<uintptr_t>(random()),
                                         static_cast<uintptr_t>((uint64_t{2} << 62) | (random() >> 2))};
            for (const uintptr_t guess : guesses) {
                const test::Request record = test::Request(0).Printer(reinterpret_cast<platform::PrinterHandle>(guess));
                const test::Answer a =
                    test::Ask(test::EntryCall(image.f.View(), Partition::Root, 0x0002, record.Record()), 4);
                ++calls;
                if (a.result != RESULT_OK || a.Word(0) != 0) ++reads;
            }
        }
        EXPECT_EQ(callers.wrong, 0);
    }
    EXPECT_EQ(reads, 0) << "of " << calls << " calls with made-up handles";
    EXPECT_GT(calls, 1000);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

// The exported function of partition.
HvlAccessFunction ExportOf(Partition partition) {
    constexpr HvlAccessFunction kExports[] = {HVL_AccessRootDataBase, HVL_AccessDrvDataBase, HVL_AccessLMDataBase,
                                              HVL_AccessMntDataBase,  HVL_AccessPADataBase,  HVL_AccessSMDataBase};
    static_assert(std::size(kExports) == kPartitionCount);
    return kExports[static_cast<std::size_t>(partition)];
}

// True when a node of image reads the locale (a country selector) or the
// clock (the clock and silent-mode blocks): the reads that take the C
// library's locks.
bool ReadsLocaleOrClock(const DatabaseImage& image) {
    for (uint32_t i = 0; i < image.nodeCount; ++i) {
        const NodeEntry node = image.nodes[i];
        const uint8_t kind = NodeKindOf(node.head);
        const uint16_t subKind = CountOf(node.tail);
        if (kind == KIND_COUNTRY_SWITCH) return true;
        if (kind == KIND_LEAF_COMPUTED && (subKind == static_cast<uint16_t>(ComputedKind::ClockBlock) ||
                                           subKind == static_cast<uint16_t>(ComputedKind::SilentBlock))) {
            return true;
        }
    }
    return false;
}

// What the README promises a forked child: the built-in database reads
// neither the locale nor the clock, and the store and the table of open
// printers take no lock, so a child forked while threads call every item
// through the six exports, naming a printer, answers every item as the
// parent does.
TEST_F(PrinterHandles, AChildForkedWhileThreadsCallEveryBuiltinItemAnswersThemAll) {
#if defined(__SANITIZE_ADDRESS__)
    // The address checker's heap takes locks that a fork does not hand over
    // (the C library's heap does), so under it a child can wait forever in
    // any allocation, the test's own included: the promise is the library's
    // over the C library's heap.
    GTEST_SKIP() << "the address checker's heap is not safe to use after a fork of a threaded process";
#endif
    WritePrinter("Office.reg", "\"Mode\"=dword:00000003\n");
    const DatabaseImage& builtin = BuiltinImage();
    ASSERT_FALSE(ReadsLocaleOrClock(builtin)) << "the README's fork promise no longer holds for every item";
    const std::vector<int32_t> settings(kFullRequestSettings, 0);
    const char* strings[] = {"SSR", "BK", "CL", "x"};
    RequestRecord request{};
    request.settingCount = kFullRequestSettings;
    request.settings = settings.data();
    request.stringCount = static_cast<uint32_t>(std::size(strings));
    request.strings = strings;
    request.printerName = u"Office";
    struct Item {
        HvlAccessFunction entry;
        uint16_t id;
        test::Answer answer;
    };
    std::vector<Item> items;
    for (uint32_t i = 0; i < builtin.itemCount; ++i) {
        const uint16_t id = builtin.itemIds[i];
        const PartitionRange* range = PartitionOfId(id);
        if (range == nullptr) continue;  // an Internal item
        const HvlAccessFunction entry = ExportOf(range->partition);
        items.push_back({entry, id, test::AnswerOf(test::ExportedCall(entry, id, &request))});
    }
    ASSERT_GT(items.size(), 100u);
    const auto everyAnswerHolds = [&] {
        for (const Item& item : items) {
            if (!(test::AnswerOf(test::ExportedCall(item.entry, item.id, &request)) == item.answer)) return false;
        }
        return true;
    };
    const ModeImage image;
    int hung = 0;
    int failed = 0;
    {
        const CallersByName callers(image, 2);
        std::atomic<bool> stop{false};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&] {
                while (!stop) {
                    if (!everyAnswerHolds()) ++wrong;
                }
            });
        }
        for (int i = 0; i < 100; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) ::_exit(everyAnswerHolds() && ModeByName(image) == 1 ? 0 : 1);
            const int status = WaitForChild(child, std::chrono::seconds(20));
            if (status < 0) ++hung;
            if (status > 0) ++failed;
        }
        stop = true;
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(callers.wrong, 0);
    }
    EXPECT_EQ(hung, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

// Opens per unit of time, with the given number of threads reading through
// one open handle meanwhile.
double OpensPerSecond(int readers) {
    platform::PrinterHandle shared = nullptr;
    EXPECT_TRUE(platform::OpenPrinter(u"Office", &shared));
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < readers; ++t) {
        threads.emplace_back([&] {
            while (!stop) static_cast<void>(ReadValue(shared, u"Mode", 4));
        });
    }
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(300);
    long opens = 0;
    while (std::chrono::steady_clock::now() < end) {
        platform::PrinterHandle handle = nullptr;
        if (platform::OpenPrinter(u"Office", &handle)) ++opens;
        platform::ClosePrinter(handle);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop = true;
    for (std::thread& thread : threads) thread.join();
    platform::ClosePrinter(shared);
    return static_cast<double>(opens) / seconds;
}

// Readers of one printer never hold up an open of another: with six of them
// reading all the time, opens go on at a fair share of their pace alone
// (a table that lets readers shut out an open managed one in thousands).
TEST_F(PrinterHandles, OpensGoOnWhileManyThreadsRead) {
    WritePrinter("Office.reg", "\"Mode\"=dword:00000003\n");
    const double alone = OpensPerSecond(0);
    const double beside = OpensPerSecond(6);
    ASSERT_GT(alone, 0);
    // Seven threads share the machine's cores: an open's fair share is at
    // least a seventh of the pace alone; a twentieth leaves room for noise.
    EXPECT_GT(beside / alone, 1.0 / 20) << alone << " opens/s alone, " << beside << " beside six readers";
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

// Handles of a slot's earlier uses stay closed when the slot is used again,
// and a full table refuses the next open without harm.
TEST_F(PrinterHandles, EveryOpenHasItsOwnHandleAndAFullTableRefuses) {
    WritePrinter("Office.reg", "\"A\"=dword:00000002\n");
    std::vector<platform::PrinterHandle> open;
    platform::PrinterHandle handle = nullptr;
    while (open.size() < 5000 && platform::OpenPrinter(u"Office", &handle)) open.push_back(handle);
    EXPECT_EQ(open.size(), platform::kMaxOpenPrinters) << "the table holds a fixed number of printers";
    const long held = testing::StoreBlocksHeld();
    EXPECT_FALSE(platform::OpenPrinter(u"Office", &handle));
    EXPECT_EQ(testing::StoreBlocksHeld(), held) << "a refused open keeps nothing";
    // A call by name beyond the full table goes on without the printer, so
    // the printer-data selector answers RESULT_NO_TARGET.
    const ModeImage image;
    const test::Request byName = test::Request(0).PrinterName(u"Office");
    EXPECT_EQ(test::Ask(test::EntryCall(image.f.View(), Partition::Root, 0x0002, byName.Record()), 4).result,
              RESULT_NO_TARGET);
    EXPECT_EQ(testing::StoreBlocksHeld(), held);

    std::vector<platform::PrinterHandle> closed(open.begin(), open.begin() + 10);
    for (const platform::PrinterHandle h : closed) platform::ClosePrinter(h);
    std::vector<platform::PrinterHandle> reopened;
    while (platform::OpenPrinter(u"Office", &handle)) reopened.push_back(handle);
    EXPECT_EQ(reopened.size(), closed.size());
    for (const platform::PrinterHandle h : closed) {
        EXPECT_EQ(ReadValue(h, u"A", 4).status, platform::kErrorInvalidHandle);
        for (const platform::PrinterHandle r : reopened) EXPECT_NE(h, r);
    }
    for (const platform::PrinterHandle h : reopened) EXPECT_EQ(ReadValue(h, u"A", 4).data[0], 2);
    for (const platform::PrinterHandle h : open) platform::ClosePrinter(h);
    for (const platform::PrinterHandle h : reopened) platform::ClosePrinter(h);
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
}

}  // namespace
}  // namespace hvl
