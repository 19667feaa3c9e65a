#pragma once
// FCondition, an auto-reset event: a signal lets exactly one waiter pass, or the next thread to wait when nobody
// waits. FBarrier, a rendezvous of a fixed number of threads, reusable round after round.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class FCondition
{
public:
    // Not signalled at construction; the name is not kept.
    explicit FCondition(const char* name = nullptr) { (void)name; }
    FCondition(const FCondition&) = delete;
    FCondition& operator=(const FCondition&) = delete;

    void signal();
    // Lets one thread that waits now pass; with nobody waiting nothing is kept.
    void pulse();
    void wait();
    // A negative time waits without limit; false on time-out.
    bool waitFor(int32_t milliseconds);
    void reset();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool signalled_ = false;
    int32_t waiters_ = 0;
};

class FBarrier
{
public:
    explicit FBarrier(int32_t parties) : parties_(parties) {}
    FBarrier(const FBarrier&) = delete;
    FBarrier& operator=(const FBarrier&) = delete;

    // Returns when all parties of this round arrived; the last to arrive does not wait. Rounds are counted, so a
    // party that comes back at once waits for the next round.
    void wait();

private:
    const int32_t parties_;
    std::atomic<int32_t> arrived_{0};
    std::atomic<uint32_t> round_{0};
};
