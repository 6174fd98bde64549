// drv_layout_record.cpp - the layout-record item: four opaque records chosen
// by a key of six settings.
#include "drv/drv_layout_record.h"

#include <cassert>
#include <cstring>

#include "engine/first_match.h"
#include "engine/size_protocol.h"

namespace hvl {
namespace {

constexpr uint32_t kLayoutSettingCount = 82;  // setting 81 is the highest key
static_assert(kLayoutKeySettings[5] + 1 == kLayoutSettingCount);

bool HasLayoutTable(const LayoutTable& table) {
    if (table.keys == nullptr) return false;
    for (uint32_t slot = 0; slot < 4; ++slot) {
        if (LayoutRecordsOf(table, slot).records == nullptr) return false;
    }
    return true;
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
    for (uint32_t slot = 0; slot < 4; ++slot) {
        if (LayoutRecordNumber(key, slot) >= LayoutRecordsOf(table, slot).count) return false;
    }
    return true;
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
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const LayoutRecordSlot& at = kLayoutRecordSlots[slot];
        const uint8_t* records = LayoutRecordsOf(table, slot).records;
        std::memcpy(out + at.offset, records + std::size_t{LayoutRecordNumber(key, slot)} * at.size, at.size);
    }
    *sizeNeeded = kLayoutAnswerSize;
    return RESULT_OK;
}

}  // namespace hvl
