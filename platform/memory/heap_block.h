#pragma once
// Heap blocks of byte buffers, memory streams and global memory. Every such block is (re)allocated through one
// replaceable function, so that tests can make memory run out; blocks are freed with std::free.

#include <cstddef>

namespace platform
{

// realloc semantics: a null block allocates; a failure answers null and leaves the old block as it was.
using HeapBlockReallocator = void* (*)(void* block, size_t size);

void* reallocateHeapBlock(void* block, size_t size);
// Installs a reallocator (null restores the C library's) and answers the previous one.
HeapBlockReallocator setHeapBlockReallocator(HeapBlockReallocator reallocator);

} // namespace platform
