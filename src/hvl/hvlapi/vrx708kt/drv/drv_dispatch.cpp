// drv_dispatch.cpp - routing of the Drv partition: each id of the route
// table goes to its reader; every other id of the partition is a plain item
// answered by the lookup and leaf read.
#include "drv/drv_dispatch.h"

#include "drv/drv_bundle.h"
#include "drv/drv_choice_list.h"
#include "drv/drv_layout_record.h"
#include "drv/drv_routes.h"
#include "engine/plain_item.h"

namespace hvl {

namespace {

// Both DispatchDrvItems: `call` is no argument (no call context) or the context.
template <typename... Call>
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline int32_t DispatchIn(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                          uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded, Call... call) {
    const DrvRouteRow* row = FindDrvRoute(itemId);
    if (row == nullptr) return ReadPlainItem(image, itemId, request, bufferSize, buffer, sizeNeeded, call...);
    switch (row->route) {
        case DrvRoute::DatabaseList:
            return ReadDatabaseChoiceList(image, *row, request, bufferSize, buffer, sizeNeeded, call...);
        case DrvRoute::StaticList:
            return ReadStaticChoiceList(image, *row, request, bufferSize, buffer, sizeNeeded, call...);
        case DrvRoute::Bundle:
            return ReadBundle(image, itemId, request, bufferSize, buffer, sizeNeeded, call...);
        case DrvRoute::Layout:
            return ReadLayoutRecord(image, request, bufferSize, buffer, sizeNeeded);
        case DrvRoute::Plain:
            break;
    }
    return ReadPlainItem(image, itemId, request, bufferSize, buffer, sizeNeeded, call...);
}

}  // namespace

int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                        uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return DispatchIn(image, itemId, request, bufferSize, buffer, sizeNeeded);
}

int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                        uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded, CallContext* call) {
    return DispatchIn(image, itemId, request, bufferSize, buffer, sizeNeeded, call);
}

}  // namespace hvl
