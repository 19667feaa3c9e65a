#pragma once
// CmBufferPool: byte-buffer blocks kept for reuse under a lock of their own, so that code that needs a large scratch
// block often (text buffers, block streams) takes one from the pool and gives it back instead of allocating anew.

#include "frame/base/lock.h"
#include "frame/collect/buffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CmBufferPool
{
public:
    CmBufferPool() = default;
    CmBufferPool(const CmBufferPool&) = delete;
    CmBufferPool& operator=(const CmBufferPool&) = delete;

    // Nothing for n = 0 (or below). A buffer without a block takes over the first pooled block of at least n bytes
    // (which leaves the pool); otherwise the buffer is grown to at least n. False when that growth failed.
    bool take(CmBuffer& buffer, int32_t n);
    // Moves the buffer's block, if it has one, into the pool; the buffer is left empty.
    void give(CmBuffer& buffer);
    // Frees pooled blocks from the end until at most n remain (0 empties the pool).
    void trim(int32_t n);

    // Blocks waiting in the pool.
    int32_t pooledCount() const;

private:
    mutable FLock lock_{"CmBufferPool"};
    std::vector<std::unique_ptr<CmBuffer>> pooled_;
};

// The process-wide pool of text and block buffers.
CmBufferPool& textBufferPool();
