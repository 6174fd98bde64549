// size_protocol.h - one question asked as a caller asks it, the size first
// and then the value, with the promises of the size protocol checked on
// both calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "hvlapi.h"

namespace hvl::fuzz {

// Asks `call(bufferSize, buffer, sizeNeeded)` first with `firstSize` bytes
// (none when 0), then, on RESULT_MORE_DATA, with the size it gave. Checks
// that a size query never answers RESULT_OK, that the size word keeps its
// value on any other result than RESULT_OK and RESULT_MORE_DATA, that no
// byte past bufferSize is written, and, when `sizeIsEnough` (a plain item
// with nothing failing on the way), that the size given suffices.
template <typename Call>
void AskAsACallerDoes(const Call& call, uint32_t firstSize, bool sizeIsEnough) {
    constexpr uint8_t kUntouched = 0xA5;
    constexpr uint32_t kNoSize = 0xDEADBEEF;
    std::vector<uint8_t> first(static_cast<std::size_t>(firstSize) + 16, kUntouched);
    uint32_t needed = kNoSize;
    const int32_t sized = call(firstSize, firstSize != 0 ? first.data() : nullptr, &needed);
    if (firstSize == 0) Check(sized != RESULT_OK, "a size query answered RESULT_OK");
    if (sized != RESULT_OK && sized != RESULT_MORE_DATA) Check(needed == kNoSize, "size word written on failure");
    for (std::size_t i = firstSize; i < first.size(); ++i) Check(first[i] == kUntouched, "write past bufferSize");
    if (sized != RESULT_MORE_DATA) return;

    std::vector<uint8_t> second(static_cast<std::size_t>(needed) + 16, kUntouched);
    uint32_t again = kNoSize;
    const int32_t filled = call(needed, second.data(), &again);
    if (sizeIsEnough) Check(filled != RESULT_MORE_DATA, "the size it gave was not enough");
    if (filled != RESULT_OK && filled != RESULT_MORE_DATA) Check(again == kNoSize, "size word written on failure");
    for (std::size_t i = needed; i < second.size(); ++i) Check(second[i] == kUntouched, "write past bufferSize");
}

}  // namespace hvl::fuzz
