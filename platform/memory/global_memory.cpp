#include "platform/memory/global_memory.h"

#include "platform/memory/heap_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The size sits in front of the bytes; the header keeps the bytes aligned for any type.
struct alignas(std::max_align_t) GlobalMemoryBlock
{
    size_t size;
};

namespace
{

bool tooLarge(size_t size)
{
    return size > SIZE_MAX / 2 - sizeof(GlobalMemoryBlock);
}

unsigned char* bytesOf(HGLOBAL block)
{
    return reinterpret_cast<unsigned char*>(block + 1);
}

} // namespace

HGLOBAL GlobalAlloc(size_t size)
{
    if (tooLarge(size))
        return nullptr;
    auto* block = static_cast<HGLOBAL>(platform::reallocateHeapBlock(nullptr, sizeof(GlobalMemoryBlock) + size));
    if (!block)
        return nullptr;
    block->size = size;
    std::memset(bytesOf(block), 0, size);
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size)
{
    if (!block || tooLarge(size))
        return nullptr;
    const size_t oldSize = block->size;
    auto* moved = static_cast<HGLOBAL>(platform::reallocateHeapBlock(block, sizeof(GlobalMemoryBlock) + size));
    if (!moved)
        return nullptr;
    moved->size = size;
    if (size > oldSize)
        std::memset(bytesOf(moved) + oldSize, 0, size - oldSize);
    return moved;
}

void* GlobalLock(HGLOBAL block)
{
    return block ? bytesOf(block) : nullptr;
}

void GlobalUnlock(HGLOBAL)
{
}

size_t GlobalSize(HGLOBAL block)
{
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    std::free(block);
    return nullptr;
}
