// drv_layout_record.cpp - the layout-record item: four opaque records chosen
// by a key of six settings.
#include "drv/drv_layout_record.h"

#include <cassert>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "engine/first_match.h"
#include "engine/size_protocol.h"

namespace hvl {
namespace {

constexpr uint32_t kLayoutSettingCount = 82;  // setting 81 is the highest key
static_assert(kLayoutKeySettings[5] + 1 == kLayoutSettingCount);

// The four slots one at a time with each one's sizes known to the compiler,
// so that every copy is a few moves rather than a call: each(slot) for every
// slot, and whether each(slot) holds for all of them (stopping at the first
// that does not).
template <typename Each>
void EachSlot(Each&& each) {
    [&]<std::size_t... Slot>(std::index_sequence<Slot...>) {
        (each(std::integral_constant<uint32_t, Slot>{}), ...);
    }(std::make_index_sequence<std::size(kLayoutRecordSlots)>{});
}
template <typename Each>
bool AllSlots(Each&& each) {
    return [&]<std::size_t... Slot>(std::index_sequence<Slot...>) {
        return (each(std::integral_constant<uint32_t, Slot>{}) && ...);
    }(std::make_index_sequence<std::size(kLayoutRecordSlots)>{});
}

bool HasLayoutTable(const LayoutTable& table) {
    return table.keys != nullptr && AllSlots([&](auto slot) { return LayoutRecordsOf(table, slot).records != nullptr; });
}

// The row key that the request's key settings make; false when one lies
// outside 16 bits, which no row holds.
bool LayoutKeyOf(const int32_t* settings, LayoutRowKey* key) {
    for (uint32_t i = 0; i < 6; ++i) {
        const int32_t value = settings[kLayoutKeySettings[i]];
        if (value < INT16_MIN || value > INT16_MAX) return false;
        key->fields[i] = static_cast<int16_t>(value);
    }
    return true;
}

bool RecordsInRange(const LayoutTable& table, const LayoutKey& key) {
    return AllSlots([&](auto slot) { return LayoutRecordNumber(key, slot) < LayoutRecordsOf(table, slot).count; });
}

}  // namespace

int32_t ReadLayoutRecord(const DatabaseImage& image, const RequestRecord* request,
                         uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    const LayoutTable& table = image.layout;
    if (!HasLayoutTable(table)) return RESULT_ERROR;
    assert(request != nullptr);  // the entry points refuse a null request
    if (request->settings == nullptr ||
        request->settingCount < kLayoutSettingCount) {
        return RESULT_BAD_SETTINGS;
    }
    assert(sizeNeeded != nullptr);  // the entry points refuse a null size word
    if (WantsSize(bufferSize, buffer, kLayoutAnswerSize)) {
        *sizeNeeded = kLayoutAnswerSize;
        return RESULT_MORE_DATA;
    }
    LayoutRowKey wanted{};
    if (!LayoutKeyOf(request->settings, &wanted)) return RESULT_NO_VALUE;
    const uint32_t row = FirstLayoutRow(table.keys, table.keyCount, wanted);
    if (row == table.keyCount) return RESULT_NO_VALUE;
    const LayoutKey& key = table.keys[row];
    // A row naming a record the arrays do not hold is a corrupt image.
    if (!RecordsInRange(table, key)) return RESULT_ERROR;
    auto* out = static_cast<uint8_t*>(buffer);
    EachSlot([&](auto slot) {
        constexpr LayoutRecordSlot at = kLayoutRecordSlots[slot];
        const uint8_t* records = LayoutRecordsOf(table, slot).records;
        std::memcpy(out + at.offset, records + std::size_t{LayoutRecordNumber(key, slot)} * at.size, at.size);
    });
    *sizeNeeded = kLayoutAnswerSize;
    return RESULT_OK;
}

}  // namespace hvl
