// The shipped DLL as a driver component uses it: loaded by name, entry
// points bound by name or by ordinal, printers opened through the real
// spooler.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "hvlapi.h"
#include "spooler_printer.h"

namespace hvl::test {
namespace {

using EntryPoint = int32_t(HVL_CALL*)(uint32_t, const RequestRecord*, uint32_t, void*, uint32_t*);

struct Answer {
    int32_t result = 0;
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const Answer&) const = default;
};

// Both calls of the size protocol.
Answer AskTwice(EntryPoint entry, uint32_t itemId, const RequestRecord& request) {
    Answer a;
    a.result = entry(itemId, &request, 0, nullptr, &a.size);
    if (a.result != RESULT_MORE_DATA) return a;
    a.bytes.assign(a.size, 0);
    a.result = entry(itemId, &request, a.size, a.bytes.data(), &a.size);
    return a;
}

// Settings 52 = 0 and 5 = 1: the media-type choice list has two entries.
struct MediaRequest {
    std::vector<int32_t> settings = std::vector<int32_t>(95, 0);
    RequestRecord record{};
    MediaRequest() {
        settings[5] = 1;
        record.settingCount = static_cast<uint32_t>(settings.size());
        record.settings = settings.data();
    }
};

TEST(Dll, ResolvesEachEntryPointByNameAndByOrdinal) {
    HMODULE module = LoadLibraryW(L"hvl_vrx708kt.dll");
    ASSERT_NE(module, nullptr) << "LoadLibraryW failed with error " << GetLastError();
    const char* const names[] = {"HVL_AccessRootDataBase", "HVL_AccessDrvDataBase",
                                 "HVL_AccessLMDataBase",   "HVL_AccessMntDataBase",
                                 "HVL_AccessPADataBase",   "HVL_AccessSMDataBase"};
    for (WORD ordinal = 1; ordinal <= 6; ++ordinal) {
        const FARPROC byName = GetProcAddress(module, names[ordinal - 1]);
        const FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        EXPECT_NE(byName, nullptr) << names[ordinal - 1];
        EXPECT_EQ(byName, byOrdinal) << names[ordinal - 1] << " is not ordinal " << ordinal;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(7)), nullptr);

    // Bound by ordinal, the Drv entry point answers as the one the import
    // library bound.
    const auto drv = reinterpret_cast<EntryPoint>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(2))));
    ASSERT_NE(drv, nullptr);
    const MediaRequest request;
    const Answer loaded = AskTwice(drv, 0x1012, request.record);
    EXPECT_EQ(loaded.result, RESULT_OK);
    EXPECT_EQ(loaded.size, 40u);
    EXPECT_EQ(loaded, AskTwice(HVL_AccessDrvDataBase, 0x1012, request.record));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Dll, OpensPrintersByNameAndLeavesTheCallersHandleOpen) {
    SpoolerPrinter printer(TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    MediaRequest plain;
    const Answer expected = AskTwice(HVL_AccessDrvDataBase, 0x1012, plain.record);
    ASSERT_EQ(expected.result, RESULT_OK);

    // A printer the spooler knows, one it does not, and the caller's own
    // handle: the answer is the same, as no item of this model reads
    // printer data for this list.
    MediaRequest byName;
    byName.record.printerName = printer.name().c_str();
    EXPECT_EQ(AskTwice(HVL_AccessDrvDataBase, 0x1012, byName.record), expected);
    MediaRequest unknown;
    unknown.record.printerName = L"HVL No Such Printer";
    EXPECT_EQ(AskTwice(HVL_AccessDrvDataBase, 0x1012, unknown.record), expected);
    MediaRequest byHandle;
    byHandle.record.printerHandle = printer.handle();
    EXPECT_EQ(AskTwice(HVL_AccessDrvDataBase, 0x1012, byHandle.record), expected);

    // The caller's handle is still open: the spooler takes a value through it.
    EXPECT_TRUE(printer.SetDword(L"VrxUI_Probe", 1));
}

}  // namespace
}  // namespace hvl::test
