// failing_store_heap.h - the store's heap as the platform tests define it:
// malloc, except that a chosen call fails, with the blocks still held
// counted, so that every allocation failure of the store can be provoked and
// checked for leaks; and each block is guarded, so that a write past its end
// is seen when it is freed.
#pragma once

#include <cstddef>

namespace hvl::testing {

// Makes the n-th StoreAllocate call from now fail (1 = the next one); 0
// fails none.
void FailStoreAllocation(std::size_t n);

// StoreAllocate calls since the last FailStoreAllocation.
std::size_t StoreAllocations();

// Blocks the store holds now.
long StoreBlocksHeld();

// Blocks freed so far with a byte past their end written.
long StoreBlocksOverrun();

}  // namespace hvl::testing
