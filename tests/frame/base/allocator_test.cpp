#include "frame/base/allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(Allocator, BlocksAreAlignedWithRoomForTheHeader)
{
    FAllocator allocator;
    for (size_t size : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(1000), size_t(4096)})
    {
        void* block = allocator.allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        EXPECT_EQ(FAllocator::blockSize(block), size);
        std::memset(block, 0xA5, size); // the sanitizer build catches a block shorter than asked
        EXPECT_TRUE(allocator.free(block));
    }
    EXPECT_TRUE(allocator.free(nullptr));
    EXPECT_EQ(FSharedAllocator::instance.allocate(size_t(-1)), nullptr);
}

TEST(Allocator, ReallocationKeepsTheContents)
{
    FAllocator& allocator = FLockedAllocator::instance;
    auto* block = static_cast<unsigned char*>(allocator.reallocate(nullptr, 40));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 40; ++i)
        block[i] = static_cast<unsigned char>(i);
    block = static_cast<unsigned char*>(allocator.reallocate(block, 4000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(block[i], i);
    block = static_cast<unsigned char*>(allocator.reallocate(block, 8));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[7], 7);
    EXPECT_EQ(FAllocator::blockSize(block), 8u);
    allocator.free(block);
}
