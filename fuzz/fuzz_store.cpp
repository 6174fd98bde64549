// fuzz_store - the POSIX printer-data store as the library meets it: the
// input becomes a printer's file in a private store directory, the printer
// is opened by its name, and values are read through the platform layer's
// spooler calls, checking the size protocol the spooler guarantees on every
// read.
//
// Input: a mode byte; with mode & 8, the printer's name ended by '\n' (else
// the printer is P); value names each ended by '\n'; then the file's bytes.
// A name the store may open gets the file and must open it; any other must
// open nothing, and the values are then read from P. Names are UTF-8 when
// well-formed, else raw UTF-16 code units.
// Mode & 7 == 0 reads one name (and its ASCII case swapped, which must give
// the same answer); otherwise (mode & 7) + 1 names are read through one
// open handle, each twice.
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "platform/platform.h"
#include "store_directory.h"

namespace hvl::fuzz {
namespace {

using platform::PrinterHandle;

std::u16string SwapAsciiCase(std::u16string name) {
    for (char16_t& unit : name) {
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        } else if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return name;
}

// What one value name reads as: the result, and for a found value its type and bytes.
struct Answer {
    uint32_t result = platform::kErrorNotFound;
    uint32_t type = 0;
    std::vector<uint8_t> bytes;

    bool operator==(const Answer&) const = default;
};

constexpr uint8_t kUntouched = 0xA5;
constexpr uint32_t kNoSize = 0xDEADBEEF;

// Reads a value as a caller of the spooler does: a size query, then a read
// into a buffer of the size given, then one a byte too small. Every step
// checks the protocol: the size written whenever a value is found, no byte
// written past the buffer, and the same value each time.
Answer ReadValue(PrinterHandle printer, const std::u16string& name) {
    Answer answer;
    uint32_t needed = kNoSize;
    answer.result = platform::GetPrinterData(printer, name.c_str(), &answer.type, nullptr, 0, &needed);
    if (answer.result == platform::kErrorNotFound) return answer;
    Check(answer.result == platform::kSuccess || answer.result == platform::kErrorMoreData,
          "a size query gave a result the spooler never gives");
    Check(needed != kNoSize, "a found value's size was not written");
    Check((answer.result == platform::kSuccess) == (needed == 0), "a size query succeeded for a value with bytes");
    Check(answer.type == platform::kTypeDword || answer.type == platform::kTypeBinary ||
              answer.type == platform::kTypeText,
          "a value of a type the store does not hold");

    // An exact heap block, so that the sanitizer sees a write past it, and
    // a guard band checked by hand for builds without one.
    std::vector<uint8_t> buffer(static_cast<std::size_t>(needed) + 16, kUntouched);
    uint32_t filled = kNoSize;
    uint32_t type = 0;
    const uint32_t read = platform::GetPrinterData(printer, name.c_str(), &type, buffer.data(), needed, &filled);
    Check(read == platform::kSuccess, "a buffer of the size given was not enough");
    Check(filled == needed && type == answer.type, "the value changed between the size query and the read");
    for (std::size_t i = needed; i < buffer.size(); ++i) Check(buffer[i] == kUntouched, "a write past the buffer");
    answer.bytes.assign(buffer.begin(), buffer.begin() + needed);

    if (answer.type == platform::kTypeDword) Check(needed == 4, "a dword of other than 4 bytes");
    if (answer.type == platform::kTypeText) {
        Check(needed >= 2 && needed % 2 == 0 && answer.bytes[needed - 2] == 0 && answer.bytes[needed - 1] == 0,
              "a text that is not NUL-terminated UTF-16");
    }

    if (needed != 0) {
        std::fill(buffer.begin(), buffer.end(), kUntouched);
        uint32_t shortNeeded = kNoSize;
        const uint32_t small = platform::GetPrinterData(printer, name.c_str(), &type, buffer.data(), needed - 1, &shortNeeded);
        Check(small == platform::kErrorMoreData && shortNeeded == needed, "a short buffer was not refused with the size");
        for (std::size_t i = needed - 1; i < buffer.size(); ++i) {
            Check(buffer[i] == kUntouched, "a write past a short buffer");
        }
    }
    answer.result = platform::kSuccess;
    return answer;
}

}  // namespace
}  // namespace hvl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hvl;
    using namespace hvl::fuzz;
    MakeStore();
    FuzzInput in{data, size};
    const uint8_t mode = in.Byte();
    // The printer's own name, or P.
    const std::u16string printerName = (mode & 8) != 0 ? WideName(in.Until('\n')) : std::u16string(u"P");
    const std::size_t nameCount = (mode & 7) == 0 ? 1 : (mode & 7) + 1u;
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < nameCount; ++i) names.push_back(WideName(in.Until('\n')));
    const std::string fileName = FileOfPrinter(printerName);
    const std::string_view contents = in.Rest();
    WriteStoreFile(fileName.empty() ? "P.reg" : fileName, contents);

    const int freeBefore = LowestFreeDescriptor();
    platform::PrinterHandle printer = nullptr;
    if (fileName.empty()) {
        // A name the store may not open opens nothing, whatever lies in the
        // store or beside it; the values are then read from P.
        Check(!platform::OpenPrinter(printerName.c_str(), &printer) && printer == nullptr,
              "a printer name that could name another place was opened");
        Check(LowestFreeDescriptor() == freeBefore, "a refused open left a descriptor open");
        Check(platform::OpenPrinter(u"P", &printer) && printer != nullptr, "printer P's file is there but did not open");
    } else {
        Check(platform::OpenPrinter(printerName.c_str(), &printer) && printer != nullptr,
              "a printer's file is there but its name did not open it");
    }
    if (nameCount == 1) {
        const Answer answer = ReadValue(printer, names[0]);
        Check(ReadValue(printer, SwapAsciiCase(names[0])) == answer, "a value name's ASCII case mattered");
    } else {
        std::vector<Answer> answers;
        for (const std::u16string& name : names) answers.push_back(ReadValue(printer, name));
        for (std::size_t i = 0; i < names.size(); ++i) {
            Check(ReadValue(printer, names[i]) == answers[i], "a second read through one handle differed");
        }
    }
    platform::ClosePrinter(printer);
    Check(LowestFreeDescriptor() == freeBefore, "a descriptor was left open");
    // The store keeps P's file only, so that the directory stays small.
    if (!fileName.empty() && fileName != "P.reg") ::unlink(StorePath(fileName).c_str());
    return 0;
}
