// The POSIX platform accepts only the printer handles it issued: any other
// handle is a printer whose reads fail, and is never followed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "answering.h"
#include "failing_store_heap.h"
#include "fixture_image.h"
#include "hvlapi.h"
#include "image/image_graph.h"
#include "platform/platform.h"
#include "platform/printer_handles.h"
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
