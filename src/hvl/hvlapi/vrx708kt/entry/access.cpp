// access.cpp - the boundary work shared by the six entry points.
#include "entry/access.h"

#include "drv/drv_dispatch.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "platform/platform.h"

namespace hvl {
namespace {

[[nodiscard]] int32_t Evaluate(const DatabaseImage& image, Partition partition, uint32_t itemId,
                               const RequestRecord* request, uint32_t bufferSize, void* buffer,
                               uint32_t* sizeNeeded) {
    if (partition == Partition::Drv) {
        return DispatchDrvItem(image, itemId, request, bufferSize, buffer, sizeNeeded);
    }
    LeafRef leaf{};
    const int32_t found = LookupItem(image, itemId, request, &leaf);
    if (found != RESULT_OK) return found;
    return ReadLeaf(image, request, bufferSize, buffer, sizeNeeded, leaf);
}

}  // namespace

int32_t AccessDataBase(const DatabaseImage& image, Partition partition, uint32_t itemId,
                       const RequestRecord* request, uint32_t bufferSize, void* buffer,
                       uint32_t* sizeNeeded) {
    if (request == nullptr) return RESULT_NO_TARGET;
    // The Internal ids lie in no partition, so no entry point answers them.
    if (!InPartition(partition, itemId)) return RESULT_NO_VALUE;
    // Every path below may write the size word; without one the call is
    // refused before anything is opened or read.
    if (sizeNeeded == nullptr) return RESULT_ERROR;

    // A printer named but not open is opened for this call only: the walk
    // reads the handle from a copy of the request, and it is closed after.
    // Every other request is walked as the caller gave it.
    const RequestRecord* walked = request;
    RequestRecord copy;
    const bool openByName = request->printerHandle == nullptr && request->printerName != nullptr;
    if (openByName) {
        copy = *request;
        platform::PrinterHandle opened = nullptr;
        copy.printerHandle = platform::OpenPrinter(request->printerName, &opened) ? opened : nullptr;
        walked = &copy;
    }
    const int32_t result = Evaluate(image, partition, itemId, walked, bufferSize, buffer, sizeNeeded);
    if (openByName && copy.printerHandle != nullptr) platform::ClosePrinter(copy.printerHandle);
    return result;
}

}  // namespace hvl
