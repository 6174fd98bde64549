// byte_order.h - little-endian words in caller buffers, which need not be
// aligned: every delivered number is little-endian whatever the host.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hvl {

// On a little-endian host a word is stored and loaded as it lies in memory,
// in one move; the byte-by-byte forms are for other hosts.
inline void StoreWord32(void* buffer, std::size_t offset, uint32_t value) {
    auto* at = static_cast<uint8_t*>(buffer) + offset;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &value, sizeof value);
    } else {
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
        at[3] = static_cast<uint8_t>(value >> 24);
    }
}

inline void StoreInt32(void* buffer, std::size_t offset, int32_t value) {
    StoreWord32(buffer, offset, static_cast<uint32_t>(value));
}

inline uint32_t LoadWord32(const void* buffer, std::size_t offset) {
    const auto* at = static_cast<const uint8_t*>(buffer) + offset;
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    } else {
        return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
               (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    }
}

inline int32_t LoadInt32(const void* buffer, std::size_t offset) {
    return static_cast<int32_t>(LoadWord32(buffer, offset));
}

}  // namespace hvl
