#pragma once
// Mutual exclusion for any thread: FLock and FRecursiveLock (both re-entrant for the thread that holds them) and
// FRwLock (many readers or one writer; the writer may also read).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class FLock
{
public:
    // The name only documents the lock at its place of construction; it is not kept.
    explicit FLock(const char* name = nullptr) { (void)name; }
    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool lockChecked()
    {
        mutex_.lock();
        return true;
    }

private:
    std::recursive_mutex mutex_;
};

// The same lock under its own name, for the places that ask for re-entrance explicitly.
class FRecursiveLock : public FLock
{
public:
    using FLock::FLock;
};

// Readers never wait for each other and are kept out only while a writer holds the lock; a writer waits until no
// reader is left, so a steady stream of readers can delay it. The writing thread may take the read lock and the
// write lock again.
class FRwLock
{
public:
    explicit FRwLock(const char* name = nullptr) { (void)name; }
    FRwLock(const FRwLock&) = delete;
    FRwLock& operator=(const FRwLock&) = delete;

    void beginRead()
    {
        uint32_t state = state_.load(std::memory_order_relaxed);
        if (!(state & kWriter) && state_.compare_exchange_weak(state, state + 1, std::memory_order_acquire))
            return;
        beginReadSlow();
    }
    void endRead()
    {
        // Sequentially consistent with the writer's count-in and look at the state, so one of them sees the other.
        if (state_.fetch_sub(1) == 1 && waitingWriters_.load() > 0)
            wakeAll();
    }
    void beginWrite();
    void endWrite();

private:
    static constexpr uint32_t kWriter = 0x80000000u;

    void beginReadSlow();
    void wakeAll();

    // The writer bit and the number of readers.
    std::atomic<uint32_t> state_{0};
    std::atomic<int32_t> waitingWriters_{0};
    std::atomic<std::thread::id> writer_{};
    int32_t writeDepth_ = 0; // touched by the writing thread only
    std::mutex mutex_;
    std::condition_variable changed_;
};
