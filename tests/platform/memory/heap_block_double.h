#pragma once
// While it lives, heap blocks larger than a limit cannot be had (a limit of 0: none can), and every request for a
// block is counted, so tests can run memory out and see whether anything was allocated.

#include "platform/memory/heap_block.h"

#include <cstdint>
#include <cstdlib>

class HeapBlockDouble
{
public:
    explicit HeapBlockDouble(size_t limit = SIZE_MAX)
    {
        limit_ = limit;
        requests_ = 0;
        previous_ = platform::setHeapBlockReallocator(&reallocate);
    }
    ~HeapBlockDouble() { platform::setHeapBlockReallocator(previous_); }
    HeapBlockDouble(const HeapBlockDouble&) = delete;
    HeapBlockDouble& operator=(const HeapBlockDouble&) = delete;

    void setLimit(size_t limit) { limit_ = limit; }
    int requests() const { return requests_; }

private:
    static void* reallocate(void* block, size_t size)
    {
        ++requests_;
        return size > limit_ ? nullptr : std::realloc(block, size);
    }

    static inline size_t limit_ = SIZE_MAX;
    static inline int requests_ = 0;
    platform::HeapBlockReallocator previous_;
};
