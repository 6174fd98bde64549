// hash_steps.h - the mixing steps both answer caches build their hashes
// from. Hits are checked against the stored inputs, so a hash only has to
// spread the keys, not to resist attack.
#pragma once

#include <cstdint>

namespace hvlbench {

constexpr uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

// One key per lane, so that folds into different lanes do not wait for
// each other.
constexpr uint64_t kFoldKeys[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                                   0x082EFA98EC4E6C89ull};

// A word mixed into a running hash: serial, for the short tails.
inline uint64_t Mix(uint64_t lane, uint64_t word) {
    lane = (lane ^ word) * kHashMultiplier;
    return lane ^ (lane >> 29);
}

// One 8-byte word folded into a lane as a product of its two halves, each
// offset by a key: the products are independent of each other, so a loop
// of them runs at the multiplier's throughput rather than its latency.
inline uint64_t Fold(uint64_t word, uint64_t key) {
    const uint64_t keyed = word + key;
    return (keyed & 0xFFFFFFFFu) * (keyed >> 32);
}

}  // namespace hvlbench
