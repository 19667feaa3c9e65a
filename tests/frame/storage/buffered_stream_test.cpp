#include "frame/storage/buffered_stream.h"

#include "frame/gui/dialogs/progress_monitor.h"
#include "tests/frame/storage/stream_double.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

namespace
{

// Records every read and write that reaches it as (position, count).
class RecordingStream : public StreamDouble
{
public:
    using StreamDouble::StreamDouble;
    int32_t read(void* buffer, int32_t count) override
    {
        reads.emplace_back(int64_t(position), count);
        return StreamDouble::read(buffer, count);
    }
    int32_t write(const void* buffer, int32_t count) override
    {
        writes.emplace_back(int64_t(position), count);
        return StreamDouble::write(buffer, count);
    }
    std::vector<std::pair<int64_t, int32_t>> reads, writes;
};

using Calls = std::vector<std::pair<int64_t, int32_t>>;

std::vector<uint8_t> counting(size_t size)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    return bytes;
}

TEST(FBufferedStream, WritesBackEachBlockOnceWhenLeft)
{
    auto* inner = new RecordingStream;
    FBufferedStream stream(inner, 16, true);
    inner->release();
    ASSERT_TRUE(stream.isValid());
    const std::vector<uint8_t> data = counting(40);
    const Calls expected[] = {{}, {{0, 16}}, {{0, 16}}, {{0, 16}, {16, 16}}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(stream.write(data.data() + 10 * i, 10), 10);
        EXPECT_EQ(inner->writes, expected[i]) << "after write " << i;
    }
    stream.flush();
    EXPECT_EQ(inner->writes, (Calls{{0, 16}, {16, 16}, {32, 8}}));
    EXPECT_EQ(inner->bytes, data);

    // Patching an earlier block writes back the current one, then only the
    // patched bytes.
    inner->writes.clear();
    const uint8_t patch[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(stream.write(data.data(), 8), 8); // 40..47, dirty in block 2
    EXPECT_EQ(stream.seek(4, 0), 4);
    EXPECT_EQ(stream.write(patch, 4), 4);
    EXPECT_EQ(stream.seek(48, 0), 48);
    stream.flush();
    EXPECT_EQ(inner->writes, (Calls{{40, 8}, {4, 4}}));
    EXPECT_EQ(inner->bytes[4], 0xA0);
    EXPECT_EQ(inner->bytes[8], 8);
    EXPECT_EQ(stream.seek(-4, 2), 48);
}

TEST(FBufferedStream, LargeWritesGoStraightAfterWaitingBytes)
{
    auto* inner = new RecordingStream;
    FBufferedStream stream(inner, 16, true);
    inner->release();
    const std::vector<uint8_t> data = counting(60);
    EXPECT_EQ(stream.write(data.data(), 40), 40);
    EXPECT_EQ(inner->writes, (Calls{{0, 40}}));

    // Bytes waiting in the block reach the file before a large write that covers
    // them.
    inner->writes.clear();
    stream.seek(0, 0);
    const std::vector<uint8_t> stale(4, 0xEE);
    stream.write(stale.data(), 4);
    stream.seek(0, 0);
    EXPECT_EQ(stream.write(data.data(), 20), 20);
    stream.flush();
    EXPECT_EQ(inner->writes, (Calls{{0, 4}, {0, 20}}));
    EXPECT_EQ(std::vector<uint8_t>(inner->bytes.begin(), inner->bytes.begin() + 20),
              std::vector<uint8_t>(data.begin(), data.begin() + 20));
}

TEST(FBufferedStream, WritesThatLeaveAGapWriteBackFirst)
{
    auto* inner = new RecordingStream(counting(32));
    FBufferedStream stream(inner, 16, true);
    inner->release();
    const uint8_t a[2] = {0xA0, 0xA1}, b[2] = {0xB0, 0xB1};
    stream.seek(8, 0);
    stream.write(a, 2);
    // Below the dirty bytes with a gap: the gap 4..7 was never loaded and must
    // stay as the file has it.
    stream.seek(4, 0);
    stream.write(b, 2);
    // Beyond the used size with a gap.
    stream.seek(14, 0);
    stream.write(a, 2);
    stream.flush();
    const std::vector<uint8_t> expected = []
    {
        std::vector<uint8_t> bytes = counting(32);
        bytes[8] = 0xA0, bytes[9] = 0xA1, bytes[4] = 0xB0, bytes[5] = 0xB1, bytes[14] = 0xA0, bytes[15] = 0xA1;
        return bytes;
    }();
    EXPECT_EQ(inner->bytes, expected);
}

TEST(FBufferedStream, ReadsOneInnerReadPerBlock)
{
    auto* inner = new RecordingStream(counting(20));
    FBufferedStream stream(inner, 16, false);
    inner->release();
    uint8_t out[10];
    EXPECT_EQ(stream.read(out, 10), 10);
    EXPECT_EQ(stream.read(out, 10), 10);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[9], 19);
    EXPECT_EQ(stream.read(out, 10), 0);
    ASSERT_EQ(inner->reads.size(), 2u);
    EXPECT_EQ(inner->reads[0], (std::pair<int64_t, int32_t>{0, 16}));
    EXPECT_EQ(inner->reads[1], (std::pair<int64_t, int32_t>{16, 16}));

    std::vector<uint8_t> large(18);
    EXPECT_EQ(stream.seek(1, 0), 1);
    EXPECT_EQ(stream.read(large.data(), 18), 18);
    EXPECT_EQ(large[0], 1);
    EXPECT_EQ(stream.tell(), 19);
}

TEST(FBlockStreamReader, ReadAheadAndStraightReads)
{
    auto* inner = new RecordingStream(counting(20));
    FBlockStreamReader reader(inner, 8);
    inner->release();
    uint8_t out[32];
    EXPECT_EQ(reader.read(out, 3), 3);
    EXPECT_EQ(reader.seek(1, 1), 4);
    EXPECT_EQ(inner->reads.size(), 1u);
    EXPECT_EQ(reader.read(out, 20), 16);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[15], 19);
    EXPECT_EQ(reader.tell(), 20);
    EXPECT_EQ(reader.write(out, 1), 0);
    EXPECT_EQ(reader.seek(0, 2), -1);

    // Back within the read-ahead, then outside it.
    EXPECT_EQ(reader.seek(2, 0), 2);
    EXPECT_EQ(reader.read(out, 2), 2);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(reader.seek(-1, 1), 3);
    EXPECT_EQ(reader.read(out, 1), 1);
    EXPECT_EQ(out[0], 3);
}

} // namespace

namespace
{

TEST(FBufferedStream, TakesItsBlockFromAPoolAndFollowsWithACounter)
{
    CmBufferPool pool;
    UProgressMonitor counter;
    {
        auto* inner = new RecordingStream(counting(40));
        FBufferedStream stream(inner, 16, false, &pool);
        inner->release();
        ASSERT_TRUE(stream.isValid());
        stream.setCounter(&counter);
        uint8_t out[10];
        stream.read(out, 10);
        stream.seek(25, 0);
        EXPECT_EQ(counter.getPosition(), 25);
        EXPECT_EQ(pool.pooledCount(), 0);
    }
    EXPECT_EQ(pool.pooledCount(), 1) << "the block goes back to the pool";
    auto* inner = new RecordingStream(counting(4));
    FBufferedStream again(inner, 8, false, &pool);
    inner->release();
    EXPECT_EQ(pool.pooledCount(), 0) << "a pooled block of at least the size is reused";
}

} // namespace
