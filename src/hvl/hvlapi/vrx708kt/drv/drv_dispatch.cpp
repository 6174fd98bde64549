// drv_dispatch.cpp - routing of the Drv partition.
//
// The ids from 0x100C to 0x1054 are routed by a table; every other id of the
// partition is a plain item answered by the lookup and leaf read.
#include "drv/drv_dispatch.h"

#include <array>

#include "drv/drv_bundle.h"
#include "drv/drv_choice_list.h"
#include "drv/drv_layout_record.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"

namespace hvl {
namespace {

constexpr uint16_t kFirstRouted = 0x100C;
constexpr uint16_t kLastRouted = 0x1054;

struct RouteRow {
    uint16_t id;
    DrvRoute route;
};

constexpr RouteRow kRoutedIds[] = {
    {0x100C, DrvRoute::DatabaseList}, {0x100E, DrvRoute::DatabaseList},
    {0x1010, DrvRoute::DatabaseList}, {0x1011, DrvRoute::DatabaseList},
    {0x1012, DrvRoute::DatabaseList}, {0x1014, DrvRoute::DatabaseList},
    {0x104D, DrvRoute::DatabaseList}, {0x104E, DrvRoute::DatabaseList},
    {0x1051, DrvRoute::DatabaseList}, {0x1054, DrvRoute::DatabaseList},
    {0x100D, DrvRoute::StaticList},   {0x100F, DrvRoute::StaticList},
    {0x1013, DrvRoute::StaticList},   {0x1016, DrvRoute::StrictList},
    {0x1017, DrvRoute::StrictList},   {0x1018, DrvRoute::Bundle},
    {0x1019, DrvRoute::Bundle},       {0x101A, DrvRoute::Bundle},
    {0x101B, DrvRoute::Bundle},       {0x101C, DrvRoute::Bundle},
    {0x101D, DrvRoute::Bundle},       {0x101E, DrvRoute::Layout},
};

// One route per id of the routed range, Plain where no row names the id.
constexpr auto kRouteTable = [] {
    std::array<DrvRoute, kLastRouted - kFirstRouted + 1> table{};
    table.fill(DrvRoute::Plain);
    for (const RouteRow& row : kRoutedIds) table[row.id - kFirstRouted] = row.route;
    return table;
}();
static_assert(kRouteTable.size() == 73, "the routed range holds 73 ids");

int32_t ReadPlainItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                      uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    LeafRef leaf{};
    const int32_t found = LookupItem(image, itemId, request, &leaf);
    if (found != RESULT_OK) return found;
    return ReadLeaf(image, request, bufferSize, buffer, sizeNeeded, leaf);
}

}  // namespace

DrvRoute DrvRouteOf(uint32_t itemId) {
    const auto id = static_cast<uint16_t>(itemId);
    if (id < kFirstRouted || id > kLastRouted) return DrvRoute::Plain;
    return kRouteTable[id - kFirstRouted];
}

int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                        uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    switch (DrvRouteOf(itemId)) {
        case DrvRoute::DatabaseList:
            return ReadDatabaseChoiceList(image, itemId, request, bufferSize, buffer, sizeNeeded);
        case DrvRoute::StaticList:
            return ReadStaticChoiceList(image, itemId, request, bufferSize, buffer, sizeNeeded);
        case DrvRoute::StrictList:
            return ReadStrictChoiceList(image, itemId, request, bufferSize, buffer, sizeNeeded);
        case DrvRoute::Bundle:
            return ReadBundle(image, itemId, request, bufferSize, buffer, sizeNeeded);
        case DrvRoute::Layout:
            return ReadLayoutRecord(image, request, bufferSize, buffer, sizeNeeded);
        case DrvRoute::Plain:
            break;
    }
    return ReadPlainItem(image, itemId, request, bufferSize, buffer, sizeNeeded);
}

}  // namespace hvl
