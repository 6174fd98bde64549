// The shipped DLL as a driver component uses it: loaded by name, entry
// points bound by name or by ordinal, printers opened through the real
// spooler.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "answering.h"
#include "hvlapi.h"
#include "spooler_printer.h"

namespace hvl::test {
namespace {

// Settings 52 = 0 and 5 = 1: the media-type choice list has two entries.
Request MediaRequest() { return Request().Set(5, 1); }

// Item 0x1012 through an entry point, both calls of the size protocol.
Answer MediaList(EntryPoint entry, const Request& request) {
    return AnswerOf(ExportedCall(entry, 0x1012, request.Record()));
}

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
    const Request request = MediaRequest();
    const Answer loaded = MediaList(drv, request);
    EXPECT_EQ(loaded.result, RESULT_OK);
    EXPECT_EQ(loaded.size, 40u);
    EXPECT_EQ(loaded, MediaList(HVL_AccessDrvDataBase, request));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Dll, OpensPrintersByNameAndLeavesTheCallersHandleOpen) {
    SpoolerPrinter printer(TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    const Answer expected = MediaList(HVL_AccessDrvDataBase, MediaRequest());
    ASSERT_EQ(expected.result, RESULT_OK);

    // A printer the spooler knows, one it does not, and the caller's own
    // handle: the answer is the same, as no item of this model reads
    // printer data for this list.
    EXPECT_EQ(MediaList(HVL_AccessDrvDataBase, MediaRequest().PrinterName(printer.name().c_str())), expected);
    EXPECT_EQ(MediaList(HVL_AccessDrvDataBase, MediaRequest().PrinterName(L"HVL No Such Printer")), expected);
    EXPECT_EQ(MediaList(HVL_AccessDrvDataBase, MediaRequest().Printer(printer.handle())), expected);

    // The caller's handle is still open: the spooler takes a value through it.
    EXPECT_TRUE(printer.SetDword(L"VrxUI_Probe", 1));
}

}  // namespace
}  // namespace hvl::test
