// store_io.h - the two system calls the store makes on a printer's open file.
//
// Like the store's heap, they live in an object of their own, linked from an
// archive, so that a test program can define both to fail as a system call
// may (an error, an interrupted read, a size the kernel reports) and check
// that each failure is handled; the shipped library defines them over the
// system's calls and exports neither.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace hvl::platform {

// fstat(fd, info): 0, or -1 with errno set.
[[nodiscard]] int StoreStat(int fd, struct stat* info) noexcept;

// read(fd, bytes, size): the bytes read, 0 at the end, or -1 with errno set.
[[nodiscard]] ssize_t StoreRead(int fd, void* bytes, std::size_t size) noexcept;

}  // namespace hvl::platform
