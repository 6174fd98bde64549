// fuzz_input.h - reads typed values from a fuzzer's bytes; past the end
// every read gives zeros, so any input is a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hvl::fuzz {

struct FuzzInput {
    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;

    uint8_t Byte() { return position < size ? data[position++] : 0; }
    uint16_t Word16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t Word32() { return static_cast<uint32_t>(Word16()) | (static_cast<uint32_t>(Word16()) << 16); }
    bool Empty() const { return position >= size; }
    // An index below count (which is not 0): one byte while count is at
    // most 256, two while it is at most 65536, four beyond; so a table of
    // any length is reached whole, and a short one costs a byte.
    std::size_t Index(std::size_t count) {
        if (count <= 0x100u) return Byte() % count;
        if (count <= 0x10000u) return Word16() % count;
        return Word32() % count;
    }

    // The bytes up to the next `separator` (or the end), which is consumed
    // but not returned: how a target cuts names out of its input.
    std::string_view Until(uint8_t separator) {
        const std::size_t start = position;
        while (position < size && data[position] != separator) ++position;
        const std::string_view piece(reinterpret_cast<const char*>(data) + start, position - start);
        if (position < size) ++position;
        return piece;
    }
    // Every byte not read yet.
    std::string_view Rest() {
        const std::size_t start = position < size ? position : size;
        position = size;
        return {reinterpret_cast<const char*>(data) + start, size - start};
    }
};

}  // namespace hvl::fuzz
