// size_protocol.h - the rule of the two-call size protocol that every
// answer follows: without a buffer, or with one too small for the answer,
// the call reports the size and answers RESULT_MORE_DATA.
#pragma once

#include <cstdint>

namespace hvl {

// True when the call only learns the size: no buffer, or one too small for
// size bytes.
[[nodiscard]] constexpr bool WantsSize(uint32_t bufferSize, const void* buffer, uint32_t size) {
    return buffer == nullptr || bufferSize < size;
}

}  // namespace hvl
