// failing_store_io.cpp - defines the store's calls on an open file for the
// platform tests in place of the library's, which the link then leaves out.
//
// No lock: a child forked while other threads read printers calls these
// too. The faults are set while no other thread reads, and each is read
// with one atomic load.
#include "failing_store_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/store_io.h"

namespace hvl {
namespace {

std::atomic<int> gStatError{0};
std::atomic<bool> gStatSizeSet{false};
std::atomic<off_t> gStatSize{0};
std::atomic<int> gReadError{0};
std::atomic<std::size_t> gReadErrorTimes{0};
std::atomic<std::size_t> gReadChunk{0};
std::atomic<std::size_t> gReads{0};

}  // namespace

void testing::SetStoreIoFaults(const StoreIoFaults& faults) {
    gStatError = faults.statError;
    gStatSize = faults.statSize.value_or(0);
    gStatSizeSet = faults.statSize.has_value();
    gReadError = faults.readError;
    gReadErrorTimes = faults.readErrorTimes;
    gReadChunk = faults.readChunk;
    gReads = 0;
}

std::size_t testing::StoreReads() { return gReads; }

int platform::StoreStat(int fd, struct stat* info) noexcept {
    if (const int error = gStatError; error != 0) {
        errno = error;
        return -1;
    }
    const int result = ::fstat(fd, info);
    if (result == 0 && gStatSizeSet) info->st_size = gStatSize;
    return result;
}

ssize_t platform::StoreRead(int fd, void* bytes, std::size_t size) noexcept {
    ++gReads;
    if (gReadErrorTimes != 0) {
        --gReadErrorTimes;
        errno = gReadError;
        return -1;
    }
    const std::size_t chunk = gReadChunk;
    return ::read(fd, bytes, chunk != 0 ? std::min(size, chunk) : size);
}

}  // namespace hvl
