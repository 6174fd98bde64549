// paper_commands.cpp - the values made from the caller's paper size: the
// ESC ( p paper-format command, its length figure alone, and the two margin
// tables.
#include <cstring>

#include "engine/byte_order.h"
#include "engine/commands/computed_commands.h"
#include "request/request_record.h"

namespace hvl {
namespace {

// The printer's margins and limits, in hundredths of a millimetre, the unit
// of the size settings. The paper-format command and the margin tables take
// them off the same sizes, so both answers agree on the printable area.
constexpr uint32_t kLeftMargin = 340;             // 3.4 mm from the left edge to the printable area
constexpr uint32_t kSideMargins = 680;            // left and right margin together, 6.8 mm
constexpr uint32_t kTopMargin = 300;              // 3 mm from the top edge to the printable area
constexpr uint32_t kTopAndBottomMargins = 1000;   // top and bottom margin together, 10 mm
constexpr int32_t kWidestUnlimitedPaper = 21000;  // 210 mm: a wider paper prints only the widest width
constexpr int32_t kWidestPrintableWidth = 20320;  // 203.2 mm (8 inches), the widest the head prints

constexpr int32_t kBorderlessSource = 5;  // setting 52 value that takes no margin off

constexpr uint32_t kPaperCommandSize = 13;
constexpr uint32_t kLengthFigureSize = 4;
constexpr uint32_t kMarginTableSize = 16;

// Unsigned 32-bit division with the quotient rounded up.
constexpr uint32_t DivideUp(uint32_t dividend, uint32_t divisor) {
    return dividend / divisor + (dividend % divisor != 0 ? 1u : 0u);
}

// Hundredths of a millimetre, times six, to sixtieths of an inch, rounded up.
constexpr uint32_t ToSixtieths(uint32_t hundredthsTimesSix) { return DivideUp(hundredthsTimesSix, 254); }

// The widest printable width figure, in sixtieths of an inch.
constexpr uint32_t kWidthFigureLimit = 480;
static_assert(ToSixtieths(6u * static_cast<uint32_t>(kWidestPrintableWidth)) == kWidthFigureLimit,
              "the width figure limit is the widest printable width");

// The figures of the paper-format command, less the margins. The differences
// are taken as unsigned numbers: sizes below the margins wrap around rather
// than going negative.
uint16_t LengthFigure(const int32_t* settings) {
    uint32_t lengthTimesSix = 6u * static_cast<uint32_t>(settings[kSettingLength]);
    if (settings[kSettingPaperSource] != kBorderlessSource) lengthTimesSix -= 6u * kTopAndBottomMargins;
    return static_cast<uint16_t>(ToSixtieths(lengthTimesSix));
}

uint16_t WidthFigure(const int32_t* settings) {
    const uint32_t widthTimesSix = 6u * static_cast<uint32_t>(settings[kSettingWidth]) - 6u * kSideMargins;
    const uint32_t figure = static_cast<uint16_t>(ToSixtieths(widthTimesSix));
    return static_cast<uint16_t>(figure > kWidthFigureLimit ? kWidthFigureLimit : figure);
}

// The checks both paper-format answers make, in order; RESULT_OK when the
// value is to be written.
int32_t PrepareFigure(const RequestRecord* request, uint32_t size, uint32_t bufferSize, const void* buffer,
                      uint32_t* sizeNeeded) {
    if (request == nullptr) return RESULT_ERROR;
    if (!HasSetting(request, kSettingPaperSource)) return RESULT_BAD_SETTINGS;
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    *sizeNeeded = size;
    return WantsSize(bufferSize, buffer, size) ? RESULT_MORE_DATA : RESULT_OK;
}

// The margin table (left margin, printable width, top margin, printable
// length) from a size in settings (width, length).
int32_t ComputeMarginTable(const RequestRecord* request, uint32_t widthSetting, uint32_t lengthSetting,
                           bool limitWidth, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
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
    StoreInt32(buffer, 0, static_cast<int32_t>(kLeftMargin));
    StoreInt32(buffer, 4,
               limitWidth && width > kWidestUnlimitedPaper ? kWidestPrintableWidth : minus(width, kSideMargins));
    StoreInt32(buffer, 8, borderless ? 0 : static_cast<int32_t>(kTopMargin));
    StoreInt32(buffer, 12, borderless ? length : minus(length, kTopAndBottomMargins));
    return RESULT_OK;
}

}  // namespace

int32_t ComputePaperFormat(const RequestRecord* request, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    const int32_t prepared = PrepareFigure(request, kPaperCommandSize, bufferSize, buffer, sizeNeeded);
    if (prepared != RESULT_OK) return prepared;
    const uint16_t length = LengthFigure(request->settings);
    const uint16_t width = WidthFigure(request->settings);
    const uint8_t command[kPaperCommandSize] = {
        0x1B, 0x28, 0x70, 0x08, 0x00,
        static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x00, 0x00,
        static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 0x00, 0x00};
    std::memcpy(buffer, command, sizeof command);
    return RESULT_OK;
}

int32_t ComputeLengthFigure(const RequestRecord* request, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    const int32_t prepared = PrepareFigure(request, kLengthFigureSize, bufferSize, buffer, sizeNeeded);
    if (prepared != RESULT_OK) return prepared;
    StoreWord32(buffer, 0, LengthFigure(request->settings));
    return RESULT_OK;
}

int32_t ComputePaperMarginTable(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                uint32_t* sizeNeeded) {
    return ComputeMarginTable(request, kSettingWidth, kSettingLength, true, bufferSize, buffer, sizeNeeded);
}

int32_t ComputeMarginSizeTable(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                               uint32_t* sizeNeeded) {
    return ComputeMarginTable(request, kSettingMarginWidth, kSettingMarginLength, false, bufferSize, buffer,
                              sizeNeeded);
}

}  // namespace hvl
