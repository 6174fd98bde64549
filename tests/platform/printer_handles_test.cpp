// The POSIX platform accepts only the printer handles it issued: any other
// handle is a printer whose reads fail, and is never followed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "entry/access.h"
#include "failing_store_heap.h"
#include "fixture_image.h"
#include "hvlapi.h"
#include "image/image_graph.h"
#include "platform/platform.h"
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
    for (uint32_t item = 0x0001; item <= 0x0030; ++item) {
        int32_t settings[1] = {154};
        RequestRecord none{nullptr, 0, 0, nullptr, 1, settings, nullptr};
        RequestRecord foreign = none;
        foreign.printerHandle = kForeign;
        uint8_t expected[256] = {};
        uint8_t answer[256] = {};
        uint32_t expectedSize = 0;
        uint32_t answerSize = 0;
        const int32_t expectedResult = HVL_AccessRootDataBase(item, &none, sizeof expected, expected, &expectedSize);
        EXPECT_EQ(HVL_AccessRootDataBase(item, &foreign, sizeof answer, answer, &answerSize), expectedResult)
            << std::hex << item;
        EXPECT_EQ(answerSize, expectedSize) << std::hex << item;
        EXPECT_EQ(std::vector<uint8_t>(answer, answer + answerSize),
                  std::vector<uint8_t>(expected, expected + expectedSize))
            << std::hex << item;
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
        const RequestRecord record{request.handle, 0, 0, nullptr, 0, nullptr, request.printerName};
        int32_t value = -1;  // an int8 leaf is answered as a 32-bit number
        uint32_t size = 0;
        EXPECT_EQ(AccessDataBase(image.f.View(), Partition::Root, 0x0002, &record, sizeof value, &value, &size),
                  request.result);
        EXPECT_EQ(value, request.value);
    }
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

}  // namespace
}  // namespace hvl
