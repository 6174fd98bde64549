// drv_choice_list.cpp - the choice lists of the Drv partition.
//
// A list is built in the caller's buffer: the values are first written as
// compact 32-bit words at its start (by the leaf reader or from a static
// list), then spread into 20-byte ChoiceEntry records and finished with
// labels, dependent values, availability and default marks as the item's
// rule says. No buffer of our own is needed for the list itself.
#include "drv/drv_choice_list.h"

#include <cstddef>

#include "engine/byte_order.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "platform/platform.h"
#include "request/request_record.h"

namespace hvl {
namespace {

constexpr uint32_t kEntrySize = 20;  // sizeof(ChoiceEntry)
static_assert(sizeof(ChoiceEntry) == kEntrySize, "ChoiceEntry is five 32-bit words");

// Word positions within a ChoiceEntry.
enum EntryWord : uint8_t {
    kWordValue = 0,
    kWordLabel = 1,
    kWordDetail = 2,
    kWordFlag = 3,
    kWordDefaultMark = 4,
};

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kAvailableListItem = 0x1010;  // the available part of 0x1011's list

// An Internal item read once per entry, with the entry's value put into the
// rule's dependent setting, into one word of the entry.
struct DependentValue {
    uint16_t item;
    EntryWord word;
};

// How one list item is finished. Steps run in this order: spreading, labels,
// dependent values, availability, then default marks unless the list ends
// before them.
struct ChoiceListRule {
    uint16_t itemId = 0;
    uint16_t valueSetting = kNone;      // static lists: the setting whose choices are the values
    uint16_t labelList = kNone;         // setting index of the static list giving labels
    uint16_t dependentSetting = kNone;  // setting replaced by each entry's value
    DependentValue dependents[2] = {};
    uint8_t dependentCount = 0;
    bool availability = false;          // flag against the list of item 0x1010
    bool endsBeforeDefault = false;     // no default marks at all
    uint16_t defaultPair = kNone;       // Internal item naming (default value, mark)
    bool strictDefault = false;         // a missing default pair fails the call
};

constexpr DependentValue kBySetting4[2] = {{0x500C, kWordDetail}, {0x500B, kWordFlag}};
constexpr DependentValue kBySetting28[2] = {{0x500E, kWordDetail}, {}};
constexpr DependentValue kBySetting8[2] = {{0x5006, kWordLabel}, {0x5007, kWordDetail}};

constexpr ChoiceListRule kRules[] = {
    {.itemId = 0x100C, .labelList = 4, .dependentSetting = 4,
     .dependents = {kBySetting4[0], kBySetting4[1]}, .dependentCount = 2,
     .defaultPair = 0x5003},
    {.itemId = 0x100D, .valueSetting = 4, .labelList = 4, .dependentSetting = 4,
     .dependents = {kBySetting4[0], kBySetting4[1]}, .dependentCount = 2,
     .defaultPair = 0x5003},
    {.itemId = 0x100E, .labelList = 5, .defaultPair = 0x5004},
    {.itemId = 0x100F, .valueSetting = 5, .labelList = 5, .defaultPair = 0x5004},
    {.itemId = 0x1010, .labelList = 28, .dependentSetting = 28,
     .dependents = {kBySetting28[0], kBySetting28[1]}, .dependentCount = 1,
     .endsBeforeDefault = true},
    {.itemId = 0x1011, .labelList = 28, .dependentSetting = 28,
     .dependents = {kBySetting28[0], kBySetting28[1]}, .dependentCount = 1, .availability = true,
     .endsBeforeDefault = true},
    {.itemId = 0x1012, .labelList = 7, .defaultPair = 0x5002},
    {.itemId = 0x1013, .valueSetting = 7, .labelList = 7, .defaultPair = 0x5002},
    {.itemId = 0x1014, .defaultPair = 0x500D},
    {.itemId = 0x104D, .defaultPair = 0x5010},
    {.itemId = 0x104E, .defaultPair = 0x5010},
    {.itemId = 0x1051, .labelList = 5, .endsBeforeDefault = true},
    {.itemId = 0x1054, .labelList = 28, .dependentSetting = 28,
     .dependents = {kBySetting28[0], kBySetting28[1]}, .dependentCount = 1, .defaultPair = 0x5011},
    {.itemId = 0x1016, .dependentSetting = 8,
     .dependents = {kBySetting8[0], kBySetting8[1]}, .dependentCount = 2,
     .defaultPair = 0x5005, .strictDefault = true},
    {.itemId = 0x1017, .defaultPair = 0x5005, .strictDefault = true},
};

const ChoiceListRule* FindRule(uint32_t itemId) {
    const auto id = static_cast<uint16_t>(itemId);
    for (const ChoiceListRule& rule : kRules) {
        if (rule.itemId == id) return &rule;
    }
    return nullptr;
}

constexpr std::size_t WordOffset(uint32_t entry, EntryWord word) {
    return static_cast<std::size_t>(entry) * kEntrySize + static_cast<std::size_t>(word) * 4u;
}

int32_t EntryValue(const void* entries, uint32_t entry) {
    return LoadInt32(entries, WordOffset(entry, kWordValue));
}

// A read inside a list that asks for more room means the image holds a value
// of the wrong shape; passing RESULT_MORE_DATA on would tell the caller to
// grow a buffer that is already large enough, without a size.
int32_t InnerReadResult(int32_t result) {
    return result == RESULT_MORE_DATA ? RESULT_ERROR : result;
}

bool IsIntegerLeaf(uint8_t kind) { return kind >= KIND_LEAF_INT32 && kind <= KIND_LEAF_UINT16; }

// True when the image carries static lists at all.
bool HasStaticLists(const ChoiceListTable& table) {
    return table.settingIndex != nullptr && table.length != nullptr && table.start != nullptr;
}

// Index of the first static list for settingIndex, or false.
bool FindStaticList(const ChoiceListTable& table, uint16_t settingIndex, uint32_t* list) {
    if (!HasStaticLists(table)) return false;
    for (uint32_t i = 0; i < table.listCount; ++i) {
        if (table.settingIndex[i] == settingIndex) {
            *list = i;
            return true;
        }
    }
    return false;
}

// Position k of a static list within the value and label arrays; false when
// it lies outside them (a negative start included).
bool StaticPosition(const ChoiceListTable& table, uint32_t list, uint32_t k, uint32_t* position) {
    if (table.values == nullptr || table.labels == nullptr) return false;
    const int64_t at = static_cast<int64_t>(table.start[list]) + static_cast<int64_t>(k);
    if (at < 0 || at >= static_cast<int64_t>(table.valueCount)) return false;
    *position = static_cast<uint32_t>(at);
    return true;
}

// True when every position of static list `list` lies inside the value and
// label arrays; *first receives the list's first position.
bool StaticListInRange(const ChoiceListTable& table, uint32_t list, uint32_t* first) {
    if (table.values == nullptr || table.labels == nullptr || table.start[list] < 0) return false;
    const auto start = static_cast<uint32_t>(table.start[list]);
    if (!SliceFits(start, table.length[list], table.valueCount)) return false;
    *first = start;
    return true;
}

// Moves value i of the compact words into entry i, last first so that no
// value is overwritten before it has moved, and clears every other word.
void SpreadValues(void* entries, uint32_t entryCount) {
    for (uint32_t i = entryCount; i-- > 0;) {
        const uint32_t value = LoadWord32(entries, static_cast<std::size_t>(i) * 4u);
        StoreWord32(entries, static_cast<std::size_t>(i) * 4u, 0);
        for (uint8_t w = kWordLabel; w <= kWordDefaultMark; ++w) {
            StoreWord32(entries, WordOffset(i, static_cast<EntryWord>(w)), 0);
        }
        StoreWord32(entries, WordOffset(i, kWordValue), value);
    }
}

int32_t AddLabels(const DatabaseImage& image, uint16_t labelList, void* entries,
                  uint32_t entryCount) {
    const ChoiceListTable& table = image.choiceLists;
    uint32_t list = 0;
    if (!FindStaticList(table, labelList, &list)) return RESULT_NO_VALUE;
    const uint32_t length = table.length[list];
    if (entryCount > length) return RESULT_ERROR;
    uint32_t firstPosition = 0;
    if (StaticListInRange(table, list, &firstPosition)) {
        // The whole list lies inside the value and label arrays: searched
        // without a check per position.
        const uint16_t* values = table.values + firstPosition;
        const int32_t* labels = table.labels + firstPosition;
        for (uint32_t i = 0; i < entryCount; ++i) {
            const int32_t value = EntryValue(entries, i);
            uint32_t k = 0;
            while (k < length && static_cast<int32_t>(values[k]) != value) ++k;
            if (k == length) return RESULT_NO_VALUE;
            StoreInt32(entries, WordOffset(i, kWordLabel), labels[k]);
        }
        return RESULT_OK;
    }
    for (uint32_t i = 0; i < entryCount; ++i) {
        const int32_t value = EntryValue(entries, i);
        bool found = false;
        for (uint32_t k = 0; k < length && !found; ++k) {
            uint32_t position = 0;
            if (!StaticPosition(table, list, k, &position)) return RESULT_ERROR;
            if (static_cast<int32_t>(table.values[position]) == value) {
                StoreInt32(entries, WordOffset(i, kWordLabel), table.labels[position]);
                found = true;
            }
        }
        if (!found) return RESULT_NO_VALUE;
    }
    return RESULT_OK;
}

// Reads an Internal item that must answer exactly `size` bytes into out.
int32_t ReadExact(const DatabaseImage& image, uint16_t item, const RequestRecord* request,
                  uint32_t size, void* out) {
    LeafRef leaf{};
    const int32_t found = LookupItem(image, item, request, &leaf);
    if (found != RESULT_OK) return found;
    uint32_t delivered = 0;
    const int32_t read = InnerReadResult(ReadLeaf(image, request, size, out, &delivered, leaf));
    if (read != RESULT_OK) return read;
    return delivered == size ? RESULT_OK : RESULT_ERROR;
}

int32_t AddDependentValues(const DatabaseImage& image, const ChoiceListRule& rule,
                           const RequestRecord* request, void* entries, uint32_t entryCount) {
    const uint16_t s = rule.dependentSetting;
    if (!HasSetting(request, s)) return RESULT_BAD_SETTINGS;
    RequestRecord* scratch = CopyRequestRecord(kCopyKindChoices, request);
    if (scratch == nullptr) return RESULT_ERROR;
    if (!HasSetting(scratch, s)) {
        FreeRequestRecord(scratch);
        return RESULT_ERROR;
    }
    // The scratch record's slots live in the block it owns.
    auto* slots = const_cast<int32_t*>(scratch->settings);
    int32_t result = RESULT_OK;
    for (uint32_t i = 0; i < entryCount && result == RESULT_OK; ++i) {
        slots[s] = EntryValue(entries, i);
        for (uint8_t d = 0; d < rule.dependentCount && result == RESULT_OK; ++d) {
            const DependentValue& dependent = rule.dependents[d];
            uint8_t word[4] = {0, 0, 0, 0};
            LeafRef leaf{};
            result = LookupItem(image, dependent.item, scratch, &leaf);
            if (result != RESULT_OK) break;
            uint32_t delivered = 0;
            result = InnerReadResult(ReadLeaf(image, scratch, sizeof word, word, &delivered, leaf));
            if (result == RESULT_OK) {
                StoreWord32(entries, WordOffset(i, dependent.word), LoadWord32(word, 0));
            }
        }
    }
    FreeRequestRecord(scratch);
    return result;
}

// Marks each entry 0 when its value is in the list of item 0x1010 and 1 when
// not. Both lists run in the same order, 0x1010's being the available part.
int32_t AddAvailability(const DatabaseImage& image, const RequestRecord* request, void* entries,
                        uint32_t entryCount) {
    LeafRef leaf{};
    const int32_t found = LookupItem(image, kAvailableListItem, request, &leaf);
    if (found != RESULT_OK) return found;
    const uint32_t available = CountOf(leaf.tail);
    const uint32_t blockSize = available * 4u;
    // At least one word, so an empty list still gets a real block.
    void* block = platform::AllocFixed(blockSize == 0 ? 4u : blockSize);
    if (block == nullptr) return RESULT_ERROR;

    uint32_t delivered = 0;
    int32_t result = InnerReadResult(ReadLeaf(image, request, blockSize, block, &delivered, leaf));
    if (result == RESULT_OK && delivered != blockSize) result = RESULT_ERROR;
    uint32_t p = 0;
    for (uint32_t i = 0; i < entryCount && result == RESULT_OK; ++i) {
        if (p == available) {
            result = RESULT_ERROR;
            break;
        }
        const bool listed = EntryValue(entries, i) == LoadInt32(block, static_cast<std::size_t>(p) * 4u);
        StoreWord32(entries, WordOffset(i, kWordFlag), listed ? 0u : 1u);
        if (listed) ++p;
    }
    platform::FreeFixed(block);
    return result;
}

// Sets the pair's mark on every entry holding the pair's default value. The
// marks are already 0 from spreading. A lenient list without a pair under
// these settings keeps them all 0; a strict one fails.
int32_t AddDefaultMarks(const DatabaseImage& image, const ChoiceListRule& rule,
                        const RequestRecord* request, void* entries, uint32_t entryCount) {
    uint8_t pair[8] = {};
    const int32_t read = ReadExact(image, rule.defaultPair, request, sizeof pair, pair);
    if (read != RESULT_OK) {
        const bool absent = read == RESULT_NO_VALUE || read == RESULT_NO_ITEM;
        return absent && !rule.strictDefault ? RESULT_OK : read;
    }
    const int32_t defaultValue = LoadInt32(pair, 0);
    const uint32_t mark = LoadWord32(pair, 4);
    for (uint32_t i = 0; i < entryCount; ++i) {
        if (EntryValue(entries, i) == defaultValue) {
            StoreWord32(entries, WordOffset(i, kWordDefaultMark), mark);
        }
    }
    return RESULT_OK;
}

}  // namespace

uint16_t ChoiceListDefaultPair(uint32_t itemId) {
    const ChoiceListRule* rule = FindRule(itemId);
    return rule == nullptr || rule->defaultPair == kNone ? 0 : rule->defaultPair;
}

uint16_t ChoiceListStaticSetting(uint32_t itemId) {
    const ChoiceListRule* rule = FindRule(itemId);
    return rule == nullptr ? kNone : rule->valueSetting;
}

int32_t FinishChoiceList(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                         void* entries, uint32_t entryCount) {
    const ChoiceListRule* rule = FindRule(itemId);
    if (rule == nullptr || (entries == nullptr && entryCount != 0)) return RESULT_ERROR;

    SpreadValues(entries, entryCount);
    if (rule->labelList != kNone) {
        const int32_t result = AddLabels(image, rule->labelList, entries, entryCount);
        if (result != RESULT_OK) return result;
    }
    if (rule->dependentSetting != kNone) {
        const int32_t result = AddDependentValues(image, *rule, request, entries, entryCount);
        if (result != RESULT_OK) return result;
    }
    if (rule->availability) {
        const int32_t result = AddAvailability(image, request, entries, entryCount);
        if (result != RESULT_OK) return result;
    }
    if (rule->endsBeforeDefault || rule->defaultPair == kNone) return RESULT_OK;
    return AddDefaultMarks(image, *rule, request, entries, entryCount);
}

int32_t ReadDatabaseChoiceList(const DatabaseImage& image, uint32_t itemId,
                               const RequestRecord* request, uint32_t bufferSize, void* buffer,
                               uint32_t* sizeNeeded) {
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    LeafRef leaf{};
    const int32_t found = LookupItem(image, itemId, request, &leaf);
    if (found != RESULT_OK) return found;
    // Only an integer leaf delivers one 32-bit word per choice; any other kind
    // would leave the spreading step reading bytes that were never written.
    if (!IsIntegerLeaf(NodeKindOf(leaf.head))) return RESULT_ERROR;

    const uint32_t count = CountOf(leaf.tail);
    const uint32_t size = count * kEntrySize;
    if (buffer == nullptr || bufferSize < size) {
        *sizeNeeded = size;
        return RESULT_MORE_DATA;
    }
    uint32_t delivered = 0;
    const int32_t read = InnerReadResult(ReadLeaf(image, request, size, buffer, &delivered, leaf));
    if (read != RESULT_OK) return read;
    if (delivered != count * 4u) return RESULT_ERROR;
    return FinishChoiceList(image, itemId, request, buffer, count);
}

int32_t ReadStaticChoiceList(const DatabaseImage& image, uint32_t itemId,
                             const RequestRecord* request, uint32_t bufferSize, void* buffer,
                             uint32_t* sizeNeeded) {
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    const ChoiceListRule* rule = FindRule(itemId);
    if (rule == nullptr || rule->valueSetting == kNone) return RESULT_ERROR;

    const ChoiceListTable& table = image.choiceLists;
    uint32_t list = 0;
    if (!FindStaticList(table, rule->valueSetting, &list)) return RESULT_NO_VALUE;
    const uint32_t count = table.length[list];
    const uint32_t size = count * kEntrySize;
    if (buffer == nullptr || bufferSize < size) {
        *sizeNeeded = size;
        return RESULT_MORE_DATA;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t position = 0;
        if (!StaticPosition(table, list, i, &position)) return RESULT_ERROR;
        StoreWord32(buffer, static_cast<std::size_t>(i) * 4u, table.values[position]);
    }
    return FinishChoiceList(image, itemId, request, buffer, count);
}

int32_t ReadStrictChoiceList(const DatabaseImage& image, uint32_t itemId,
                             const RequestRecord* request, uint32_t bufferSize, void* buffer,
                             uint32_t* sizeNeeded) {
    // The strictness lives in the item's rule; the reading is that of any
    // database list.
    return ReadDatabaseChoiceList(image, itemId, request, bufferSize, buffer, sizeNeeded);
}

}  // namespace hvl
