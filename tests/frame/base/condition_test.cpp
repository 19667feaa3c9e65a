#include "frame/base/condition.h"

#include "frame/base/atomic.h"
#include "tests/frame/base/blocked_thread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using ardevorz::testing::waitUntilBlocked;

TEST(FCondition, KeepsOneSignalForTheNextWaiter)
{
    FCondition condition;
    EXPECT_FALSE(condition.waitFor(0));
    condition.signal();
    condition.signal(); // not counted: the event is simply set
    EXPECT_TRUE(condition.waitFor(0));
    EXPECT_FALSE(condition.waitFor(0)) << "the signal was not reset by the waiter it released";

    condition.signal();
    condition.reset();
    EXPECT_FALSE(condition.waitFor(0));

    condition.pulse();
    EXPECT_FALSE(condition.waitFor(0)) << "a pulse without waiters was kept";
}

TEST(FCondition, EachSignalReleasesExactlyOneWaiter)
{
    FCondition condition;
    std::atomic<int32_t> passed{0};
    std::atomic<int32_t> firstOut{-1};
    std::atomic<pid_t> tids[2] = {0, 0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back(
            [&, i]
            {
                tids[i] = gettid();
                condition.wait();
                int32_t none = -1;
                firstOut.compare_exchange_strong(none, i);
                ++passed;
            });
    for (auto& tid : tids)
    {
        ASSERT_TRUE(waitUntilBlocked(tid));
    }

    condition.signal();
    while (passed < 1)
        std::this_thread::yield();
    // The other waiter goes (back) to sleep without passing.
    ASSERT_TRUE(waitUntilBlocked(tids[1 - firstOut], [&] { return passed == 2; }));
    EXPECT_EQ(passed, 1);

    condition.signal();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(passed, 2);
    EXPECT_FALSE(condition.waitFor(0));
}

TEST(FCondition, PulseReleasesAThreadThatWaits)
{
    FCondition condition, done;
    std::atomic<pid_t> tid{0};
    std::thread waiter(
        [&]
        {
            tid = gettid();
            condition.wait();
            done.signal();
        });
    ASSERT_TRUE(waitUntilBlocked(tid));
    condition.pulse();
    EXPECT_TRUE(done.waitFor(10000));
    waiter.join();
    EXPECT_FALSE(condition.waitFor(0));
}

TEST(FCondition, WaitForAnswersFalseOnTimeOut)
{
    FCondition condition;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(condition.waitFor(20));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(20));
}

TEST(FBarrier, TheLastPartyReleasesTheOthers)
{
    FBarrier single(1);
    single.wait(); // alone, the caller is the last party

    FBarrier barrier(3);
    FCondition lastReturned;
    std::atomic<int32_t> released{0};
    std::atomic<pid_t> tids[2] = {0, 0};
    std::vector<std::thread> parties;
    for (int i = 0; i < 2; ++i)
        parties.emplace_back(
            [&, i]
            {
                tids[i] = gettid();
                barrier.wait();
                ++released;
            });
    for (auto& tid : tids)
    {
        ASSERT_TRUE(waitUntilBlocked(tid));
    }
    EXPECT_EQ(released, 0);
    std::thread last(
        [&]
        {
            barrier.wait();
            lastReturned.signal();
        });
    EXPECT_TRUE(lastReturned.waitFor(10000));
    last.join();
    for (auto& party : parties)
        party.join();
    EXPECT_EQ(released, 2);
}

TEST(FBarrier, NoPartyLeavesARoundEarly)
{
    constexpr int32_t kParties = 16;
    constexpr int32_t kRounds = 1000;
    FBarrier barrier(kParties);
    std::atomic<int32_t> arrivals{0};
    std::atomic<int32_t> early{0};
    std::vector<std::thread> parties;
    for (int32_t p = 0; p < kParties; ++p)
        parties.emplace_back(
            [&]
            {
                for (int32_t round = 0; round < kRounds; ++round)
                {
                    arrivals.fetch_add(1);
                    barrier.wait();
                    // Everybody arrived for this round; nobody can be further than the next one.
                    const int32_t seen = arrivals.load();
                    if (seen < kParties * (round + 1) || seen > kParties * (round + 2))
                        early.fetch_add(1);
                }
            });
    for (auto& party : parties)
        party.join();
    EXPECT_EQ(early, 0);
    EXPECT_EQ(arrivals, kParties * kRounds);
}

TEST(AtomicCounter, ChangesByOneAndAnswersThePreviousValue)
{
    int32_t value = 5;
    EXPECT_EQ(atomicIncrement(&value), 5);
    EXPECT_EQ(atomicDecrement(&value), 6);
    EXPECT_EQ(value, 5);

    int32_t shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 50000; ++i)
                    t % 2 ? atomicIncrement(&shared) : (atomicIncrement(&shared), atomicIncrement(&shared));
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared, 4 * 50000 + 4 * 100000);
}

} // namespace
