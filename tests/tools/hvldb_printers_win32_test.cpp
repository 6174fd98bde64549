// hvldb_printers_win32_test.cpp - hvldb printers on Windows: the printers
// installed in the spooler, each with the values the model reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "hvldb_run.h"
#include "spooler_printer.h"

namespace hvl::test {
namespace {

// The lines `printers` shows for one printer: its own and its values'.
// Printers of other tests come and go in the same spooler meanwhile, so a
// test looks at its own printer alone.
std::string PrinterBlock(const std::string& out, const std::string& quotedName) {
    const std::size_t at = out.find("\n" + quotedName + ": ");
    if (at == std::string::npos) return {};
    std::size_t end = out.find('\n', at + 1);
    while (end != std::string::npos && out.compare(end + 1, 2, "  ") == 0) end = out.find('\n', end + 1);
    return out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

// The test's printer's name as the listing quotes it (the names tests give
// their printers are ASCII).
std::string Quoted(const std::wstring& name) { return "\"" + std::string(name.begin(), name.end()) + "\""; }

// A printer in the spooler with values under names the model reads (item
// 0x0008 gives them), and one under a name it does not read.
TEST(HvldbPrinters, ListsEachPrinterWithItsValuesDecoded) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    ASSERT_TRUE(printer.SetText(L"VrxSLM_UserName", L"Caf\u00E9"));
    ASSERT_TRUE(printer.SetBinary(L"VrxSLM_DeviceID", {0x01, 0x02, 0xFF}));
    ASSERT_TRUE(printer.SetDword(L"VrxUI_SilentModeTime", 300));
    ASSERT_TRUE(printer.SetDword(L"VrxUI_NotAModelValue", 1));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("spooler: ", 0), 0u) << run.out;
    // In the order of the keys that name them: 154, 301, 303.
    EXPECT_EQ(PrinterBlock(run.out, Quoted(printer.name())),
              Quoted(printer.name()) + ": 3 values\n"
                                       "  \"VrxUI_SilentModeTime\"  dword 300 (0x0000012C)\n"
                                       "  \"VrxSLM_DeviceID\"       binary 3 bytes: 01 02 FF\n"
                                       "  \"VrxSLM_UserName\"       text \"Caf\xC3\xA9\"\n")
        << run.out;
    EXPECT_EQ(run.err, "");
}

// The spooler's value names ignore case, as the store's do: a value set
// under two spellings of the model's name is one value, listed once under
// the model's spelling with the value set last.
TEST(HvldbPrinters, NamesDifferingInCaseAreOneValue) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    ASSERT_TRUE(printer.SetDword(L"vrxui_silentmodetime", 1));
    ASSERT_TRUE(printer.SetDword(L"VRXUI_SILENTMODETIME", 2));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PrinterBlock(run.out, Quoted(printer.name())),
              Quoted(printer.name()) + ": 1 value\n  \"VrxUI_SilentModeTime\"  dword 2 (0x00000002)\n")
        << run.out;
}

// A printer without any value the model reads is listed with none.
TEST(HvldbPrinters, APrinterWithoutModelValuesHasNone) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PrinterBlock(run.out, Quoted(printer.name())), Quoted(printer.name()) + ": 0 values\n") << run.out;
}

// A printer the spooler lists but does not open is listed with the
// spooler's reason, and the others still are.
TEST(HvldbPrinters, SaysWhyThePrinterCannotBeRead) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    const DWORD denied = printer.DenyEveryone();
    if (denied == ERROR_INVALID_LEVEL) {
        GTEST_SKIP() << "Wine's spooler keeps no printer security (SetPrinterW of level 3 fails with "
                        "ERROR_INVALID_LEVEL): a printer it refuses to open cannot be made";
    }
    ASSERT_EQ(denied, static_cast<DWORD>(ERROR_SUCCESS));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string block = PrinterBlock(run.out, Quoted(printer.name()));
    EXPECT_EQ(block.rfind(Quoted(printer.name()) + ": cannot be read: the spooler does not open it: ", 0), 0u)
        << run.out;
    EXPECT_NE(block.find(" (error 5)\n"), std::string::npos) << block;  // ERROR_ACCESS_DENIED
}

// Names and texts from the spooler are shown with what a terminal would
// obey escaped: C0 and C1 controls; printable text, non-ASCII included, as
// it is.
TEST(HvldbPrinters, NamesFromTheSpoolerAreEscaped) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName() + L" \x1B[2J \x9B" L"2J");
    ASSERT_EQ(printer.error(), "");
    ASSERT_TRUE(printer.SetText(L"VrxSLM_UserName", L"Caf\u00E9\x1B"));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::wstring plain = hvl::test::TestPrinterName();
    const std::string shown = "\"" + std::string(plain.begin(), plain.end()) + " \\x1B[2J \\xC2\\x9B2J\"";
    EXPECT_EQ(PrinterBlock(run.out, shown), shown + ": 1 value\n  \"VrxSLM_UserName\"  text \"Caf\xC3\xA9\\x1B\"\n")
        << run.out;
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos) << run.out;
}

// JSON carries a printer name exactly, in JSON's own escapes.
TEST(HvldbPrinters, APrinterNameIsExactInJson) {
    const Outcome run = Hvldb({"query", "root", "2", "--printer", "a\x1B[2Jb", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(Json(run)["request"]["printer"], "a\x1B[2Jb");
}

}  // namespace
}  // namespace hvl::test
