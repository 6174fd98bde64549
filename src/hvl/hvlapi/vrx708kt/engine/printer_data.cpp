// printer_data.cpp - the outside values a walk can read: printer-data values
// through the call's printer, and the country code of the user's locale.
#include "engine/printer_data.h"

#include <cstdlib>
#include <cstring>

#include "engine/byte_order.h"
#include "image/image_graph.h"
#include "platform/platform.h"

namespace hvl {

// Without a call context the request's own handle is used, or null without a request. With one,
// openTried is set before the open, so a printer whose open failed is not tried again in the same
// call: its handle stays null and later reads get RESULT_NO_VALUE or RESULT_NO_TARGET from their
// callers.
platform::PrinterHandle PrinterHandleOf(CallContext* call, const RequestRecord* request) {
    if (call == nullptr) return request != nullptr ? request->printerHandle : nullptr;
    CallPrinter& printer = call->printer;
    if (!printer.openTried) {
        printer.openTried = true;
        platform::PrinterHandle opened = nullptr;
        printer.handle = platform::OpenPrinter(printer.name, &opened) ? opened : nullptr;
    }
    return printer.handle;
}

void CloseCallPrinter(CallPrinter& printer) {
    // Only a handle that an open produced is closed; handle is reset to null so a second close
    // does nothing, while openTried stays set, so the printer is not reopened in this context.
    if (printer.handle == nullptr) return;
    platform::ClosePrinter(printer.handle);
    printer.handle = nullptr;
}

bool ReadPrinterWord(platform::PrinterHandle handle, const HVL_WCHAR* name, uint8_t word[4]) {
    // Cleared before any test, so every false return also leaves four zero bytes.
    std::memset(word, 0, 4);
    if (handle == nullptr) return false;
    uint32_t type = platform::kTypeDword;
    uint32_t needed = 0;
    // Only kSuccess counts as read; the size the call reports in needed is not examined.
    return platform::GetPrinterData(handle, name, &type, word, 4, &needed) == platform::kSuccess;
}

int32_t ReadPrinterDataDword(const DatabaseImage& image, platform::PrinterHandle printerHandle, uint32_t nameHead,
                             uint32_t nameTail, int32_t* value) {
    if (printerHandle == nullptr) return RESULT_NO_VALUE;
    if (value == nullptr) return RESULT_ERROR;
    const uint32_t offset = OperandOf(nameHead);
    const uint16_t count = CountOf(nameTail);
    // The name must be a LeafText whose bytes lie wholly inside the byte pool.
    if (NodeKindOf(nameHead) != KIND_LEAF_TEXT || image.bytePool == nullptr ||
        !SliceFits(offset, count, image.byteCount)) {
        return RESULT_ERROR;
    }
    // One extra code unit guarantees a terminator even for a name leaf that
    // does not store its own NUL.
    const std::size_t units = static_cast<std::size_t>(count) + 1;
    auto* name = static_cast<HVL_WCHAR*>(platform::AllocFixed(units * sizeof(HVL_WCHAR)));
    if (name == nullptr) return RESULT_ERROR;
    std::memset(name, 0, units * sizeof(HVL_WCHAR));
    // Each stored byte becomes one code unit; with count 3, units is 4 and name[3] stays the
    // zeroed terminator.
    for (uint32_t i = 0; i < count; ++i) name[i] = static_cast<HVL_WCHAR>(image.bytePool[offset + i]);

    uint8_t data[4];
    const bool read = ReadPrinterWord(printerHandle, name, data);
    platform::FreeFixed(name);
    *value = read ? LoadInt32(data, 0) : 0;
    return read ? RESULT_OK : RESULT_NO_VALUE;
}

bool GetUserCountryCode(uint16_t sourceKey, int32_t* value) {
    if (value == nullptr || sourceKey != kCountrySourceKey) return false;
    // A first call with no buffer asks for the length needed; zero means the locale gives no code.
    const uint32_t length = platform::GetLocaleCountryCode(nullptr, 0);
    if (length == 0) return false;
    auto* text = static_cast<char*>(platform::AllocFixed(length));
    if (text == nullptr) return false;
    std::memset(text, 0, length);
    const uint32_t written = platform::GetLocaleCountryCode(text, length);
    bool result = false;
    if (written != 0) {
        text[length - 1] = '\0';  // parse only inside the block, whatever was written
        *value = static_cast<int32_t>(std::atoi(text));
        result = true;
    }
    platform::FreeFixed(text);
    return result;
}

}  // namespace hvl
