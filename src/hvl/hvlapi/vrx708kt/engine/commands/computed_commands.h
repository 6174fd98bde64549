// computed_commands.h - the computed values, one function per job, and what
// they share: the settings they read and the size-query rule. Internal to
// engine/commands; the engine reaches them through ComputeLeafValue.
#pragma once

#include <cstdint>

#include "engine/size_protocol.h"
#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

struct CallContext;

// Settings read by the paper commands and the flag command.
constexpr uint32_t kSettingMarginWidth = 25;
constexpr uint32_t kSettingMarginLength = 26;
constexpr uint32_t kSettingWidth = 29;
constexpr uint32_t kSettingLength = 30;
constexpr uint32_t kSettingPaperSource = 52;
constexpr uint32_t kSettingFlags = 79;
constexpr uint32_t kSettingFlagValue = 80;

// Each writes *sizeNeeded once its checks pass and answers RESULT_MORE_DATA
// to a size query, as ComputeLeafValue promises.

// The ESC ( p paper-format command from the paper size settings.
[[nodiscard]] int32_t ComputePaperFormat(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                         uint32_t* sizeNeeded);

// The paper-format command's length figure alone, as one 32-bit number.
[[nodiscard]] int32_t ComputeLengthFigure(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                          uint32_t* sizeNeeded);

// The margin table from the paper size, its printable width limited.
[[nodiscard]] int32_t ComputePaperMarginTable(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                              uint32_t* sizeNeeded);

// The margin table from the margin size settings, unlimited.
[[nodiscard]] int32_t ComputeMarginSizeTable(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                             uint32_t* sizeNeeded);

// The clock-setting block with the local time.
[[nodiscard]] int32_t ComputeClockBlock(uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

// The ESC ( $ flag command from settings 79 (flags) and 80.
[[nodiscard]] int32_t ComputeFlagCommand(const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                         uint32_t* sizeNeeded);

// The silent-mode block, ON inside the window the printer stores; image is
// the one the leaf came from (its Root partition names that window), the
// printer call's (null: the request's handle).
[[nodiscard]] int32_t ComputeSilentBlock(const DatabaseImage& image, const RequestRecord* request,
                                         uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded,
                                         CallContext* call);

}  // namespace hvl
