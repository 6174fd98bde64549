// access.cpp - the boundary work shared by the six entry points.
#include "entry/access.h"

#include "drv/drv_dispatch.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "platform/platform.h"

namespace hvl {
namespace {

struct PartitionRange {
    uint16_t lowest;
    uint16_t highest;
};

// Indexed by Partition. The Internal ids 0x5000-0x5FFF belong to no entry point.
constexpr PartitionRange kRanges[] = {
    {0x0001, 0x0FFF},  // Root
    {0x1001, 0x1FFF},  // Drv
    {0x2001, 0x2FFF},  // LM
    {0x3001, 0x3FFF},  // Mnt
    {0x4001, 0x4FFF},  // PA
    {0x6001, 0x6FFF},  // SM
};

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
    const auto index = static_cast<uint8_t>(partition);
    if (index >= sizeof(kRanges) / sizeof(kRanges[0])) return RESULT_NO_VALUE;
    const auto id = static_cast<uint16_t>(itemId);
    if (id < kRanges[index].lowest || id > kRanges[index].highest) return RESULT_NO_VALUE;
    // Every path below may write the size word; without one the call is
    // refused before anything is opened or read.
    if (sizeNeeded == nullptr) return RESULT_ERROR;

    RequestRecord copy = *request;
    const bool openByName = request->printerHandle == nullptr && request->printerName != nullptr;
    if (openByName) {
        platform::PrinterHandle opened = nullptr;
        copy.printerHandle = platform::OpenPrinter(request->printerName, &opened) ? opened : nullptr;
    }

    const int32_t result = Evaluate(image, partition, itemId, &copy, bufferSize, buffer, sizeNeeded);

    if (openByName && copy.printerHandle != nullptr) platform::ClosePrinter(copy.printerHandle);
    return result;
}

}  // namespace hvl
