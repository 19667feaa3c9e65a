#include "frame/storage/stream_counter.h"

#include <gtest/gtest.h>

namespace
{

TEST(FStreamCounter, CountsWithoutStoring)
{
    FStreamCounter counter;
    EXPECT_EQ(counter.write(nullptr, 10), 10);
    EXPECT_EQ(counter.seek(4, 0), 4);
    EXPECT_EQ(counter.write(nullptr, 2), 2);
    EXPECT_EQ(counter.tell(), 6);
    EXPECT_EQ(counter.size(), 10);

    struct Case
    {
        int64_t offset;
        int32_t mode;
        int64_t position;
        int64_t size;
    } seeks[] = {
        {3, 2, 7, 10},
        {2, 0, 2, 10},
        {-5, 1, 0, 10},
        {25, 0, 25, 25},
        {-3, 2, 28, 28},
        {40, 2, 0, 28},
        {INT64_MAX, 1, INT64_MAX, INT64_MAX},
        {5, 3, -1, INT64_MAX},
    };
    for (const auto& c : seeks)
    {
        EXPECT_EQ(counter.seek(c.offset, c.mode), c.position) << c.offset << " mode " << c.mode;
        EXPECT_EQ(counter.size(), c.size) << c.offset << " mode " << c.mode;
    }

    char byte;
    EXPECT_EQ(counter.read(&byte, 1), 0);
    EXPECT_EQ(counter.rewind(), 0);
    EXPECT_EQ(counter.tell(), 0);
    EXPECT_EQ(counter.size(), 0);
}

TEST(FStreamCounter, MeasuresTypedWritesInEitherByteOrder)
{
    for (int16_t swap : {0, 1})
    {
        FStreamCounter counter;
        counter.byteSwap = swap;
        EXPECT_TRUE(counter.writeInt32(7));
        EXPECT_TRUE(counter.writeCString("abc"));
        EXPECT_EQ(counter.tell(), 12);
        EXPECT_EQ(counter.writeString("de", true), 3);
        EXPECT_EQ(counter.size(), 15);

        FStreamChunk chunk(counter);
        chunk.begin();
        counter.writeDouble(1.5);
        EXPECT_EQ(chunk.end(), 8);
        EXPECT_EQ(counter.size(), 27);

        auto* clone = static_cast<FStreamCounter*>(counter.clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->size(), 27);
        EXPECT_EQ(clone->tell(), 27);
        EXPECT_EQ(clone->byteSwap, swap);
        clone->release();
    }
}

TEST(FStreamCounter, IsARegisteredStreamClass)
{
    EXPECT_STREQ(FStreamCounter::classRecord.name(), "FStreamCounter");
    EXPECT_EQ(FStreamCounter::classRecord.parent(), &FStream::classRecord);
    CmObject* made = FStreamCounter::classRecord.createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FStream"));
    made->release();
}

} // namespace
