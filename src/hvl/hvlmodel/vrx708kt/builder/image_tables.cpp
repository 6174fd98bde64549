// image_tables.cpp - the view of owned image tables.
#include "builder/image_tables.h"

namespace hvl {
namespace {

// Returns null for an empty vector rather than data(), whose result for an empty vector is
// unspecified, so an empty table reaches the engine as a null pointer with count 0.
template <typename T>
const T* DataOrNull(const std::vector<T>& values) {
    return values.empty() ? nullptr : values.data();
}

// Counts whole elements of perElement entries each; integer division drops a trailing partial
// record, so 10 bytes with perElement 4 give 2.
template <typename T>
uint32_t CountOf(const std::vector<T>& values, uint32_t perElement = 1) {
    return static_cast<uint32_t>(values.size() / perElement);
}

}  // namespace

// The pointers borrow each vector's storage, so any later insertion that reallocates leaves an
// earlier view dangling.
DatabaseImage ImageTables::View() const {
    // Each count comes from one vector only: itemCount from itemIds, listCount from
    // choiceSettingIndex, bundleCount from bundleIds. The parallel vectors must therefore hold at
    // least as many entries as the one counted.
    return DatabaseImage{
        .nodes = DataOrNull(nodes),
        .nodeCount = CountOf(nodes),
        .itemIds = DataOrNull(itemIds),
        .itemRoots = DataOrNull(itemRoots),
        .itemCount = CountOf(itemIds),
        .int32Pool = DataOrNull(int32Pool),
        .int32Count = CountOf(int32Pool),
        .int16Pool = DataOrNull(int16Pool),
        .int16Count = CountOf(int16Pool),
        .bytePool = DataOrNull(bytePool),
        .byteCount = CountOf(bytePool),
        .stringPool = DataOrNull(stringPool),
        .stringCount = CountOf(stringPool),
        .choiceLists = {.settingIndex = DataOrNull(choiceSettingIndex),
                        .length = DataOrNull(choiceListLength),
                        .start = DataOrNull(choiceListStart),
                        .listCount = CountOf(choiceSettingIndex),
                        .values = DataOrNull(choiceValues),
                        .labels = DataOrNull(choiceLabels),
                        .valueCount = CountOf(choiceValues)},
        .bundles = {.ids = DataOrNull(bundleIds),
                    .length = DataOrNull(bundleLength),
                    .start = DataOrNull(bundleStart),
                    .bundleCount = CountOf(bundleIds),
                    .members = DataOrNull(bundleMembers),
                    .memberCount = CountOf(bundleMembers)},
        .layout = {.keys = DataOrNull(layoutKeys),
                   .keyCount = CountOf(layoutKeys),
                   .recordsA = DataOrNull(layoutRecordsA),
                   .recordACount = CountOf(layoutRecordsA, kLayoutRecordASize),
                   .recordsB = DataOrNull(layoutRecordsB),
                   .recordBCount = CountOf(layoutRecordsB, kLayoutRecordBSize),
                   .recordsC = DataOrNull(layoutRecordsC),
                   .recordCCount = CountOf(layoutRecordsC, kLayoutRecordCSize),
                   .recordsD = DataOrNull(layoutRecordsD),
                   .recordDCount = CountOf(layoutRecordsD, kLayoutRecordDSize)},
    };
}

}  // namespace hvl
