#include "frame/base/lock.h"

#include "frame/base/condition.h"
#include "tests/frame/base/blocked_thread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using ardevorz::testing::waitUntilBlocked;

// Nested locking by the owner must not deadlock, and the lock must still keep other threads out.
template <typename Lock>
void expectReentrantExclusion()
{
    Lock lock("test");
    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    lock.lock();
                    EXPECT_TRUE(lock.lockChecked());
                    ++counter;
                    lock.unlock();
                    lock.unlock();
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 20000);
}

TEST(FLock, IsReentrantForItsOwnerAndExcludesOthers)
{
    expectReentrantExclusion<FLock>();
    expectReentrantExclusion<FRecursiveLock>();
}

TEST(FRwLock, SecondReaderEntersWhileAWriterWaitsForBoth)
{
    FRwLock lock;
    FCondition secondIn, writerIn, releaseSecond;
    std::atomic<bool> writing{false};
    std::atomic<pid_t> writerTid{0};

    lock.beginRead();
    std::thread second(
        [&]
        {
            lock.beginRead();
            secondIn.signal();
            releaseSecond.wait();
            lock.endRead();
        });
    ASSERT_TRUE(secondIn.waitFor(10000)) << "a reader waited for another reader";

    std::thread writer(
        [&]
        {
            writerTid = gettid();
            lock.beginWrite();
            writing = true;
            writerIn.signal();
            lock.endWrite();
        });
    ASSERT_TRUE(waitUntilBlocked(writerTid));
    EXPECT_FALSE(writing);

    // A third reader still gets in while the writer waits.
    lock.beginRead();
    lock.endRead();

    lock.endRead();
    ASSERT_TRUE(waitUntilBlocked(writerTid, [&] { return writing.load(); }));
    EXPECT_FALSE(writing) << "the writer entered while a reader held the lock";

    releaseSecond.signal();
    EXPECT_TRUE(writerIn.waitFor(10000));
    second.join();
    writer.join();
}

TEST(FRwLock, WriterMayReadAndWriteAgain)
{
    FRwLock lock;
    FCondition done;
    std::thread writer(
        [&]
        {
            lock.beginWrite();
            lock.beginRead();
            lock.beginWrite();
            lock.endWrite();
            lock.endRead();
            lock.endWrite();
            done.signal();
        });
    ASSERT_TRUE(done.waitFor(10000)) << "the writer blocked on its own lock";
    writer.join();
    // Fully released: another thread can write.
    lock.beginWrite();
    lock.endWrite();
}

TEST(FRwLock, ReadersAreKeptOutWhileAWriterHolds)
{
    FRwLock lock;
    FCondition readerIn;
    std::atomic<bool> reading{false};
    std::atomic<pid_t> readerTid{0};

    lock.beginWrite();
    std::thread reader(
        [&]
        {
            readerTid = gettid();
            lock.beginRead();
            reading = true;
            readerIn.signal();
            lock.endRead();
        });
    ASSERT_TRUE(waitUntilBlocked(readerTid, [&] { return reading.load(); }));
    EXPECT_FALSE(reading);
    lock.endWrite();
    EXPECT_TRUE(readerIn.waitFor(10000));
    reader.join();
}

// Mixed readers and writers: a writer is alone, readers see only whole updates.
TEST(FRwLock, KeepsWritersExclusiveUnderLoad)
{
    FRwLock lock;
    std::atomic<int32_t> readers{0}, writers{0};
    int64_t first = 0, second = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    if ((i + t) % 8 == 0)
                    {
                        lock.beginWrite();
                        EXPECT_EQ(writers.fetch_add(1), 0);
                        EXPECT_EQ(readers.load(), 0);
                        ++first;
                        ++second;
                        writers.fetch_sub(1);
                        lock.endWrite();
                    }
                    else
                    {
                        lock.beginRead();
                        readers.fetch_add(1);
                        EXPECT_EQ(writers.load(), 0);
                        EXPECT_EQ(first, second);
                        readers.fetch_sub(1);
                        lock.endRead();
                    }
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(first, 8 * 20000 / 8);
}

} // namespace
