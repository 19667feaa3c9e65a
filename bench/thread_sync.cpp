// Locks, conditions and barriers against the standard library's, on the paths audio and MIDI take per buffer and
// per event: uncontended locking, read locking, a wake-up round trip between two threads, a 16-thread rendezvous.

#include "frame/base/condition.h"
#include "frame/base/lock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace
{

void FLockUncontended(benchmark::State& state)
{
    FLock lock;
    for (auto _ : state)
    {
        lock.lock();
        lock.unlock();
    }
}
BENCHMARK(FLockUncontended);

void RecursiveMutexUncontended(benchmark::State& state)
{
    std::recursive_mutex lock;
    for (auto _ : state)
    {
        lock.lock();
        lock.unlock();
    }
}
BENCHMARK(RecursiveMutexUncontended);

FRwLock sharedRwLock;
std::shared_mutex sharedMutex;

void FRwLockRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        sharedRwLock.beginRead();
        sharedRwLock.endRead();
    }
}
BENCHMARK(FRwLockRead)->Threads(1)->Threads(4);

void SharedMutexRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        sharedMutex.lock_shared();
        sharedMutex.unlock_shared();
    }
}
BENCHMARK(SharedMutexRead)->Threads(1)->Threads(4);

// One iteration is a wake-up sent to a partner thread and its answer.
void FConditionPingPong(benchmark::State& state)
{
    FCondition ping, pong;
    std::atomic<bool> stop{false};
    std::thread partner(
        [&]
        {
            for (;;)
            {
                ping.wait();
                if (stop)
                    return;
                pong.signal();
            }
        });
    for (auto _ : state)
    {
        ping.signal();
        pong.wait();
    }
    stop = true;
    ping.signal();
    partner.join();
}
BENCHMARK(FConditionPingPong)->UseRealTime();

void ConditionVariablePingPong(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable changed;
    int turn = 0; // 1: partner's turn, 0: ours, -1: stop
    std::thread partner(
        [&]
        {
            std::unique_lock guard(mutex);
            for (;;)
            {
                changed.wait(guard, [&] { return turn != 0; });
                if (turn < 0)
                    return;
                turn = 0;
                changed.notify_all();
            }
        });
    for (auto _ : state)
    {
        std::unique_lock guard(mutex);
        turn = 1;
        changed.notify_all();
        changed.wait(guard, [&] { return turn == 0; });
    }
    {
        std::lock_guard guard(mutex);
        turn = -1;
    }
    changed.notify_all();
    partner.join();
}
BENCHMARK(ConditionVariablePingPong)->UseRealTime();

// Every thread of a run does the same number of iterations, so each round completes.
FBarrier ourBarrier(16);
std::barrier<> standardBarrier(16);

void FBarrierSixteen(benchmark::State& state)
{
    for (auto _ : state)
        ourBarrier.wait();
}
BENCHMARK(FBarrierSixteen)->Threads(16)->UseRealTime();

void StdBarrierSixteen(benchmark::State& state)
{
    for (auto _ : state)
        standardBarrier.arrive_and_wait();
}
BENCHMARK(StdBarrierSixteen)->Threads(16)->UseRealTime();

} // namespace
