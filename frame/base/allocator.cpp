#include "frame/base/allocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

FCLASS_DEFINE(FAllocator, CmObject, 0)
FCLASS_DEFINE(FSharedAllocator, FAllocator, 0)
FCLASS_DEFINE(FLockedAllocator, FAllocator, 0)

FSharedAllocator FSharedAllocator::instance;
FLockedAllocator FLockedAllocator::instance;

namespace
{
// The header before each block: the heap block's address (eight bytes, not four, to hold a 64-bit pointer) and the
// size asked for, which reallocation needs.
struct Header
{
    size_t size;
    void* heapBlock;
};
static_assert(sizeof(Header) == 16);

Header* headerOf(const void* block)
{
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(Header));
}
} // namespace

void* FAllocator::allocate(size_t size) const
{
    if (size > SIZE_MAX - 32)
        return nullptr;
    void* heapBlock = std::malloc(size + 32);
    if (!heapBlock)
        return nullptr;
    const uintptr_t block = (reinterpret_cast<uintptr_t>(heapBlock) + 32) & ~uintptr_t(15);
    Header* header = headerOf(reinterpret_cast<void*>(block));
    header->size = size;
    header->heapBlock = heapBlock;
    return reinterpret_cast<void*>(block);
}

bool FAllocator::free(void* block) const
{
    if (block)
        std::free(headerOf(block)->heapBlock);
    return true;
}

void* FAllocator::reallocate(void* block, size_t size) const
{
    void* grown = allocate(size);
    if (!grown || !block)
        return grown;
    std::memcpy(grown, block, std::min(size, blockSize(block)));
    free(block);
    return grown;
}

size_t FAllocator::blockSize(const void* block)
{
    return block ? headerOf(block)->size : 0;
}
