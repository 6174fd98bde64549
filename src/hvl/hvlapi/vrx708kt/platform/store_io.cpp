// store_io.cpp - the store's calls on an open file, as the system makes them.
#include "platform/store_io.h"

#include <unistd.h>

namespace hvl::platform {

int StoreStat(int fd, struct stat* info) noexcept { return ::fstat(fd, info); }

ssize_t StoreRead(int fd, void* bytes, std::size_t size) noexcept { return ::read(fd, bytes, size); }

}  // namespace hvl::platform
