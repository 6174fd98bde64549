// silent_block.cpp - the silent-mode block: ON while the local time lies in
// the silent-mode window the printer stores, OFF otherwise.
#include <cassert>
#include <cstring>

#include "engine/byte_order.h"
#include "engine/commands/command_blocks.h"
#include "engine/commands/computed_commands.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "engine/printer_data.h"
#include "image/image_graph.h"
#include "platform/platform.h"

namespace hvl {
namespace {

// The setting that item 0x0008 maps to the silent-mode window's value name.
constexpr int32_t kSilentWindowNameKey = 154;

// True when minute lies in the window [start, end], which may run across
// midnight (end < start). A window whose ends are equal is empty.
bool InSilentWindow(uint16_t start, uint16_t end, uint16_t minute) {
    if (start == end) return false;
    if (start <= minute && minute <= end) return true;
    return end < start && (minute >= start || minute <= end);
}

// Reads the silent-mode window of the printer and says whether the printer
// should be silent now. Any failure on the way means "not silent".
bool SilentModeWanted(const DatabaseImage& image, const RequestRecord* request, CallContext* call) {
    platform::LocalTime now{};
    platform::GetLocalTime(&now);
    const auto minute = static_cast<uint16_t>(now.hour * 60u + now.minute);

    // The value name is item 0x0008 of the Root partition, asked with a record
    // of our own that reads through the call's printer. Only a text leaf
    // can name a value: taking any other leaf would let an image whose 0x0008
    // is itself a silent-mode leaf re-enter this function without end.
    const int32_t nameKey[1] = {kSilentWindowNameKey};
    RequestRecord nameRequest{};
    nameRequest.printerHandle = request->printerHandle;
    nameRequest.callerWord = request->callerWord;
    nameRequest.settingCount = 1;
    nameRequest.settings = nameKey;

    LeafRef nameLeaf{};
    if (LookupItem(image, kValueNameItem, &nameRequest, &nameLeaf, call) != RESULT_OK ||
        NodeKindOf(nameLeaf.head) != KIND_LEAF_TEXT) {
        return false;
    }
    uint32_t nameSize = 0;
    // A text leaf asked without a buffer always answers with its size.
    [[maybe_unused]] const int32_t sized = ReadLeaf(image, &nameRequest, 0, nullptr, &nameSize, nameLeaf, call);
    assert(sized == RESULT_MORE_DATA);
    if (nameSize == 0) return false;
    // Two spare zero bytes past the answer keep the name terminated even if
    // the image's leaf lacks its NUL or has an odd size.
    const std::size_t blockSize = static_cast<std::size_t>(nameSize) + 2 * sizeof(HVL_WCHAR);
    void* name = platform::AllocFixed(blockSize);
    if (name == nullptr) return false;
    std::memset(name, 0, blockSize);

    bool silent = false;
    uint32_t delivered = 0;
    uint8_t window[4];
    // The printer is asked, and a printer the caller only named opened, once
    // the value's name is known.
    if (ReadLeaf(image, &nameRequest, nameSize, name, &delivered, nameLeaf, call) == RESULT_OK &&
        ReadPrinterWord(PrinterHandleOf(call, request), static_cast<const HVL_WCHAR*>(name), window)) {
        const uint32_t word = LoadWord32(window, 0);
        silent = InSilentWindow(static_cast<uint16_t>(word), static_cast<uint16_t>(word >> 16), minute);
    }
    platform::FreeFixed(name);
    return silent;
}

}  // namespace

int32_t ComputeSilentBlock(const DatabaseImage& image, const RequestRecord* request, uint32_t bufferSize,
                           void* buffer, uint32_t* sizeNeeded, CallContext* call) {
    constexpr auto kSilentBlockSize = static_cast<uint32_t>(SilentOffCommand.size());
    if (request == nullptr) return RESULT_BAD_SETTINGS;
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    if (WantsSize(bufferSize, buffer, kSilentBlockSize)) {
        *sizeNeeded = kSilentBlockSize;
        return RESULT_MORE_DATA;
    }
    const auto& block = SilentModeWanted(image, request, call) ? SilentOnCommand : SilentOffCommand;
    std::memcpy(buffer, block.data(), block.size());
    *sizeNeeded = kSilentBlockSize;
    return RESULT_OK;
}

}  // namespace hvl
