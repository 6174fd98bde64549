// paper_commands.cpp - the values made from the caller's paper size: the
// ESC ( p paper-format command, its length figure alone, and the two margin
// tables.
#include <cstring>

#include "engine/byte_order.h"
#include "engine/commands/computed_commands.h"
#include "engine/commands/paper_figures.h"
#include "request/request_record.h"

namespace hvl {
namespace {

constexpr uint32_t kPaperCommandSize = 13;
constexpr uint32_t kLengthFigureSize = 4;
constexpr uint32_t kMarginTableSize = 16;

// The figures of the paper-format command from the request's paper size.
uint16_t LengthFigure(const int32_t* settings) {
    return PaperLengthFigure(settings[kSettingLength], settings[kSettingPaperSource] == kBorderlessSource);
}

uint16_t WidthFigure(const int32_t* settings) { return PaperWidthFigure(settings[kSettingWidth]); }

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
    StoreInt32(buffer, 0, static_cast<int32_t>(kLeftMargin));
    StoreInt32(buffer, 4, PrintableWidth(s[widthSetting], limitWidth));
    StoreInt32(buffer, 8, TopMarginOf(borderless));
    StoreInt32(buffer, 12, PrintableLength(s[lengthSetting], borderless));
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
