// printer_data.cpp - the two outside values a selector can read: a 32-bit
// printer-data value, and the country code of the user's locale.
#include "engine/printer_data.h"

#include <cstdlib>
#include <cstring>

#include "engine/byte_order.h"
#include "image/image_graph.h"
#include "platform/platform.h"

namespace hvl {

int32_t ReadPrinterDataDword(const DatabaseImage& image, void* printerHandle, uint32_t nameHead,
                             uint32_t nameTail, int32_t* value) {
    if (printerHandle == nullptr) return 1;
    if (value == nullptr) return -1;
    const uint32_t offset = OperandOf(nameHead);
    const uint16_t count = CountOf(nameTail);
    if (NodeKindOf(nameHead) != KIND_LEAF_TEXT || image.bytePool == nullptr ||
        !SliceFits(offset, count, image.byteCount)) {
        return -1;
    }
    // One extra code unit guarantees a terminator even for a name leaf that
    // does not store its own NUL.
    const std::size_t units = static_cast<std::size_t>(count) + 1;
    auto* name = static_cast<HVL_WCHAR*>(platform::AllocFixed(units * sizeof(HVL_WCHAR)));
    if (name == nullptr) return -1;
    std::memset(name, 0, units * sizeof(HVL_WCHAR));
    for (uint32_t i = 0; i < count; ++i) name[i] = static_cast<HVL_WCHAR>(image.bytePool[offset + i]);

    // Cleared first, so that a value shorter than 4 bytes reads as its bytes
    // followed by zeros rather than as stale stack contents.
    *value = 0;
    uint8_t data[4] = {0, 0, 0, 0};
    uint32_t type = platform::kTypeDword;
    uint32_t needed = 0;
    const uint32_t status = platform::GetPrinterData(printerHandle, name, &type, data, sizeof(data), &needed);
    platform::FreeFixed(name);
    if (status != platform::kSuccess) return 1;
    *value = LoadInt32(data, 0);
    return 0;
}

int32_t GetUserCountryCode(uint16_t sourceKey, int32_t* value) {
    if (value == nullptr || sourceKey != kCountrySourceKey) return -1;
    const uint32_t length = platform::GetLocaleCountryCode(nullptr, 0);
    if (length == 0) return -1;
    auto* text = static_cast<char*>(platform::AllocFixed(length));
    if (text == nullptr) return -1;
    std::memset(text, 0, length);
    const uint32_t written = platform::GetLocaleCountryCode(text, length);
    int32_t result = -1;
    if (written != 0) {
        text[length - 1] = '\0';  // parse only inside the block, whatever was written
        *value = static_cast<int32_t>(std::atoi(text));
        result = 0;
    }
    platform::FreeFixed(text);
    return result;
}

}  // namespace hvl
