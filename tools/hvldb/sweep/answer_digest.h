// answer_digest.h - the digest that pins an item's answers: 64-bit FNV-1a
// over the bytes of its sweep lines, each with its newline. Plain integer
// arithmetic on bytes, so it is the same on every platform and compiler.
#pragma once

#include <cstdint>
#include <string_view>

namespace hvldb {

constexpr uint64_t kAnswerDigestSeed = 0xcbf29ce484222325ULL;  // the FNV-1a 64 offset basis

// digest continued over text.
constexpr uint64_t ExtendAnswerDigest(uint64_t digest, std::string_view text) {
    for (const char c : text) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ULL;  // the FNV-1a 64 prime
    }
    return digest;
}

// The published check values, so that a wrong constant cannot go unseen.
static_assert(ExtendAnswerDigest(kAnswerDigestSeed, "") == 0xcbf29ce484222325ULL);
static_assert(ExtendAnswerDigest(kAnswerDigestSeed, "a") == 0xaf63dc4c8601ec8cULL);
static_assert(ExtendAnswerDigest(kAnswerDigestSeed, "foobar") == 0x85944171f73967e8ULL);

}  // namespace hvldb
