// drv_choice_list.cpp - the choice lists of the Drv partition.
//
// A list is built in the caller's buffer: the values are first written as
// compact 32-bit words at its start (by the leaf reader or from a static
// list), then spread into 20-byte ChoiceEntry records and finished with
// labels, dependent values, availability and default marks as the item's
// rule says. No buffer of our own is needed for the list itself.
#include "drv/drv_choice_list.h"

#include <cassert>
#include <cstddef>

#include "engine/byte_order.h"
#include "engine/first_match.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "engine/size_protocol.h"
#include "engine/tree_walk.h"
#include "image/image_graph.h"
#include "platform/platform.h"
#include "request/request_record.h"

namespace hvl {
namespace {

constexpr uint32_t kEntrySize = 20;  // sizeof(ChoiceEntry)
static_assert(sizeof(ChoiceEntry) == kEntrySize, "ChoiceEntry is five 32-bit words");

constexpr std::size_t WordOffset(uint32_t entry, EntryWord word) {
    return static_cast<std::size_t>(entry) * kEntrySize + static_cast<std::size_t>(word) * 4u;
}

int32_t EntryValue(const void* entries, uint32_t entry) {
    return LoadInt32(entries, WordOffset(entry, EntryWord::Value));
}

// A read inside a list that asks for more room means the image holds a value
// of the wrong shape; passing RESULT_MORE_DATA on would tell the caller to
// grow a buffer that is already large enough, without a size.
[[nodiscard]] int32_t InnerReadResult(int32_t result) {
    return result == RESULT_MORE_DATA ? RESULT_ERROR : result;
}

// True when the image carries static lists at all.
bool HasStaticLists(const ChoiceListTable& table) {
    return table.settingIndex != nullptr && table.length != nullptr && table.start != nullptr;
}

// Index of the first static list for settingIndex, or false.
bool FindStaticList(const ChoiceListTable& table, uint16_t settingIndex, uint32_t* list) {
    if (!HasStaticLists(table)) return false;
    *list = FirstEqual16(table.settingIndex, table.listCount, settingIndex);
    return *list != table.listCount;
}

// Where a static list's choices stand in the value and label arrays: its
// `length` positions begin at `first`, and the leading `reach` of them lie
// inside both arrays. A scan of the list reads those without a check per
// position and fails with RESULT_ERROR where they end, after the positions
// before have been used.
struct StaticSpan {
    uint32_t first = 0;
    uint32_t length = 0;
    uint32_t reach = 0;
};

StaticSpan StaticSpanOf(const ChoiceListTable& table, uint32_t list) {
    StaticSpan span;
    span.length = table.length[list];
    // A negative start puts the very first position outside the arrays.
    if (table.values == nullptr || table.labels == nullptr || table.start[list] < 0) return span;
    span.first = static_cast<uint32_t>(table.start[list]);
    if (span.first >= table.valueCount) return span;
    const uint32_t room = table.valueCount - span.first;
    span.reach = span.length < room ? span.length : room;
    return span;
}

// Moves value i of the compact words into entry i, last first so that no
// value is overwritten before it has moved, and clears every other word.
void SpreadValues(void* entries, uint32_t entryCount) {
    for (uint32_t i = entryCount; i-- > 0;) {
        const uint32_t value = LoadWord32(entries, static_cast<std::size_t>(i) * 4u);
        StoreWord32(entries, static_cast<std::size_t>(i) * 4u, 0);
        for (auto w = static_cast<uint8_t>(EntryWord::Label); w <= static_cast<uint8_t>(EntryWord::DefaultMark); ++w) {
            StoreWord32(entries, WordOffset(i, static_cast<EntryWord>(w)), 0);
        }
        StoreWord32(entries, WordOffset(i, EntryWord::Value), value);
    }
}

// Gives each entry the label that static list `labelList` holds beside the
// entry's value.
[[nodiscard]] int32_t AddLabels(const DatabaseImage& image, uint16_t labelList, void* entries, uint32_t entryCount) {
    const ChoiceListTable& table = image.choiceLists;
    uint32_t list = 0;
    if (!FindStaticList(table, labelList, &list)) return RESULT_NO_VALUE;
    const StaticSpan span = StaticSpanOf(table, list);
    if (entryCount > span.length) return RESULT_ERROR;
    for (uint32_t i = 0; i < entryCount; ++i) {
        const uint32_t k = FirstEqual16(table.values + span.first, span.reach, EntryValue(entries, i));
        if (k == span.reach) return span.reach < span.length ? RESULT_ERROR : RESULT_NO_VALUE;
        StoreInt32(entries, WordOffset(i, EntryWord::Label), table.labels[span.first + k]);
    }
    return RESULT_OK;
}

// Reads an Internal item that must answer exactly `size` bytes into out.
template <typename... Call>
[[nodiscard]] int32_t ReadExact(const DatabaseImage& image, uint16_t item, const RequestRecord* request,
                                uint32_t size, void* out, Call... call) {
    LeafRef leaf{};
    const int32_t found = LookupItem(image, item, request, &leaf, call...);
    if (found != RESULT_OK) return found;
    uint32_t delivered = 0;
    const int32_t read = InnerReadResult(ReadLeaf(image, request, size, out, &delivered, leaf, call...));
    if (read != RESULT_OK) return read;
    return delivered == size ? RESULT_OK : RESULT_ERROR;
}

// Reads each dependent item for every entry, with the entry's value in the
// dependent setting. An item's root is found in the index once, when the
// first entry needs it; every entry then walks that same tree.
template <typename... Call>
[[nodiscard]] int32_t AddDependentValues(const DatabaseImage& image, const DrvRouteRow& row,
                                         const RequestRecord* request, void* entries, uint32_t entryCount,
                                         Call... call) {
    const uint16_t s = row.dependentSetting;
    if (!HasSetting(request, s)) return RESULT_BAD_SETTINGS;
    RequestRecord* scratch = CopyRequestRecord(kCopyKindChoices, request);
    if (scratch == nullptr) return RESULT_ERROR;
    // The copy has a full request's setting slots, more than any dependent setting the
    // route table names.
    assert(HasSetting(scratch, s));
    // The scratch record's slots live in the block it owns.
    auto* slots = const_cast<int32_t*>(scratch->settings);
    NodeEntry roots[2] = {};
    static_assert(sizeof roots / sizeof roots[0] == sizeof row.dependents / sizeof row.dependents[0]);
    uint8_t rootsFound = 0;
    int32_t result = RESULT_OK;
    for (uint32_t i = 0; i < entryCount && result == RESULT_OK; ++i) {
        slots[s] = EntryValue(entries, i);
        for (uint8_t d = 0; d < row.dependentCount && result == RESULT_OK; ++d) {
            const DependentValue& dependent = row.dependents[d];
            if (d == rootsFound) {
                result = FindItemRoot(image, dependent.item, &roots[d]);
                if (result != RESULT_OK) break;
                ++rootsFound;
            }
            uint8_t word[4] = {0, 0, 0, 0};
            LeafRef leaf{};
            result = WalkNode(image, dependent.item, scratch, roots[d].head, roots[d].tail, &leaf, call...);
            if (result != RESULT_OK) break;
            uint32_t delivered = 0;
            result = InnerReadResult(ReadLeaf(image, scratch, sizeof word, word, &delivered, leaf, call...));
            if (result == RESULT_OK) {
                StoreWord32(entries, WordOffset(i, dependent.word), LoadWord32(word, 0));
            }
        }
    }
    FreeRequestRecord(scratch);
    return result;
}

// Marks each entry 0 when its value is in the list of item availableList
// and 1 when not. Both lists run in the same order, that list being the
// available part of this one.
template <typename... Call>
[[nodiscard]] int32_t AddAvailability(const DatabaseImage& image, uint16_t availableList, const RequestRecord* request,
                                      void* entries, uint32_t entryCount, Call... call) {
    LeafRef leaf{};
    const int32_t found = LookupItem(image, availableList, request, &leaf, call...);
    if (found != RESULT_OK) return found;
    const uint32_t available = CountOf(leaf.tail);
    const uint32_t blockSize = available * 4u;
    // At least one word, so an empty list still gets a real block.
    void* block = platform::AllocFixed(blockSize == 0 ? 4u : blockSize);
    if (block == nullptr) return RESULT_ERROR;

    uint32_t delivered = 0;
    int32_t result = InnerReadResult(ReadLeaf(image, request, blockSize, block, &delivered, leaf, call...));
    if (result == RESULT_OK && delivered != blockSize) result = RESULT_ERROR;
    uint32_t p = 0;
    for (uint32_t i = 0; i < entryCount && result == RESULT_OK; ++i) {
        if (p == available) {
            result = RESULT_ERROR;
            break;
        }
        const bool listed = EntryValue(entries, i) == LoadInt32(block, static_cast<std::size_t>(p) * 4u);
        StoreWord32(entries, WordOffset(i, EntryWord::Flag), listed ? 0u : 1u);
        if (listed) ++p;
    }
    platform::FreeFixed(block);
    return result;
}

// Sets the pair's mark on every entry holding the pair's default value. The
// marks are already 0 from spreading. A lenient list without a pair under
// these settings keeps them all 0; a strict one fails.
template <typename... Call>
[[nodiscard]] int32_t AddDefaultMarks(const DatabaseImage& image, const DrvRouteRow& row,
                                      const RequestRecord* request, void* entries, uint32_t entryCount,
                                      Call... call) {
    uint8_t pair[8] = {};
    const int32_t read = ReadExact(image, row.defaultPair, request, sizeof pair, pair, call...);
    if (read != RESULT_OK) {
        const bool absent = read == RESULT_NO_VALUE || read == RESULT_NO_ITEM;
        return absent && !row.strictDefault ? RESULT_OK : read;
    }
    const int32_t defaultValue = LoadInt32(pair, 0);
    const uint32_t mark = LoadWord32(pair, 4);
    for (uint32_t i = 0; i < entryCount; ++i) {
        if (EntryValue(entries, i) == defaultValue) {
            StoreWord32(entries, WordOffset(i, EntryWord::DefaultMark), mark);
        }
    }
    return RESULT_OK;
}

// Turns the entryCount 32-bit values at the start of entries into
// ChoiceEntry records and runs the row's steps on them.
template <typename... Call>
[[nodiscard]] int32_t FinishChoiceList(const DatabaseImage& image, const DrvRouteRow& row, const RequestRecord* request,
                                       void* entries, uint32_t entryCount, Call... call) {
    // Both readers pass their caller's buffer, which holds the entries.
    assert(entries != nullptr || entryCount == 0);

    SpreadValues(entries, entryCount);
    if (row.labelList != kNoRuleField) {
        const int32_t result = AddLabels(image, row.labelList, entries, entryCount);
        if (result != RESULT_OK) return result;
    }
    if (row.dependentSetting != kNoRuleField) {
        const int32_t result = AddDependentValues(image, row, request, entries, entryCount, call...);
        if (result != RESULT_OK) return result;
    }
    if (TakesAvailability(row)) {
        const int32_t result = AddAvailability(image, row.availableList, request, entries, entryCount, call...);
        if (result != RESULT_OK) return result;
    }
    if (!MarksDefault(row)) return RESULT_OK;
    return AddDefaultMarks(image, row, request, entries, entryCount, call...);
}

}  // namespace

namespace {

template <typename... Call>
int32_t ReadDatabaseChoiceListIn(const DatabaseImage& image, const DrvRouteRow& row,
                                 const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                 uint32_t* sizeNeeded, Call... call){
    assert(sizeNeeded != nullptr);  // the entry points refuse a null size word
    LeafRef leaf{};
    const int32_t found = LookupItem(image, row.id, request, &leaf, call...);
    if (found != RESULT_OK) return found;
    // Only an integer leaf delivers one 32-bit word per choice; any other kind
    // would leave the spreading step reading bytes that were never written.
    if (!IsIntegerLeafKind(NodeKindOf(leaf.head))) return RESULT_ERROR;

    const uint32_t count = CountOf(leaf.tail);
    const uint32_t size = count * kEntrySize;
    if (WantsSize(bufferSize, buffer, size)) {
        *sizeNeeded = size;
        return RESULT_MORE_DATA;
    }
    uint32_t delivered = 0;
    const int32_t read = InnerReadResult(ReadLeaf(image, request, size, buffer, &delivered, leaf, call...));
    if (read != RESULT_OK) return read;
    // An integer leaf delivers one 32-bit word per element.
    assert(delivered == count * 4u);
    return FinishChoiceList(image, row, request, buffer, count, call...);
}

}  // namespace

int32_t ReadDatabaseChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                               const RequestRecord* request, uint32_t bufferSize, void* buffer,
                               uint32_t* sizeNeeded) {
    return ReadDatabaseChoiceListIn(image, row, request, bufferSize, buffer, sizeNeeded);
}

int32_t ReadDatabaseChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                               const RequestRecord* request, uint32_t bufferSize, void* buffer,
                               uint32_t* sizeNeeded, CallContext* call) {
    return ReadDatabaseChoiceListIn(image, row, request, bufferSize, buffer, sizeNeeded, call);
}

namespace {

template <typename... Call>
int32_t ReadStaticChoiceListIn(const DatabaseImage& image, const DrvRouteRow& row,
                               const RequestRecord* request, uint32_t bufferSize, void* buffer,
                               uint32_t* sizeNeeded, Call... call){
    assert(sizeNeeded != nullptr);  // the entry points refuse a null size word
    // Every StaticList row of the route table names its value setting.
    assert(row.valueSetting != kNoRuleField);

    const ChoiceListTable& table = image.choiceLists;
    uint32_t list = 0;
    if (!FindStaticList(table, row.valueSetting, &list)) return RESULT_NO_VALUE;
    const StaticSpan span = StaticSpanOf(table, list);
    const uint32_t size = span.length * kEntrySize;
    if (WantsSize(bufferSize, buffer, size)) {
        *sizeNeeded = size;
        return RESULT_MORE_DATA;
    }
    for (uint32_t i = 0; i < span.reach; ++i) {
        StoreWord32(buffer, static_cast<std::size_t>(i) * 4u, table.values[span.first + i]);
    }
    if (span.reach < span.length) return RESULT_ERROR;
    return FinishChoiceList(image, row, request, buffer, span.length, call...);
}

}  // namespace

int32_t ReadStaticChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                             const RequestRecord* request, uint32_t bufferSize, void* buffer,
                             uint32_t* sizeNeeded) {
    return ReadStaticChoiceListIn(image, row, request, bufferSize, buffer, sizeNeeded);
}

int32_t ReadStaticChoiceList(const DatabaseImage& image, const DrvRouteRow& row,
                             const RequestRecord* request, uint32_t bufferSize, void* buffer,
                             uint32_t* sizeNeeded, CallContext* call) {
    return ReadStaticChoiceListIn(image, row, request, bufferSize, buffer, sizeNeeded, call);
}

}  // namespace hvl
