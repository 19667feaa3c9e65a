#pragma once
// FAllocator: memory blocks aligned to 16 bytes for the sample buffers that are processed with vector instructions.
// FSharedAllocator and FLockedAllocator are named kinds with one static instance each and no behaviour of their own.

#include "frame/base/class.h"

#include <cstddef>

class FAllocator : public CmObject
{
    FCLASS_DECLARE(FAllocator)
public:
    // A block of at least size bytes (size 0 included) at the first 16-byte boundary at least 17 bytes into a heap
    // block of size + 32 bytes; the heap block's address and the size lie in the 16 bytes before it. Null when the
    // heap has no memory.
    void* allocate(size_t size) const;
    // Frees a block from allocate; null does nothing. Always true.
    bool free(void* block) const;
    // A block of size bytes holding the first bytes of block (all of them when it grows); block is freed. Null
    // block allocates; on failure null, with block left as it was.
    void* reallocate(void* block, size_t size) const;
    // The size block was asked for.
    static size_t blockSize(const void* block);
};

class FSharedAllocator : public FAllocator
{
    FCLASS_DECLARE(FSharedAllocator)
public:
    static FSharedAllocator instance;
};

class FLockedAllocator : public FAllocator
{
    FCLASS_DECLARE(FLockedAllocator)
public:
    static FLockedAllocator instance;
};
