// store_heap.cpp - the printer-data store's heap over malloc.
#include "platform/store_heap.h"

#include <cstdlib>

namespace hvl::platform {

void* StoreAllocate(std::size_t bytes) noexcept { return std::malloc(bytes == 0 ? 1 : bytes); }

void StoreFree(void* block) noexcept { std::free(block); }

}  // namespace hvl::platform
