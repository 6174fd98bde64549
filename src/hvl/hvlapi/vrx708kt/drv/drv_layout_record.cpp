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
constexpr uint32_t kOffsetA = 0;
constexpr uint32_t kOffsetB = kOffsetA + kLayoutRecordASize;
constexpr uint32_t kOffsetC = kOffsetB + kLayoutRecordBSize;
constexpr uint32_t kOffsetD = kOffsetC + kLayoutRecordCSize;
static_assert(kOffsetB == 48 && kOffsetC == 88 && kOffsetD == 124 &&
                  kOffsetD + kLayoutRecordDSize == 172 && 172 <= kLayoutAnswerSize,
              "records lie back to back in the first 172 bytes of the answer");

bool HasLayoutTable(const LayoutTable& table) {
    return table.keys != nullptr && table.recordsA != nullptr && table.recordsB != nullptr &&
           table.recordsC != nullptr && table.recordsD != nullptr;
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
    return key.recordA < table.recordACount && key.recordB < table.recordBCount &&
           key.recordC < table.recordCCount && key.recordD < table.recordDCount;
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
    std::memcpy(out + kOffsetA, table.recordsA + std::size_t{key.recordA} * kLayoutRecordASize, kLayoutRecordASize);
    std::memcpy(out + kOffsetB, table.recordsB + std::size_t{key.recordB} * kLayoutRecordBSize, kLayoutRecordBSize);
    std::memcpy(out + kOffsetC, table.recordsC + std::size_t{key.recordC} * kLayoutRecordCSize, kLayoutRecordCSize);
    std::memcpy(out + kOffsetD, table.recordsD + std::size_t{key.recordD} * kLayoutRecordDSize, kLayoutRecordDSize);
    *sizeNeeded = kLayoutAnswerSize;
    return RESULT_OK;
}

}  // namespace hvl
