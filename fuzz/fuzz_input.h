// fuzz_input.h - reads typed values from a fuzzer's bytes; past the end
// every read gives zeros, so any input is a complete case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hvl::fuzz {

struct FuzzInput {
    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;

    uint8_t Byte() { return position < size ? data[position++] : 0; }
    uint16_t Word16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t Word32() { return static_cast<uint32_t>(Word16()) | (static_cast<uint32_t>(Word16()) << 16); }
    bool Empty() const { return position >= size; }
};

}  // namespace hvl::fuzz
