// clock_block.cpp - the clock-setting block: the constant block with the
// local time written over its placeholder.
#include <cstring>

#include "engine/commands/command_blocks.h"
#include "engine/commands/computed_commands.h"
#include "platform/platform.h"

namespace hvl {
namespace {

// Writes value as exactly `width` decimal digits, zero-padded on the left;
// false when it has more digits than that. (The library formats nothing
// else, so it carries no printf of its own for this.)
bool PutDigits(uint32_t value, uint32_t width, char* out) {
    for (uint32_t i = width; i-- > 0;) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return value == 0;
}

}  // namespace

int32_t ComputeClockBlock(uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    constexpr auto kClockBlockSize = static_cast<uint32_t>(ClockCommandTemplate.size());
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    *sizeNeeded = kClockBlockSize;
    if (WantsSize(bufferSize, buffer, kClockBlockSize)) return RESULT_MORE_DATA;

    platform::LocalTime now{};
    platform::GetLocalTime(&now);
    // YYYYMMDDhhmmss; a field too wide for its digits makes no time.
    char digits[kClockTimeLength];
    static_assert(kClockTimeLength == 4 + 5 * 2, "the time is a 4-digit year and five 2-digit fields");
    const uint16_t twoDigitFields[5] = {now.month, now.day, now.hour, now.minute, now.second};
    bool fits = PutDigits(now.year, 4, digits);
    for (uint32_t i = 0; i < 5; ++i) fits = PutDigits(twoDigitFields[i], 2, digits + 4 + 2 * i) && fits;
    if (!fits) return RESULT_ERROR;

    auto* out = static_cast<uint8_t*>(buffer);
    std::memcpy(out, ClockCommandTemplate.data(), ClockCommandTemplate.size());
    std::memcpy(out + kClockTimeOffset, digits, sizeof digits);
    return RESULT_OK;
}

}  // namespace hvl
