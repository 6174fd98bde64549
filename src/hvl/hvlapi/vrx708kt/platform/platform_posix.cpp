// platform_posix.cpp - the platform layer on POSIX systems.
//
// Spooler: the printer-data store (printer_store.h), one file per printer.
// The printers opened here are kept in a table, and a handle is only ever
// looked up in it: a handle this layer did not issue, or has closed, names a
// printer whose reads fail, as the spooler answers an unknown handle.
// Locale: the international calling code of the user's telephone locale.
#include <langinfo.h>
#include <locale.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "platform/platform.h"
#include "platform/printer_store.h"
#include "platform/store_heap.h"

namespace hvl::platform {
namespace {

// Names arrive as UTF-16 and the store keeps them in UTF-8.
static_assert(std::is_same_v<HVL_WCHAR, char16_t>, "HVL_WCHAR is a UTF-16 code unit off Windows");

// One open printer. The handle is a number, never an address: it is
// compared, not followed, and a closed one is not issued again while the
// counter has numbers left.
struct OpenedPrinter {
    uintptr_t handle;
    StoredPrinter* printer;
    OpenedPrinter* next;
};

// The table of open printers. Reads share the lock, so that printers are
// read in parallel and none is freed while it is read; opening and closing
// take it alone. Statically initialised and never destroyed, so that it
// serves calls made during the process's exit.
pthread_rwlock_t gTableLock = PTHREAD_RWLOCK_INITIALIZER;
OpenedPrinter* gOpened = nullptr;
uintptr_t gLastHandle = 0;

// The entry of `handle`, or null; the caller holds the lock.
OpenedPrinter* FindOpened(uintptr_t handle) {
    for (OpenedPrinter* opened = gOpened; opened != nullptr; opened = opened->next) {
        if (opened->handle == handle) return opened;
    }
    return nullptr;
}

// A handle no open printer has; the caller holds the lock alone.
uintptr_t NextHandle() {
    do {
        ++gLastHandle;
    } while (gLastHandle == 0 || FindOpened(gLastHandle) != nullptr);
    return gLastHandle;
}

}  // namespace

bool OpenPrinter(const HVL_WCHAR* name, PrinterHandle* handle) {
    if (name == nullptr || handle == nullptr) return false;
    // The file is read and parsed before the table is locked.
    StoredPrinter* printer = LoadStoredPrinter(name);
    if (printer == nullptr) return false;
    auto* opened = static_cast<OpenedPrinter*>(StoreAllocate(sizeof(OpenedPrinter)));
    if (opened == nullptr) {
        FreeStoredPrinter(printer);
        return false;
    }
    if (::pthread_rwlock_wrlock(&gTableLock) != 0) {
        StoreFree(opened);
        FreeStoredPrinter(printer);
        return false;
    }
    *opened = OpenedPrinter{NextHandle(), printer, gOpened};
    gOpened = opened;
    const uintptr_t issued = opened->handle;
    ::pthread_rwlock_unlock(&gTableLock);
    *handle = reinterpret_cast<PrinterHandle>(issued);
    return true;
}

void ClosePrinter(PrinterHandle handle) {
    if (handle == nullptr || ::pthread_rwlock_wrlock(&gTableLock) != 0) return;
    OpenedPrinter* closed = nullptr;
    for (OpenedPrinter** link = &gOpened; *link != nullptr; link = &(*link)->next) {
        if ((*link)->handle == reinterpret_cast<uintptr_t>(handle)) {
            closed = *link;
            *link = closed->next;
            break;
        }
    }
    ::pthread_rwlock_unlock(&gTableLock);
    if (closed == nullptr) return;  // not issued here, or closed already
    FreeStoredPrinter(closed->printer);
    StoreFree(closed);
}

uint32_t GetPrinterData(PrinterHandle handle, const HVL_WCHAR* name, uint32_t* type, uint8_t* data,
                        uint32_t dataSize, uint32_t* needed) {
    if (handle == nullptr || ::pthread_rwlock_rdlock(&gTableLock) != 0) return kErrorInvalidHandle;
    uint32_t status = kErrorInvalidHandle;
    if (const OpenedPrinter* opened = FindOpened(reinterpret_cast<uintptr_t>(handle)); opened != nullptr) {
        status = ReadStoredValue(*opened->printer, name, type, data, dataSize, needed);
    }
    ::pthread_rwlock_unlock(&gTableLock);
    return status;
}

void GetLocalTime(LocalTime* time) {
    if (time == nullptr) return;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (::localtime_r(&now, &parts) == nullptr) {
        *time = LocalTime{1970, 1, 1, 0, 0, 0};
        return;
    }
    time->year = static_cast<uint16_t>(parts.tm_year + 1900);
    time->month = static_cast<uint16_t>(parts.tm_mon + 1);
    time->day = static_cast<uint16_t>(parts.tm_mday);
    time->hour = static_cast<uint16_t>(parts.tm_hour);
    time->minute = static_cast<uint16_t>(parts.tm_min);
    time->second = static_cast<uint16_t>(parts.tm_sec);
}

uint32_t GetLocaleCountryCode(char* buffer, uint32_t size) {
    // A private locale object: the process locale is never changed, so this
    // is safe from any thread.
    locale_t telephone = ::newlocale(LC_TELEPHONE_MASK, "", static_cast<locale_t>(nullptr));
    if (telephone == static_cast<locale_t>(nullptr)) return 0;
    const char* prefix = ::nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, telephone);
    uint32_t result = 0;
    if (prefix != nullptr && *prefix != '\0') {
        const auto length = static_cast<uint32_t>(std::strlen(prefix) + 1);
        if (buffer == nullptr || size == 0) {
            result = length;
        } else if (size >= length) {
            std::memcpy(buffer, prefix, length);
            result = length;
        }
    }
    ::freelocale(telephone);
    return result;
}

void* AllocFixed(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void FreeFixed(void* block) { std::free(block); }

}  // namespace hvl::platform
