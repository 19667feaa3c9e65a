#include "tests/frame/storage/stream_double.h"

#include <gtest/gtest.h>

namespace
{

TEST(FStream, Int32FollowsTheSwapFlag)
{
    struct Case
    {
        int16_t swap;
        int32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, 3, {0x03, 0x00, 0x00, 0x00}},   {1, 3, {0x00, 0x00, 0x00, 0x03}},      {0, -2, {0xFE, 0xFF, 0xFF, 0xFF}},
        {-1, -2, {0xFF, 0xFF, 0xFF, 0xFE}}, {1, 0x52494646, {'R', 'I', 'F', 'F'}},
    };
    for (const auto& c : cases)
    {
        StreamDouble stream;
        stream.byteSwap = c.swap;
        EXPECT_TRUE(stream.writeInt32(c.value));
        EXPECT_EQ(stream.bytes, c.bytes) << c.value;
        stream.seek(0, 0);
        int32_t read = 12345;
        EXPECT_TRUE(stream.readInt32(read));
        EXPECT_EQ(read, c.value);
    }
}

TEST(FStream, ShortTransfersFail)
{
    StreamDouble stream({1, 2, 3});
    int32_t value = 99;
    EXPECT_FALSE(stream.readInt32(value));
    EXPECT_EQ(value, 0);

    StreamDouble full;
    full.writeLimit = 3;
    EXPECT_FALSE(full.writeInt32(7));
}

TEST(FStream, IsAnAbstractSharedClass)
{
    EXPECT_STREQ(FStream::classRecord.name(), "FStream");
    EXPECT_EQ(FStream::classRecord.parent(), &FShared::classRecord);
    EXPECT_EQ(FStream::classRecord.factory(), nullptr);
    EXPECT_EQ(FStream::classRecord.version(), 0);
    StreamDouble stream;
    EXPECT_TRUE(stream.isKindOf("FShared"));
    EXPECT_TRUE(stream.isClass("FStream"));
}

} // namespace
