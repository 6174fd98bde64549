// compute_leaf.cpp - values made at call time: the paper-format command and
// figures from the caller's size, the margin tables, the flag command, the
// clock-setting block and the silent-mode block.
#include "engine/commands/compute_leaf.h"

#include <cstdio>
#include <cstring>

#include "engine/commands/command_blocks.h"
#include "engine/byte_order.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "image/image_graph.h"
#include "platform/platform.h"
#include "request/request_record.h"

namespace hvl {
namespace {

constexpr uint32_t kPaperCommandSize = 13;
constexpr uint32_t kLengthFigureSize = 4;
constexpr uint32_t kMarginTableSize = 16;
constexpr uint32_t kFlagCommandSize = 12;
constexpr uint32_t kClockBlockSize = static_cast<uint32_t>(ClockCommandTemplate.size());
constexpr uint32_t kSilentBlockSize = static_cast<uint32_t>(SilentOffCommand.size());

// Settings read by the paper sub-kinds and the flag command.
constexpr uint32_t kSettingMarginWidth = 25;
constexpr uint32_t kSettingMarginLength = 26;
constexpr uint32_t kSettingWidth = 29;
constexpr uint32_t kSettingLength = 30;
constexpr uint32_t kSettingPaperSource = 52;
constexpr uint32_t kSettingFlags = 79;
constexpr uint32_t kSettingFlagValue = 80;
constexpr int32_t kBorderlessSource = 5;  // setting 52 value that takes no margin off

// The widest printable width figure, in sixtieths of an inch.
constexpr uint32_t kWidthFigureLimit = 480;

// The setting that item 0x0008 maps to the silent-mode window's value name.
constexpr int32_t kSilentWindowNameKey = 154;

// Unsigned 32-bit division with the quotient rounded up.
constexpr uint32_t DivideUp(uint32_t dividend, uint32_t divisor) {
    return dividend / divisor + (dividend % divisor != 0 ? 1u : 0u);
}

// Hundredths of a millimetre (less the margin already subtracted) to sixtieths
// of an inch. The difference is taken as an unsigned number: sizes below the
// margin wrap around rather than going negative.
constexpr uint32_t ToSixtieths(uint32_t hundredthsTimesSix) { return DivideUp(hundredthsTimesSix, 254); }

bool WantsSize(uint32_t bufferSize, const void* buffer, uint32_t size) {
    return buffer == nullptr || bufferSize < size;
}

// Sub-kinds 1 (ESC ( p paper-format command) and 4 (its length figure alone).
int32_t ComputePaperFormat(uint16_t subKind, const RequestRecord* request, uint32_t bufferSize,
                           void* buffer, uint32_t* sizeNeeded) {
    if (request == nullptr) return RESULT_ERROR;
    if (!HasSetting(request, kSettingPaperSource)) return RESULT_BAD_SETTINGS;
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    const uint32_t size = subKind == 4 ? kLengthFigureSize : kPaperCommandSize;
    *sizeNeeded = size;
    if (WantsSize(bufferSize, buffer, size)) return RESULT_MORE_DATA;

    const int32_t* s = request->settings;
    uint32_t lengthTimesSix = 6u * static_cast<uint32_t>(s[kSettingLength]);
    if (s[kSettingPaperSource] != kBorderlessSource) lengthTimesSix -= 6000u;
    const auto lengthFigure = static_cast<uint16_t>(ToSixtieths(lengthTimesSix));

    auto* out = static_cast<uint8_t*>(buffer);
    if (subKind == 4) {
        StoreWord32(out, 0, lengthFigure);
        return RESULT_OK;
    }
    const uint32_t widthTimesSix = 6u * static_cast<uint32_t>(s[kSettingWidth]) - 4080u;
    uint16_t widthFigure = static_cast<uint16_t>(ToSixtieths(widthTimesSix));
    if (widthFigure > kWidthFigureLimit) widthFigure = static_cast<uint16_t>(kWidthFigureLimit);

    const uint8_t command[kPaperCommandSize] = {
        0x1B, 0x28, 0x70, 0x08, 0x00,
        static_cast<uint8_t>(lengthFigure >> 8), static_cast<uint8_t>(lengthFigure), 0x00, 0x00,
        static_cast<uint8_t>(widthFigure >> 8), static_cast<uint8_t>(widthFigure), 0x00, 0x00};
    std::memcpy(out, command, sizeof command);
    return RESULT_OK;
}

// Sub-kinds 2 and 3: the margin table (left margin, printable width, top
// margin, printable length) from a size in settings (width, length).
int32_t ComputeMarginTable(const RequestRecord* request, uint32_t widthSetting,
                           uint32_t lengthSetting, bool limitWidth, uint32_t bufferSize,
                           void* buffer, uint32_t* sizeNeeded) {
    if (!HasSetting(request, kSettingPaperSource)) return RESULT_BAD_SETTINGS;
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    *sizeNeeded = kMarginTableSize;
    if (WantsSize(bufferSize, buffer, kMarginTableSize)) return RESULT_MORE_DATA;

    const int32_t* s = request->settings;
    const bool borderless = s[kSettingPaperSource] == kBorderlessSource;
    // Differences wrap like the unsigned figures of the paper-format command
    // instead of overflowing for extreme settings.
    const auto minus = [](int32_t value, uint32_t amount) {
        return static_cast<int32_t>(static_cast<uint32_t>(value) - amount);
    };
    const int32_t width = s[widthSetting];
    const int32_t length = s[lengthSetting];
    StoreInt32(buffer, 0, 340);
    StoreInt32(buffer, 4, limitWidth && width > 21000 ? 20320 : minus(width, 680));
    StoreInt32(buffer, 8, borderless ? 0 : 300);
    StoreInt32(buffer, 12, borderless ? length : minus(length, 1000));
    return RESULT_OK;
}

// Sub-kind 5: the clock-setting block with the local time.
int32_t ComputeClockBlock(uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    *sizeNeeded = kClockBlockSize;
    if (WantsSize(bufferSize, buffer, kClockBlockSize)) return RESULT_MORE_DATA;

    platform::LocalTime now{};
    platform::GetLocalTime(&now);
    char digits[64];
    const int written = std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d",
                                      static_cast<int>(now.year), static_cast<int>(now.month),
                                      static_cast<int>(now.day), static_cast<int>(now.hour),
                                      static_cast<int>(now.minute), static_cast<int>(now.second));
    if (written != static_cast<int>(kClockTimeLength)) return RESULT_ERROR;

    auto* out = static_cast<uint8_t*>(buffer);
    std::memcpy(out, ClockCommandTemplate.data(), ClockCommandTemplate.size());
    std::memcpy(out + kClockTimeOffset, digits, kClockTimeLength);
    return RESULT_OK;
}

// Sub-kind 6: the ESC ( $ flag command from settings 79 (flags) and 80.
int32_t ComputeFlagCommand(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                           uint32_t* sizeNeeded) {
    if (request == nullptr) return RESULT_ERROR;
    if (!HasSetting(request, kSettingFlagValue)) return RESULT_BAD_SETTINGS;
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    *sizeNeeded = kFlagCommandSize;
    if (WantsSize(bufferSize, buffer, kFlagCommandSize)) return RESULT_MORE_DATA;

    const auto flags = static_cast<uint32_t>(request->settings[kSettingFlags]);
    const auto value = static_cast<uint32_t>(request->settings[kSettingFlagValue]);
    const bool bit20 = (flags & 0x100000u) != 0;
    const bool bit21 = (flags & 0x200000u) != 0;
    const bool bit22 = (flags & 0x400000u) != 0;
    const bool bit23 = (flags & 0x800000u) != 0;
    const auto g = static_cast<uint8_t>((bit20 == bit22 ? 0x01 : 0) | (bit22 ? 0x10 : 0) |
                                        (bit21 ? 0x40 : 0));
    const uint8_t command[kFlagCommandSize] = {
        0x1B, 0x28, 0x24, 0x07, 0x00, 0x01, 0x00, static_cast<uint8_t>(bit23 ? 1 : 0),
        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 0x00, g};
    std::memcpy(buffer, command, sizeof command);
    return RESULT_OK;
}

// True when minute lies in the window [start, end], which may run across
// midnight (end < start). A window whose ends are equal is empty.
bool InSilentWindow(uint16_t start, uint16_t end, uint16_t minute) {
    if (start == end) return false;
    if (start <= minute && minute <= end) return true;
    return end < start && (minute >= start || minute <= end);
}

// Reads the silent-mode window of the printer and says whether the printer
// should be silent now. Any failure on the way means "not silent".
bool SilentModeWanted(const DatabaseImage& image, const RequestRecord* request) {
    platform::LocalTime now{};
    platform::GetLocalTime(&now);
    const auto minute = static_cast<uint16_t>(now.hour * 60u + now.minute);

    // The value name is item 0x0008 of the Root partition, asked with a record
    // of our own that carries the caller's handle but no printer name, so
    // nothing is opened or closed. Only a text leaf can name a value: taking
    // any other leaf would let an image whose 0x0008 is itself a silent-mode
    // leaf re-enter this function without end.
    const int32_t nameKey[1] = {kSilentWindowNameKey};
    RequestRecord nameRequest{};
    nameRequest.printerHandle = request->printerHandle;
    nameRequest.callerWord = request->callerWord;
    nameRequest.settingCount = 1;
    nameRequest.settings = nameKey;

    LeafRef nameLeaf{};
    if (LookupItem(image, kValueNameItem, &nameRequest, &nameLeaf) != RESULT_OK ||
        NodeKindOf(nameLeaf.head) != KIND_LEAF_TEXT) {
        return false;
    }
    uint32_t nameSize = 0;
    if (ReadLeaf(image, &nameRequest, 0, nullptr, &nameSize, nameLeaf) != RESULT_MORE_DATA ||
        nameSize == 0) {
        return false;
    }
    // Two spare zero bytes past the answer keep the name terminated even if
    // the image's leaf lacks its NUL or has an odd size.
    const std::size_t blockSize = static_cast<std::size_t>(nameSize) + 2 * sizeof(HVL_WCHAR);
    void* name = platform::AllocFixed(blockSize);
    if (name == nullptr) return false;
    std::memset(name, 0, blockSize);

    bool silent = false;
    uint32_t delivered = 0;
    if (ReadLeaf(image, &nameRequest, nameSize, name, &delivered, nameLeaf) == RESULT_OK &&
        request->printerHandle != nullptr) {
        uint8_t window[4] = {0, 0, 0, 0};
        uint32_t type = platform::kTypeDword;
        uint32_t needed = 0;
        if (platform::GetPrinterData(request->printerHandle, static_cast<const HVL_WCHAR*>(name),
                                     &type, window, sizeof window, &needed) == platform::kSuccess) {
            const uint32_t word = LoadWord32(window, 0);
            silent = InSilentWindow(static_cast<uint16_t>(word), static_cast<uint16_t>(word >> 16),
                                    minute);
        }
    }
    platform::FreeFixed(name);
    return silent;
}

// Sub-kind 7: the silent-mode block, ON inside the printer's stored window.
int32_t ComputeSilentBlock(const DatabaseImage& image, const RequestRecord* request,
                           uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    if (request == nullptr) return RESULT_BAD_SETTINGS;
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    if (WantsSize(bufferSize, buffer, kSilentBlockSize)) {
        *sizeNeeded = kSilentBlockSize;
        return RESULT_MORE_DATA;
    }
    const auto& block = SilentModeWanted(image, request) ? SilentOnCommand : SilentOffCommand;
    std::memcpy(buffer, block.data(), block.size());
    *sizeNeeded = kSilentBlockSize;
    return RESULT_OK;
}

}  // namespace

int32_t ComputeLeafValue(const DatabaseImage& image, uint16_t subKind,
                         const RequestRecord* request, uint32_t bufferSize, void* buffer,
                         uint32_t* sizeNeeded) {
    switch (subKind) {
        case 1:
        case 4:
            return ComputePaperFormat(subKind, request, bufferSize, buffer, sizeNeeded);
        case 2:
            return ComputeMarginTable(request, kSettingWidth, kSettingLength, true, bufferSize,
                                      buffer, sizeNeeded);
        case 3:
            return ComputeMarginTable(request, kSettingMarginWidth, kSettingMarginLength, false,
                                      bufferSize, buffer, sizeNeeded);
        case 5:
            return ComputeClockBlock(bufferSize, buffer, sizeNeeded);
        case 6:
            return ComputeFlagCommand(request, bufferSize, buffer, sizeNeeded);
        case 7:
            return ComputeSilentBlock(image, request, bufferSize, buffer, sizeNeeded);
        default:
            return RESULT_NO_VALUE;
    }
}

}  // namespace hvl
