// request_record.cpp - scratch request records in one heap block.
#include "request/request_record.h"

#include <cstddef>
#include <cstring>

#include "platform/platform.h"

namespace hvl {
namespace {

struct CopyKindSlots {
    uint32_t settings;
    uint32_t strings;
};

// Slot counts by copy kind; kinds 2 to 5 are accepted though the library
// itself requests only 0 and 1.
constexpr CopyKindSlots kCopyKinds[] = {
    {1, 1}, {kFullRequestSettings, 0}, {13, 5}, {1, 0}, {4, 0}, {16, 8},
};
// Every kind has setting slots, so a copy's settings are never null.
static_assert([] {
    for (const CopyKindSlots& kind : kCopyKinds) {
        if (kind.settings == 0) return false;
    }
    return true;
}());

//  +----------------+----------------------+---------------------------+
//  | RequestRecord  | settings[n] int32_t  | strings[m] const char*    |
//  +----------------+----------------------+---------------------------+
constexpr std::size_t kSettingsOffset = sizeof(RequestRecord);
static_assert(kSettingsOffset % alignof(int32_t) == 0);

constexpr std::size_t StringsOffset(uint32_t settingSlots) {
    const std::size_t end = kSettingsOffset + settingSlots * sizeof(int32_t);
    const std::size_t align = alignof(const char*);
    return (end + align - 1) / align * align;
}

}  // namespace

RequestRecord* CopyRequestRecord(uint32_t copyKind, const RequestRecord* source) {
    if (copyKind >= sizeof(kCopyKinds) / sizeof(kCopyKinds[0])) return nullptr;
    const CopyKindSlots slots = kCopyKinds[copyKind];
    const std::size_t stringsOffset = StringsOffset(slots.settings);
    const std::size_t total = stringsOffset + slots.strings * sizeof(const char*);

    void* block = platform::AllocFixed(total);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, total);

    auto* bytes = static_cast<unsigned char*>(block);
    auto* record = static_cast<RequestRecord*>(block);
    auto* settings = reinterpret_cast<int32_t*>(bytes + kSettingsOffset);
    auto* strings = reinterpret_cast<const char**>(bytes + stringsOffset);

    record->stringCount = slots.strings;
    record->strings = slots.strings != 0 ? strings : nullptr;
    record->settingCount = slots.settings;
    record->settings = settings;
    if (source != nullptr) {
        // The copy reads printer data through the same printer as its source:
        // the caller's handle here, or the printer its call opened, which the
        // call carries itself. A name is never copied.
        record->printerHandle = source->printerHandle;
        record->callerWord = source->callerWord;
        // A count whose array is null breaks the caller's contract; it is
        // read as 0 rather than followed.
        const uint32_t sourceSettings = source->settings != nullptr ? source->settingCount : 0;
        const uint32_t sourceStrings = source->strings != nullptr ? source->stringCount : 0;
        const uint32_t settingCopies = sourceSettings < slots.settings ? sourceSettings : slots.settings;
        const uint32_t stringCopies = sourceStrings < slots.strings ? sourceStrings : slots.strings;
        if (settingCopies != 0) std::memcpy(settings, source->settings, settingCopies * sizeof(int32_t));
        if (stringCopies != 0) std::memcpy(strings, source->strings, stringCopies * sizeof(const char*));
    }
    return record;
}

void FreeRequestRecord(RequestRecord* record) {
    if (record != nullptr) platform::FreeFixed(record);
}

}  // namespace hvl
