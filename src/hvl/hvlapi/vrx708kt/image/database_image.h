// database_image.h - the layout of a model database image.
//
// An image is a set of constant tables reached through descriptors (a
// pointer and an element count). The engine never trusts a count or an index
// it reads from the image: every read is bounded by the descriptor's count
// first, so a corrupt image yields RESULT_ERROR, never a stray read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hvl {

// NodeEntry: two little-endian 32-bit words.
//
//   head (bytes 0-3)
//    31            24 23                                             0
//   +----------------+------------------------------------------------+
//   |      kind      |                    operand                     |
//   +----------------+------------------------------------------------+
//
//   tail (bytes 4-7)
//    31                             16 15                             0
//   +---------------------------------+-------------------------------+
//   |               key               |             count             |
//   +---------------------------------+-------------------------------+
//
// For the case kinds (ValueCase, StringCase, DefaultCase, RangeCase) and for
// MaskSpec the tail is one 32-bit value and is never split.
struct NodeEntry {
    uint32_t head;
    uint32_t tail;
};

enum NodeKind : uint8_t {
    KIND_LEAF_BYTES = 1,
    KIND_LEAF_INT32 = 2,
    KIND_LEAF_INT8 = 3,
    KIND_LEAF_INT16 = 4,
    KIND_LEAF_UINT8 = 5,
    KIND_LEAF_UINT16 = 6,
    KIND_LEAF_TEXT = 7,
    KIND_SEQUENCE = 8,
    KIND_GUARDED_SEQUENCE = 9,
    KIND_GUARD = 10,
    KIND_SETTING_SWITCH = 11,
    KIND_STRING_SWITCH = 12,
    KIND_PRINTER_DATA_SWITCH = 13,
    KIND_COUNTRY_SWITCH = 14,
    KIND_VALUE_CASE = 15,
    KIND_STRING_CASE = 16,
    KIND_DEFAULT_CASE = 17,
    KIND_LEAF_COMPUTED = 18,
    KIND_MASKED_SETTING_SWITCH = 19,
    KIND_MASK_SPEC = 20,
    KIND_RANGE_CASE = 21,
};

constexpr uint32_t kOperandMask = 0x00FFFFFFu;

constexpr uint8_t NodeKindOf(uint32_t head) { return static_cast<uint8_t>(head >> 24); }
constexpr uint32_t OperandOf(uint32_t head) { return head & kOperandMask; }
constexpr uint16_t CountOf(uint32_t tail) { return static_cast<uint16_t>(tail & 0xFFFFu); }
constexpr uint16_t KeyOf(uint32_t tail) { return static_cast<uint16_t>(tail >> 16); }
constexpr uint32_t MakeHead(uint8_t kind, uint32_t operand) {
    return (static_cast<uint32_t>(kind) << 24) | (operand & kOperandMask);
}
constexpr uint32_t MakeTail(uint16_t count, uint16_t key) {
    return (static_cast<uint32_t>(key) << 16) | count;
}

// The leaf that answers a question: its head and tail exactly as stored.
struct LeafRef {
    uint32_t head;
    uint32_t tail;
};

// Static choice lists of the Drv partition: three arrays parallel per list
// (listCount long) and two parallel value arrays (valueCount long).
struct ChoiceListTable {
    const uint16_t* settingIndex;
    const uint16_t* length;
    const int32_t* start;
    uint32_t listCount;
    const uint16_t* values;
    const int32_t* labels;
    uint32_t valueCount;
};

// Bundles of the Drv partition: three arrays parallel per bundle and the
// member array of node indices.
struct BundleTable {
    const uint16_t* ids;
    const uint16_t* length;
    const uint32_t* start;
    uint32_t bundleCount;
    const uint32_t* members;
    uint32_t memberCount;
};

// One 20-byte layout key row.
struct LayoutKey {
    int16_t setting4;
    int16_t setting9;
    int16_t setting5;
    int16_t setting8;
    int16_t setting6;
    int16_t setting81;
    uint16_t recordA;
    uint16_t recordB;
    uint16_t recordC;
    uint16_t recordD;
};
static_assert(sizeof(LayoutKey) == 20, "LayoutKey is a 20-byte row");
// The key fields come first: a row's first 12 bytes are its key, compared
// as bytes by the row scan.
constexpr std::size_t kLayoutKeyBytes = 6 * sizeof(int16_t);
static_assert(offsetof(LayoutKey, recordA) == kLayoutKeyBytes, "a row's key fields come before its record numbers");

constexpr uint32_t kLayoutRecordASize = 48;
constexpr uint32_t kLayoutRecordBSize = 40;
constexpr uint32_t kLayoutRecordCSize = 36;
constexpr uint32_t kLayoutRecordDSize = 48;

// Layout records: key rows and four arrays of opaque fixed-size records
// (counts are record counts, not byte counts).
struct LayoutTable {
    const LayoutKey* keys;
    uint32_t keyCount;
    const uint8_t* recordsA;
    uint32_t recordACount;
    const uint8_t* recordsB;
    uint32_t recordBCount;
    const uint8_t* recordsC;
    uint32_t recordCCount;
    const uint8_t* recordsD;
    uint32_t recordDCount;
};

struct DatabaseImage {
    const NodeEntry* nodes;
    uint32_t nodeCount;
    const uint16_t* itemIds;   // parallel to itemRoots
    const uint32_t* itemRoots; // node index of each item's root
    uint32_t itemCount;
    const int32_t* int32Pool;
    uint32_t int32Count;       // elements
    const uint16_t* int16Pool;
    uint32_t int16Count;       // elements; the leaf kind says whether signed
    const uint8_t* bytePool;
    uint32_t byteCount;        // bytes
    const uint8_t* stringPool;
    uint32_t stringCount;      // bytes; strings stored without terminators
    ChoiceListTable choiceLists;
    BundleTable bundles;
    LayoutTable layout;
};

// True when index + count fits within total. The sum is taken in 64 bits,
// where two 32-bit values cannot overflow, so one comparison decides.
constexpr bool SliceFits(uint32_t index, uint32_t count, uint32_t total) {
    return uint64_t{index} + count <= total;
}

}  // namespace hvl
