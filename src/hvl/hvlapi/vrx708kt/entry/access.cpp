// access.cpp - the boundary work shared by the six entry points.
#include "entry/access.h"

#include "drv/drv_dispatch.h"
#include "engine/plain_item.h"
#include "engine/printer_data.h"

namespace hvl {
namespace {

// Evaluates the item; `call` is no argument (no call context) or the context.
template <typename... Call>
int32_t Evaluate(const DatabaseImage& image, Partition partition, uint32_t itemId,
                        const RequestRecord* request, uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded,
                        Call... call) {
    if (partition == Partition::Drv) {
        return DispatchDrvItem(image, itemId, request, bufferSize, buffer, sizeNeeded, call...);
    }
    return ReadPlainItem(image, itemId, request, bufferSize, buffer, sizeNeeded, call...);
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

    if (request->printerHandle != nullptr || request->printerName == nullptr) {
        return Evaluate(image, partition, itemId, request, bufferSize, buffer, sizeNeeded);
    }
    // A printer named but not open is opened only if the walk reads its data,
    // and closed before the call returns. It rides in the call, never in a
    // record: the walk's records carry neither its handle nor its name.
    CallContext call = NamedPrinterCall(*request);
    const int32_t result =
        Evaluate(image, partition, itemId, &call.request, bufferSize, buffer, sizeNeeded, &call);
    CloseCallPrinter(call.printer);
    return result;
}

}  // namespace hvl
