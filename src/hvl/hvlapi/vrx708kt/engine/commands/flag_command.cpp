// flag_command.cpp - the ESC ( $ flag command from settings 79 and 80.
#include <cstring>

#include "engine/commands/computed_commands.h"
#include "request/request_record.h"

namespace hvl {

// Checks run in order (request, setting 80, sizeNeeded), then sizeNeeded is set to 12 before the
// size query, so a null buffer answers RESULT_MORE_DATA.
int32_t ComputeFlagCommand(const RequestRecord* request, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    constexpr uint32_t kFlagCommandSize = 12;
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
    // Bit 0 is set when bits 20 and 22 agree, 0x10 mirrors bit 22, and 0x40 mirrors bit 21; for
    // example, flags 0x500000 gives g = 0x11.
    const auto g = static_cast<uint8_t>((bit20 == bit22 ? 0x01 : 0) | (bit22 ? 0x10 : 0) | (bit21 ? 0x40 : 0));
    // Byte 7 is bit 23. Only the low 16 bits of the value are sent, high byte first: 0x1234 gives
    // 0x12, 0x34.
    const uint8_t command[kFlagCommandSize] = {
        0x1B, 0x28, 0x24, 0x07, 0x00, 0x01, 0x00, static_cast<uint8_t>(bit23 ? 1 : 0),
        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 0x00, g};
    std::memcpy(buffer, command, sizeof command);
    return RESULT_OK;
}

}  // namespace hvl
