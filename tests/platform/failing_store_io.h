// failing_store_io.h - the store's calls on an open file as the platform
// tests define them: the system's fstat and read, except that a test makes
// the next calls fail with an error, be interrupted, read a few bytes at a
// time or report another size, so that each outcome a system call may give
// reaches the store.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>

namespace hvl::testing {

// What the store's next file calls meet; each field applies until cleared.
struct StoreIoFaults {
    int statError = 0;                 // fstat fails with this errno
    std::optional<off_t> statSize;     // fstat reports this st_size
    int readError = 0;                 // read fails with this errno...
    std::size_t readErrorTimes = 0;    // ...this many times, then reads again
    std::size_t readChunk = 0;         // read returns at most this many bytes (0: no limit)
};

// Sets the faults of the calls from now on; StoreIoFaults{} clears them.
void SetStoreIoFaults(const StoreIoFaults& faults);

// read calls since the last SetStoreIoFaults.
std::size_t StoreReads();

}  // namespace hvl::testing
