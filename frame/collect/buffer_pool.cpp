#include "frame/collect/buffer_pool.h"

#include <mutex>
#include <new>

bool CmBufferPool::take(CmBuffer& buffer, int32_t n)
{
    if (n <= 0)
        return true;
    if (!buffer.data())
    {
        std::lock_guard guard(lock_);
        for (auto it = pooled_.begin(); it != pooled_.end(); ++it)
        {
            if ((*it)->capacity() >= n)
            {
                buffer.take(**it);
                pooled_.erase(it);
                return true;
            }
        }
    }
    return buffer.reserve(n);
}

void CmBufferPool::give(CmBuffer& buffer)
{
    if (!buffer.data())
        return;
    std::unique_ptr<CmBuffer> entry(new (std::nothrow) CmBuffer);
    if (!entry)
        return;
    entry->take(buffer);
    std::lock_guard guard(lock_);
    pooled_.push_back(std::move(entry));
}

void CmBufferPool::trim(int32_t n)
{
    std::lock_guard guard(lock_);
    while (!pooled_.empty() && int32_t(pooled_.size()) > n)
        pooled_.pop_back();
}

int32_t CmBufferPool::pooledCount() const
{
    std::lock_guard guard(lock_);
    return int32_t(pooled_.size());
}

CmBufferPool& textBufferPool()
{
    static CmBufferPool pool;
    return pool;
}
