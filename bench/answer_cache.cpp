// answer_cache.cpp - the whole-request cache's hash, check and look-up.
#include "answer_cache.h"

#include <cstddef>
#include <cstring>

#include "hash_steps.h"
#include "image/image_graph.h"

namespace hvlbench {

// The settings are folded eight bytes at a time into four lanes, then the
// string arguments are mixed in.
uint64_t HashRequest(Partition partition, uint16_t item, const RequestRecord& request) {
    // Seeds the lanes with the partition shifted above the 16-bit item and with both counts. For
    // example, partition value 1 and item 0x1008 give 0x11008, so the same settings under another
    // item or partition start from different lanes.
    uint64_t lanes[4] = {static_cast<uint64_t>(partition) << 16 | item, request.settingCount,
                         request.stringCount, 0};
    // A null settings pointer hashes as zero settings, the same reading SameRequest uses, so a hit
    // and its check agree on what the request holds.
    const uint32_t settingCount = request.settings != nullptr ? request.settingCount : 0;
    const auto* settings = reinterpret_cast<const uint8_t*>(request.settings);
    const std::size_t bytes = std::size_t{settingCount} * sizeof(int32_t);
    std::size_t at = 0;
    // Whole 32-byte blocks go into four independent lanes. For example, 10 settings make 40 bytes:
    // one block of eight settings here, then the last two settings one word at a time in the tail
    // loop.
    for (; at + 32 <= bytes; at += 32) {
        uint64_t words[4];
        std::memcpy(words, settings + at, sizeof words);
        lanes[0] += Fold(words[0], kFoldKeys[0]);
        lanes[1] += Fold(words[1], kFoldKeys[1]);
        lanes[2] += Fold(words[2], kFoldKeys[2]);
        lanes[3] += Fold(words[3], kFoldKeys[3]);
    }
    uint64_t tail = 0;
    for (; at < bytes; at += 4) {
        uint32_t word = 0;
        std::memcpy(&word, settings + at, 4);
        tail = Mix(tail, word);
    }
    const char* text = nullptr;
    for (uint32_t i = 0; hvl::StringArgumentOf(&request, i, &text); ++i) {
        for (; *text != '\0'; ++text) tail = Mix(tail, static_cast<uint8_t>(*text));
        // 0x100 cannot equal any byte value, so it marks where each string ends. Without it, the
        // strings "ab","c" and "a","bc" would hash alike.
        tail = Mix(tail, 0x100);
    }
    return Mix(Mix(Mix(lanes[0], lanes[1]), Mix(lanes[2], lanes[3])), tail);
}

bool SameRequest(const CachedAnswer& entry, Partition partition, uint16_t item, const RequestRecord& request) {
    // Equal hashes do not prove equal requests, so every field the hash covered is compared again.
    if (entry.partition != partition || entry.item != item) return false;
    const uint32_t settingCount = request.settings != nullptr ? request.settingCount : 0;
    if (entry.settings.size() != settingCount ||
        (settingCount != 0 &&
         std::memcmp(entry.settings.data(), request.settings, settingCount * sizeof(int32_t)) != 0)) {
        return false;
    }
    const uint32_t stringCount = request.strings != nullptr ? request.stringCount : 0;
    if (entry.strings.size() != stringCount) return false;
    for (uint32_t i = 0; i < stringCount; ++i) {
        const char* text = nullptr;
        if (!hvl::StringArgumentOf(&request, i, &text) || entry.strings[i] != text) return false;
    }
    return true;
}

int32_t CachedQuery(const AnswerCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                    uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    const auto found = cache.find(HashRequest(partition, item, request));
    // A missing hash and a hash collision both answer RESULT_NO_ITEM, exactly as if the cache held
    // nothing.
    if (found == cache.end() || !SameRequest(found->second, partition, item, request)) return RESULT_NO_ITEM;
    return Deliver(found->second, bufferSize, buffer, sizeNeeded);
}

}  // namespace hvlbench
