#include "frame/base/condition.h"

#include <chrono>

// Wake-ups are sent under the mutex: a waiter that returns may destroy the condition at once.
void FCondition::signal()
{
    std::lock_guard guard(mutex_);
    signalled_ = true;
    wake_.notify_one();
}

void FCondition::pulse()
{
    std::lock_guard guard(mutex_);
    if (waiters_ == 0)
        return;
    signalled_ = true;
    wake_.notify_one();
}

void FCondition::wait()
{
    std::unique_lock guard(mutex_);
    ++waiters_;
    wake_.wait(guard, [this] { return signalled_; });
    --waiters_;
    signalled_ = false;
}

bool FCondition::waitFor(int32_t milliseconds)
{
    if (milliseconds < 0)
    {
        wait();
        return true;
    }
    std::unique_lock guard(mutex_);
    ++waiters_;
    const bool passed = wake_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return signalled_; });
    --waiters_;
    if (passed)
        signalled_ = false;
    return passed;
}

void FCondition::reset()
{
    std::lock_guard guard(mutex_);
    signalled_ = false;
}

void FBarrier::wait()
{
    const uint32_t round = round_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 >= parties_)
    {
        // The count is reset before the round moves on, so parties of the next round count from zero.
        arrived_.store(0, std::memory_order_relaxed);
        round_.fetch_add(1, std::memory_order_release);
        round_.notify_all();
        return;
    }
    uint32_t now = round;
    while (now == round)
    {
        round_.wait(round, std::memory_order_acquire);
        now = round_.load(std::memory_order_acquire);
    }
}
