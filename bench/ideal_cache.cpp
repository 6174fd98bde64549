// ideal_cache.cpp - the ideal cache's hash, check, slot search and filling.
#include "ideal_cache.h"

#include <cstdint>

#include "hash_steps.h"
#include "image/image_graph.h"

namespace hvlbench {
namespace {

constexpr int64_t kAbsentSetting = INT64_MIN;

int64_t SettingOrAbsent(const RequestRecord& request, uint32_t index) {
    if (request.settings == nullptr || index >= request.settingCount) return kAbsentSetting;
    return request.settings[index];
}

// The string argument as the library reads it (a null entry reads as ""),
// or null when the request does not carry it.
const char* StringOrAbsent(const RequestRecord& request, uint32_t index) {
    const char* text = nullptr;
    return hvl::StringArgumentOf(&request, index, &text) ? text : nullptr;
}

// The hash of just the inputs the item reads: each setting folded with a
// key of its own, so that the products do not wait for each other, then
// the string arguments.
uint64_t HashInputs(Partition partition, uint16_t item, const ItemInputs& inputs, const RequestRecord& request) {
    uint64_t sum = static_cast<uint64_t>(partition) << 16 | item;
    std::size_t lane = 0;
    for (const uint32_t index : inputs.settings) {
        sum += Fold(static_cast<uint64_t>(SettingOrAbsent(request, index)), kFoldKeys[lane++ & 3]);
    }
    uint64_t hash = Mix(sum, inputs.settings.size());
    for (const uint32_t index : inputs.strings) {
        const char* text = StringOrAbsent(request, index);
        if (text == nullptr) {
            hash = Mix(hash, 0x200);
            continue;
        }
        for (; *text != '\0'; ++text) hash = Mix(hash, static_cast<uint8_t>(*text));
        hash = Mix(hash, 0x100);
    }
    return hash;
}

// True when the entry was filled with the values this request holds.
bool SameInputs(const IdealAnswer& entry, Partition partition, uint16_t item, const ItemInputs& inputs,
                const RequestRecord& request) {
    if (entry.answer.partition != partition || entry.answer.item != item) return false;
    for (std::size_t i = 0; i < inputs.settings.size(); ++i) {
        if (entry.settings[i] != SettingOrAbsent(request, inputs.settings[i])) return false;
    }
    for (std::size_t i = 0; i < inputs.strings.size(); ++i) {
        const char* text = StringOrAbsent(request, inputs.strings[i]);
        if (text == nullptr ? entry.strings[i].has_value() : entry.strings[i] != text) return false;
    }
    return true;
}

// The slot holding the answer to this request, or the empty slot where it
// belongs (the table is never full).
std::size_t IdealSlot(const IdealCache& cache, uint64_t hash, Partition partition, uint16_t item,
                      const ItemInputs& inputs, const RequestRecord& request) {
    for (std::size_t i = hash;; ++i) {
        const IdealAnswer& slot = cache.slots[i & (IdealCache::kSlots - 1)];
        if (!slot.used || (slot.hash == hash && SameInputs(slot, partition, item, inputs, request))) {
            return i & (IdealCache::kSlots - 1);
        }
    }
}

}  // namespace

void IdealStore(IdealCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                const CachedAnswer& answer) {
    const ItemInputs& inputs = *cache.inputsOf[item];
    const uint64_t hash = HashInputs(partition, item, inputs, request);
    IdealAnswer& slot = cache.slots[IdealSlot(cache, hash, partition, item, inputs, request)];
    if (slot.used) return;
    slot.used = true;
    slot.hash = hash;
    for (const uint32_t index : inputs.settings) slot.settings.push_back(SettingOrAbsent(request, index));
    for (const uint32_t index : inputs.strings) {
        const char* text = StringOrAbsent(request, index);
        slot.strings.push_back(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
    }
    slot.answer = answer;
}

int32_t IdealQuery(const IdealCache& cache, Partition partition, uint16_t item, const RequestRecord& request,
                   uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    const ItemInputs* inputs = cache.inputsOf[item];
    if (inputs == nullptr) return RESULT_NO_ITEM;
    const uint64_t hash = HashInputs(partition, item, *inputs, request);
    const IdealAnswer& slot = cache.slots[IdealSlot(cache, hash, partition, item, *inputs, request)];
    if (!slot.used) return RESULT_NO_ITEM;
    return Deliver(slot.answer, bufferSize, buffer, sizeNeeded);
}

}  // namespace hvlbench
