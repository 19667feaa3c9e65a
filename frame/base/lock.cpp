#include "frame/base/lock.h"

void FRwLock::beginReadSlow()
{
    const std::thread::id self = std::this_thread::get_id();
    uint32_t state = state_.load();
    // The writer reads under its own write lock; nobody else can change the writer bit meanwhile.
    if ((state & kWriter) && writer_.load(std::memory_order_relaxed) == self)
    {
        state_.fetch_add(1, std::memory_order_acquire);
        return;
    }
    std::unique_lock guard(mutex_);
    for (;;)
    {
        state = state_.load();
        if (!(state & kWriter))
        {
            if (state_.compare_exchange_weak(state, state + 1, std::memory_order_acquire))
                return;
            continue;
        }
        changed_.wait(guard);
    }
}

void FRwLock::wakeAll()
{
    // Taking the mutex orders this wake-up after a waiter's last look at the state.
    std::lock_guard guard(mutex_);
    changed_.notify_all();
}

void FRwLock::beginWrite()
{
    const std::thread::id self = std::this_thread::get_id();
    if ((state_.load() & kWriter) && writer_.load(std::memory_order_relaxed) == self)
    {
        ++writeDepth_;
        return;
    }
    std::unique_lock guard(mutex_);
    waitingWriters_.fetch_add(1);
    for (;;)
    {
        uint32_t idle = 0;
        if (state_.compare_exchange_strong(idle, kWriter))
            break;
        changed_.wait(guard);
    }
    waitingWriters_.fetch_sub(1);
    writer_.store(self, std::memory_order_relaxed);
    writeDepth_ = 1;
}

void FRwLock::endWrite()
{
    if (--writeDepth_ > 0)
        return;
    writer_.store(std::thread::id(), std::memory_order_relaxed);
    std::lock_guard guard(mutex_);
    state_.fetch_and(~kWriter, std::memory_order_release);
    changed_.notify_all();
}
