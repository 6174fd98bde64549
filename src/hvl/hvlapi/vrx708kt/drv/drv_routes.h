// drv_routes.h - the Drv ids that the partition does not answer as plain
// items, in one table: how each one is answered and, for a choice list, the
// rule that finishes its entries. The dispatcher, the choice lists, hvldb and
// the fuzz targets all take the routes from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hvl {

// How the Drv partition answers an id.
enum class DrvRoute : uint8_t {
    Plain,         // the item's own leaf, by the plain lookup and leaf read
    DatabaseList,  // a choice list whose values are the item's own integer leaf
    StaticList,    // a choice list whose values are every choice of one setting's static list
    Bundle,        // the command fragments the bundle table gathers for the item
    Layout,        // the layout record the layout keys choose
};

// A rule field that the list does not use.
constexpr uint16_t kNoRuleField = 0xFFFF;

// Word positions within a ChoiceEntry.
enum class EntryWord : uint8_t { Value = 0, Label = 1, Detail = 2, Flag = 3, DefaultMark = 4 };

// An Internal item read once per entry, with the entry's value put into the
// list's dependent setting, into one word of the entry.
struct DependentValue {
    uint16_t item = 0;
    EntryWord word = EntryWord::Value;
};

// One routed id. The list fields apply to the two list routes only; their
// steps run in this order: spreading, labels, dependent values,
// availability, then default marks unless the list ends before them.
struct DrvRouteRow {
    uint16_t id = 0;
    DrvRoute route = DrvRoute::Plain;
    uint16_t valueSetting = kNoRuleField;      // StaticList: the setting whose choices are the values
    uint16_t labelList = kNoRuleField;         // setting index of the static list giving labels
    uint16_t dependentSetting = kNoRuleField;  // setting replaced by each entry's value
    DependentValue dependents[2] = {};
    uint8_t dependentCount = 0;
    uint16_t availableList = kNoRuleField;     // list item holding the available part of this list
    bool endsBeforeDefault = false;            // no default marks at all
    uint16_t defaultPair = kNoRuleField;       // Internal item naming (default value, mark)
    bool strictDefault = false;                // a missing default pair fails the call
};

namespace drv_routes_detail {
constexpr DependentValue kBySetting4[2] = {{0x500C, EntryWord::Detail}, {0x500B, EntryWord::Flag}};
constexpr DependentValue kBySetting28 = {0x500E, EntryWord::Detail};
constexpr DependentValue kBySetting8[2] = {{0x5006, EntryWord::Label}, {0x5007, EntryWord::Detail}};
}  // namespace drv_routes_detail

// In ascending id order.
inline constexpr DrvRouteRow kDrvRoutes[] = {
    {.id = 0x100C, .route = DrvRoute::DatabaseList, .labelList = 4, .dependentSetting = 4,
     .dependents = {drv_routes_detail::kBySetting4[0], drv_routes_detail::kBySetting4[1]},
     .dependentCount = 2, .defaultPair = 0x5003},
    {.id = 0x100D, .route = DrvRoute::StaticList, .valueSetting = 4, .labelList = 4, .dependentSetting = 4,
     .dependents = {drv_routes_detail::kBySetting4[0], drv_routes_detail::kBySetting4[1]},
     .dependentCount = 2, .defaultPair = 0x5003},
    {.id = 0x100E, .route = DrvRoute::DatabaseList, .labelList = 5, .defaultPair = 0x5004},
    {.id = 0x100F, .route = DrvRoute::StaticList, .valueSetting = 5, .labelList = 5, .defaultPair = 0x5004},
    {.id = 0x1010, .route = DrvRoute::DatabaseList, .labelList = 28, .dependentSetting = 28,
     .dependents = {drv_routes_detail::kBySetting28}, .dependentCount = 1, .endsBeforeDefault = true},
    {.id = 0x1011, .route = DrvRoute::DatabaseList, .labelList = 28, .dependentSetting = 28,
     .dependents = {drv_routes_detail::kBySetting28}, .dependentCount = 1, .availableList = 0x1010,
     .endsBeforeDefault = true},
    {.id = 0x1012, .route = DrvRoute::DatabaseList, .labelList = 7, .defaultPair = 0x5002},
    {.id = 0x1013, .route = DrvRoute::StaticList, .valueSetting = 7, .labelList = 7, .defaultPair = 0x5002},
    {.id = 0x1014, .route = DrvRoute::DatabaseList, .defaultPair = 0x500D},
    {.id = 0x1016, .route = DrvRoute::DatabaseList, .dependentSetting = 8,
     .dependents = {drv_routes_detail::kBySetting8[0], drv_routes_detail::kBySetting8[1]},
     .dependentCount = 2, .defaultPair = 0x5005, .strictDefault = true},
    {.id = 0x1017, .route = DrvRoute::DatabaseList, .defaultPair = 0x5005, .strictDefault = true},
    {.id = 0x1018, .route = DrvRoute::Bundle},
    {.id = 0x1019, .route = DrvRoute::Bundle},
    {.id = 0x101A, .route = DrvRoute::Bundle},
    {.id = 0x101B, .route = DrvRoute::Bundle},
    {.id = 0x101C, .route = DrvRoute::Bundle},
    {.id = 0x101D, .route = DrvRoute::Bundle},
    {.id = 0x101E, .route = DrvRoute::Layout},
    {.id = 0x104D, .route = DrvRoute::DatabaseList, .defaultPair = 0x5010},
    {.id = 0x104E, .route = DrvRoute::DatabaseList, .defaultPair = 0x5010},
    {.id = 0x1051, .route = DrvRoute::DatabaseList, .labelList = 5, .endsBeforeDefault = true},
    {.id = 0x1054, .route = DrvRoute::DatabaseList, .labelList = 28, .dependentSetting = 28,
     .dependents = {drv_routes_detail::kBySetting28}, .dependentCount = 1, .defaultPair = 0x5011},
};

constexpr std::size_t kDrvRouteCount = sizeof kDrvRoutes / sizeof kDrvRoutes[0];
constexpr uint16_t kFirstRoutedDrvId = kDrvRoutes[0].id;
constexpr uint16_t kLastRoutedDrvId = kDrvRoutes[kDrvRouteCount - 1].id;

constexpr bool IsChoiceListRoute(DrvRoute route) {
    return route == DrvRoute::DatabaseList || route == DrvRoute::StaticList;
}

namespace drv_routes_detail {

constexpr uint8_t kNoRow = 0xFF;

// The row of each id from the first routed id to the last, kNoRow where the
// id is plain, so that a lookup is one index.
inline constexpr auto kRowOfId = [] {
    std::array<uint8_t, kLastRoutedDrvId - kFirstRoutedDrvId + 1> rows{};
    rows.fill(kNoRow);
    for (std::size_t i = 0; i < kDrvRouteCount; ++i) rows[kDrvRoutes[i].id - kFirstRoutedDrvId] = static_cast<uint8_t>(i);
    return rows;
}();

// The rows ascend, each list field belongs to a list, and a static list
// names the setting it lists.
constexpr bool RowsAreConsistent() {
    for (std::size_t i = 0; i < kDrvRouteCount; ++i) {
        const DrvRouteRow& row = kDrvRoutes[i];
        if (i > 0 && row.id <= kDrvRoutes[i - 1].id) return false;
        if (row.route == DrvRoute::Plain) return false;
        if ((row.route == DrvRoute::StaticList) != (row.valueSetting != kNoRuleField)) return false;
        if (row.dependentCount > 2 || (row.dependentCount != 0) != (row.dependentSetting != kNoRuleField)) return false;
        const bool listFields = row.labelList != kNoRuleField || row.dependentSetting != kNoRuleField ||
                                row.availableList != kNoRuleField || row.endsBeforeDefault || row.defaultPair != kNoRuleField ||
                                row.strictDefault;
        if (listFields && !IsChoiceListRoute(row.route)) return false;
        if (row.strictDefault && row.defaultPair == kNoRuleField) return false;
    }
    return kDrvRouteCount < kNoRow;
}
static_assert(RowsAreConsistent(), "the Drv route rows ascend and each list field belongs to a list");

}  // namespace drv_routes_detail

// The row of itemId (low 16 bits), or null for a plain item. Inlined into
// each of the Drv dispatch's two forms, also where they are built for size.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
constexpr const DrvRouteRow* FindDrvRoute(uint32_t itemId) {
    const auto id = static_cast<uint16_t>(itemId);
    if (id < kFirstRoutedDrvId || id > kLastRoutedDrvId) return nullptr;
    const uint8_t row = drv_routes_detail::kRowOfId[id - kFirstRoutedDrvId];
    return row == drv_routes_detail::kNoRow ? nullptr : &kDrvRoutes[row];
}

// The route of itemId (low 16 bits); Plain for every id without a row.
constexpr DrvRoute DrvRouteOf(uint32_t itemId) {
    const DrvRouteRow* row = FindDrvRoute(itemId);
    return row == nullptr ? DrvRoute::Plain : row->route;
}

// True when the list takes its availability from another list item.
constexpr bool TakesAvailability(const DrvRouteRow& row) { return row.availableList != kNoRuleField; }

// True when the list marks its default entries, from its default pair.
constexpr bool MarksDefault(const DrvRouteRow& row) {
    return !row.endsBeforeDefault && row.defaultPair != kNoRuleField;
}

// What a consulted item gives a choice list.
enum class Consulted : uint8_t {
    DefaultPair,   // the default value and its mark
    Availability,  // the list whose entries are available
    EntryWord,     // one word of every entry, read with the entry's value set
};

// Calls visit(item, role) for every item a list's steps read besides the
// list's own tree: its default pair, its availability list, then its
// dependent items.
template <typename Visit>
constexpr void ForEachConsultedItem(const DrvRouteRow& row, Visit&& visit) {
    if (MarksDefault(row)) visit(row.defaultPair, Consulted::DefaultPair);
    if (TakesAvailability(row)) visit(row.availableList, Consulted::Availability);
    // RowsAreConsistent holds dependentCount to the two dependents a row has.
    for (uint8_t d = 0; d < row.dependentCount; ++d) visit(row.dependents[d].item, Consulted::EntryWord);
}

}  // namespace hvl
