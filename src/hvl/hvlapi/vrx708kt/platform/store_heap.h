// store_heap.h - the heap of the printer-data store.
//
// Every block the store holds (a printer's file while it is parsed, its
// parsed values, the table entry of an open printer) comes from these two
// functions. They live in an object of their own, linked from an archive, so
// that a test program can define both to run out of memory on a chosen call
// and check that each failure is handled; the shipped library defines them
// over malloc and exports neither.
#pragma once

#include <cstddef>

namespace hvl::platform {

// A block of at least `bytes` bytes, aligned for any object; null when the
// heap is exhausted.
[[nodiscard]] void* StoreAllocate(std::size_t bytes) noexcept;

// Returns a block StoreAllocate gave; null is ignored.
void StoreFree(void* block) noexcept;

}  // namespace hvl::platform
