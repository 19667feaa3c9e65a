#include "platform/memory/global_memory.h"

#include "tests/platform/memory/heap_block_double.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(GlobalMemory, BlocksStartZeroAndKeepTheirBytesWhenResized)
{
    HGLOBAL block = GlobalAlloc(8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 8u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    std::memcpy(bytes, "abcdefgh", 8);
    GlobalUnlock(block);

    block = GlobalReAlloc(block, 12);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 12u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "abcdefgh\0\0\0\0", 12), 0);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, ExhaustedMemoryAnswersNullAndKeepsTheOldBlock)
{
    HGLOBAL block = GlobalAlloc(4);
    std::memcpy(GlobalLock(block), "wxyz", 4);
    {
        HeapBlockDouble exhausted(0);
        EXPECT_EQ(GlobalAlloc(1), nullptr);
        EXPECT_EQ(GlobalReAlloc(block, 100), nullptr);
    }
    EXPECT_EQ(GlobalSize(block), 4u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "wxyz", 4), 0);
    GlobalFree(block);

    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalReAlloc(nullptr, 4), nullptr);
}

} // namespace
