// failing_store_heap.h - the store's heap as the platform tests define it:
// malloc, except that a chosen call fails, with the blocks still held
// counted, so that every allocation failure of the store can be provoked and
// checked for leaks; each block is guarded, so that a write past its end is
// seen when it is freed; and a test can act just before an allocation.
#pragma once

#include <cstddef>
#include <functional>

namespace hvl::testing {

// Makes the n-th StoreAllocate call from now fail (1 = the next one); 0
// fails none.
void FailStoreAllocation(std::size_t n);

// Runs action once, at the start of the next StoreAllocate call: a test
// acts between two steps of the store (the first block an open takes is the
// file's, allocated after the file was opened and checked and before it is
// read). An empty action clears one set before.
void BeforeNextStoreAllocation(std::function<void()> action);

// StoreAllocate calls since the last FailStoreAllocation.
std::size_t StoreAllocations();

// Blocks the store holds now.
long StoreBlocksHeld();

// Blocks freed so far with a byte past their end written.
long StoreBlocksOverrun();

}  // namespace hvl::testing
