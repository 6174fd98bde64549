// clock_block.cpp - the clock-setting block: the constant block with the
// local time written over its placeholder.
#include <cstdio>
#include <cstring>

#include "engine/commands/command_blocks.h"
#include "engine/commands/computed_commands.h"
#include "platform/platform.h"

namespace hvl {

int32_t ComputeClockBlock(uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    constexpr auto kClockBlockSize = static_cast<uint32_t>(ClockCommandTemplate.size());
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

}  // namespace hvl
