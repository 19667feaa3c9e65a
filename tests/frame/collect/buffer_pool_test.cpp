#include "frame/collect/buffer_pool.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

TEST(BufferPoolTest, TakesTheFirstLargeEnoughBlockAndGivesBlocksBack)
{
    CmBufferPool pool;
    CmBuffer small(100);
    CmBuffer large(5000);
    const uint8_t* largeBlock = large.data();
    pool.give(small);
    pool.give(large);
    EXPECT_EQ(small.data(), nullptr);
    EXPECT_EQ(small.capacity(), 0);
    EXPECT_EQ(pool.pooledCount(), 2);

    CmBuffer empty;
    pool.give(empty);
    EXPECT_EQ(pool.pooledCount(), 2) << "a buffer without a block gives nothing";

    CmBuffer buffer;
    EXPECT_TRUE(pool.take(buffer, 0));
    EXPECT_EQ(buffer.data(), nullptr) << "n = 0 does nothing";
    EXPECT_TRUE(pool.take(buffer, 1000));
    EXPECT_EQ(buffer.data(), largeBlock) << "the first block of at least n bytes";
    EXPECT_EQ(pool.pooledCount(), 1);

    CmBuffer holding(10);
    EXPECT_TRUE(pool.take(holding, 50));
    EXPECT_GE(holding.capacity(), 50) << "a buffer with a block is grown";
    EXPECT_EQ(pool.pooledCount(), 1);
    CmBuffer big;
    EXPECT_TRUE(pool.take(big, 200));
    EXPECT_GE(big.capacity(), 200) << "no pooled block is large enough";
    EXPECT_EQ(pool.pooledCount(), 1);

    pool.give(buffer);
    pool.give(holding);
    EXPECT_EQ(pool.pooledCount(), 3);
    pool.trim(1);
    EXPECT_EQ(pool.pooledCount(), 1);
    CmBuffer first;
    EXPECT_TRUE(pool.take(first, 1));
    EXPECT_EQ(first.capacity(), 100) << "trimming frees from the end";
    pool.trim(0);
    EXPECT_EQ(pool.pooledCount(), 0);
}

TEST(BufferPoolTest, ThreadsShareOnePool)
{
    CmBufferPool& pool = textBufferPool();
    EXPECT_EQ(&pool, &textBufferPool());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&pool]
            {
                for (int i = 0; i < 200; ++i)
                {
                    CmBuffer buffer;
                    ASSERT_TRUE(pool.take(buffer, 64 + i));
                    ASSERT_GE(buffer.capacity(), 64 + i);
                    pool.give(buffer);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GE(pool.pooledCount(), 1);
}

} // namespace
