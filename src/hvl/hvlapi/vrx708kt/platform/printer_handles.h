// printer_handles.h - the table of printers the POSIX platform layer has
// open, and the handles it issues for them.
//
// A handle is a number, never an address: it names a slot of a fixed table
// and the use of the slot the printer was opened in (a count that never
// comes round again), enciphered under a key drawn once per process, so a
// handle this layer did not issue, or has closed, is found invalid and never
// followed, and one made up names no open printer (printer_handles.cpp has
// its bits).
//
// The table takes no lock. Opening claims a free slot, reading pins the
// printer for the read, closing marks the slot, and whoever lets go of it
// last (the closer, or the last reader) frees the printer. So an open never
// waits for readers, no read waits for an open, and a child forked while
// another thread was inside the table finds no lock held.
#pragma once

#include <cstdint>

#include "platform/printer_store.h"

namespace hvl::platform {

// Printers open at once; an open beyond them fails, as a spooler's would.
constexpr uint32_t kMaxOpenPrinters = 1024;

// A printer pinned for reading, and what unpins it.
struct PinnedPrinter {
    const StoredPrinter* printer;  // null when the handle is not one open here
    uint32_t slot;
};

// Puts printer in a free slot and returns its handle; 0 when every slot is
// taken, the printer then still the caller's.
[[nodiscard]] uintptr_t IssueHandle(StoredPrinter* printer);

// Pins the printer of handle so that it is not freed while it is read.
[[nodiscard]] PinnedPrinter PinPrinter(uintptr_t handle);

// Lets go of a printer that PinPrinter pinned (not a null one): the last
// reader of a closed printer frees it.
void UnpinPrinter(PinnedPrinter pinned);

// Closes handle: no read can pin it after this, and its printer is freed
// once no read holds it. A handle not open here is ignored.
void RetireHandle(uintptr_t handle);

}  // namespace hvl::platform
