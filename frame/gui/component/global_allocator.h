#pragma once
// FGlobalAllocator: the program's one memory allocator object of the component model, which the script layer
// hands to its engine with the value records it exchanges; blocks come from and go back to the heap.

#include "platform/com/unknown.h"

#include <cstddef>

// The component model's memory-allocator interface.
struct IMalloc : IUnknown
{
    virtual void* Alloc(size_t size) = 0;
    virtual void* Realloc(void* block, size_t size) = 0;
    virtual void Free(void* block) = 0;

protected:
    ~IMalloc() = default;
};

constexpr IID IID_IMalloc{0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class FGlobalAllocator final : public IMalloc
{
public:
    static FGlobalAllocator& instance();

    // IUnknown and IMalloc; the object lives as long as the process, so the counts change nothing.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void* Alloc(size_t size) override;
    void* Realloc(void* block, size_t size) override;
    void Free(void* block) override;

private:
    FGlobalAllocator() = default;
};
