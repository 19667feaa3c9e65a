#include "platform/memory/heap_block.h"

#include <atomic>
#include <cstdlib>

namespace
{

void* reallocateWithLibrary(void* block, size_t size)
{
    return std::realloc(block, size);
}

std::atomic<platform::HeapBlockReallocator> reallocator{reallocateWithLibrary};

} // namespace

void* platform::reallocateHeapBlock(void* block, size_t size)
{
    return reallocator.load(std::memory_order_relaxed)(block, size);
}

platform::HeapBlockReallocator platform::setHeapBlockReallocator(HeapBlockReallocator replacement)
{
    return reallocator.exchange(replacement ? replacement : reallocateWithLibrary);
}
