// drv_layout_record.h - the layout-record item of the Drv partition.
#pragma once

#include <array>
#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// Size of the layout answer, as the size word reports it.
constexpr uint32_t kLayoutAnswerSize = 192;

// The settings a key row is chosen by, in the order of the row's key fields.
constexpr uint32_t kLayoutKeySettings[6] = {4, 9, 5, 8, 6, 81};

// A key row's key fields, in the order of kLayoutKeySettings.
[[nodiscard]] constexpr std::array<int16_t, 6> LayoutKeyFields(const LayoutKey& row) {
    return {row.setting4, row.setting9, row.setting5, row.setting8, row.setting6, row.setting81};
}

// The answer holds four records back to back, A to D, each copied from its
// own array of the table at the number the key row gives for it:
//
//    0          48         88        124         172          192
//    +----------+----------+----------+----------+------------+
//    | A (48)   | B (40)   | C (36)   | D (48)   | not written|
//    +----------+----------+----------+----------+------------+
struct LayoutRecordSlot {
    char name;        // 'A' to 'D'
    uint32_t offset;  // in the answer
    uint32_t size;    // bytes of one record of its array
};
constexpr LayoutRecordSlot kLayoutRecordSlots[4] = {
    {'A', 0, kLayoutRecordASize},
    {'B', kLayoutRecordASize, kLayoutRecordBSize},
    {'C', kLayoutRecordASize + kLayoutRecordBSize, kLayoutRecordCSize},
    {'D', kLayoutRecordASize + kLayoutRecordBSize + kLayoutRecordCSize, kLayoutRecordDSize},
};
// The bytes of the answer the records fill; the rest keeps what the caller's
// buffer held.
constexpr uint32_t kLayoutWrittenSize = kLayoutRecordSlots[3].offset + kLayoutRecordSlots[3].size;
static_assert(kLayoutRecordSlots[1].offset == 48 && kLayoutRecordSlots[2].offset == 88 &&
                  kLayoutRecordSlots[3].offset == 124 && kLayoutWrittenSize == 172 &&
                  kLayoutWrittenSize <= kLayoutAnswerSize,
              "records lie back to back in the first 172 bytes of the answer");

// The records of slot (0 to 3, A to D) in the table, and their count.
struct LayoutRecordArray {
    const uint8_t* records;
    uint32_t count;
};
[[nodiscard]] constexpr LayoutRecordArray LayoutRecordsOf(const LayoutTable& table, uint32_t slot) {
    switch (slot) {
        case 0: return {table.recordsA, table.recordACount};
        case 1: return {table.recordsB, table.recordBCount};
        case 2: return {table.recordsC, table.recordCCount};
        default: return {table.recordsD, table.recordDCount};
    }
}

// The record number a key row names for slot (0 to 3, A to D).
[[nodiscard]] constexpr uint16_t LayoutRecordNumber(const LayoutKey& row, uint32_t slot) {
    switch (slot) {
        case 0: return row.recordA;
        case 1: return row.recordB;
        case 2: return row.recordC;
        default: return row.recordD;
    }
}

// Copies the four records named by the first key row that matches the key
// settings to offsets 0, 48, 88 and 124 of the buffer.
[[nodiscard]] int32_t ReadLayoutRecord(const DatabaseImage& image, const RequestRecord* request,
                                       uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

}  // namespace hvl
