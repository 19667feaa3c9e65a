#include "frame/gui/component/global_allocator.h"

#include <cstdlib>

FGlobalAllocator& FGlobalAllocator::instance()
{
    static FGlobalAllocator allocator;
    return allocator;
}

HRESULT FGlobalAllocator::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMalloc)
    {
        *object = static_cast<IMalloc*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void* FGlobalAllocator::Alloc(size_t size)
{
    return std::malloc(size ? size : 1);
}

void* FGlobalAllocator::Realloc(void* block, size_t size)
{
    // A size of 0 frees the block, as the interface has it.
    if (size == 0)
    {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void FGlobalAllocator::Free(void* block)
{
    std::free(block);
}
