#include "frame/storage/riff_chunker.h"

#include "frame/storage/memory_stream.h"
#include "frame/storage/stream_counter.h"
#include "tests/frame/storage/riff_bytes.h"
#include "tests/frame/storage/stream_double.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using platform::fourCharCodeHighFirst;

std::vector<uint8_t> contentOf(const FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// The framing of a container with one root "Version" of a class named "VersionInfo" whose archive takes 30 bytes.
std::vector<uint8_t> workedExample()
{
    RiffBytes body;
    body.root("Version", "VersionInfo").chunk("ARCH", std::vector<uint8_t>(30, 0xA5));
    return riffContainer(body.bytes);
}

// A counter that also remembers every 4-byte value written, by position, so that patched sizes can be checked
// for containers far too large to keep.
class RecordingCounter : public FStreamCounter
{
public:
    int32_t write(const void* buffer, int32_t count) override
    {
        if (count == 4)
        {
            const auto* b = static_cast<const uint8_t*>(buffer);
            values[tell()] = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
        }
        return FStreamCounter::write(buffer, count);
    }
    std::map<int64_t, int32_t> values;
};

TEST(FRiffChunker, WritesBigEndianFramingWhateverTheSwapFlag)
{
    FMemoryStream stream;
    stream.byteSwap = 0;
    FRiffChunker chunker(stream);
    ASSERT_TRUE(chunker.beginForm(fourCharCodeHighFirst("KRVT"), 0));
    ASSERT_TRUE(chunker.beginChunk(fourCharCodeHighFirst("ROOT"), 0));
    stream.writeInt32(7);
    stream.writeBytes("Version", 7);
    stream.writeInt32(11);
    stream.writeBytes("VersionInfo", 11);
    ASSERT_TRUE(chunker.endChunk());
    ASSERT_TRUE(chunker.beginChunk(fourCharCodeHighFirst("ARCH"), 0));
    const std::vector<uint8_t> archive(30, 0xA5);
    stream.writeBytes(archive.data(), 30);
    ASSERT_TRUE(chunker.endChunk());
    EXPECT_EQ(stream.tell(), 84);
    ASSERT_TRUE(chunker.endForm());

    EXPECT_EQ(stream.tell(), 8);
    EXPECT_EQ(stream.byteSwap, 1);
    const std::vector<uint8_t> bytes = contentOf(stream);
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes, workedExample());
    // The fields at their offsets, independently of the builder above.
    const auto at = [&](size_t offset, size_t n)
    { return std::string(bytes.begin() + offset, bytes.begin() + offset + n); };
    EXPECT_EQ(at(0, 4), "RIFF");
    EXPECT_EQ(at(4, 4), std::string("\0\0\0\x48", 4));
    EXPECT_EQ(at(8, 4), "KRVT");
    EXPECT_EQ(at(12, 8), std::string("ROOT\0\0\0\x1A", 8));
    EXPECT_EQ(at(20, 11), std::string("\0\0\0\x07Version", 11));
    EXPECT_EQ(at(31, 15), std::string("\0\0\0\x0BVersionInfo", 15));
    EXPECT_EQ(at(46, 8), std::string("ARCH\0\0\0\x1E", 8));

    FMemoryStream empty;
    FRiffChunker emptyChunker(empty);
    ASSERT_TRUE(emptyChunker.beginForm(fourCharCodeHighFirst("KRVT"), 0));
    ASSERT_TRUE(emptyChunker.endForm());
    EXPECT_EQ(contentOf(empty), (RiffBytes().tag("RIFF").int32(0).tag("KRVT").bytes));
}

TEST(FRiffChunker, ReadsHeadersAndRefusesOthers)
{
    FMemoryStream stream;
    const std::vector<uint8_t> example = workedExample();
    stream.writeBytes(example.data(), int32_t(example.size()));
    stream.byteSwap = 0;
    FRiffChunker chunker(stream);
    uint32_t form = 1;
    int32_t size = 1;
    ASSERT_TRUE(chunker.readHeader(form, size));
    EXPECT_EQ(form, fourCharCodeHighFirst("KRVT"));
    EXPECT_EQ(size, 72);
    uint32_t tag = 1;
    ASSERT_TRUE(chunker.readChunkHeader(tag, size));
    EXPECT_EQ(tag, fourCharCodeHighFirst("ROOT"));
    EXPECT_EQ(size, 26);
    stream.seek(0, 2);
    EXPECT_FALSE(chunker.readChunkHeader(tag, size));
    EXPECT_EQ(tag, 0u);
    EXPECT_EQ(size, 0);

    // Another tag, the little-endian spelling of "RIFF", and every cut of the header.
    std::vector<std::vector<uint8_t>> refused = {
        RiffBytes().tag("RIFX").int32(0).tag("KRVT").bytes,
        RiffBytes().tag("FFIR").int32(0).tag("KRVT").bytes,
    };
    for (size_t length = 0; length < 12; ++length)
        refused.emplace_back(example.begin(), example.begin() + length);
    for (const auto& bytes : refused)
    {
        FMemoryStream input;
        if (!bytes.empty())
            input.writeBytes(bytes.data(), int32_t(bytes.size()));
        FRiffChunker reader(input);
        form = 1;
        size = 1;
        EXPECT_FALSE(reader.readHeader(form, size)) << bytes.size() << " bytes";
        EXPECT_EQ(form, 0u);
        if (bytes.size() < 8)
        {
            EXPECT_EQ(size, 0);
        }
    }
}

TEST(FRiffChunker, SizesBeyond31BitsAreRefusedNotWrapped)
{
    struct Case
    {
        int64_t chunkData;
        bool chunkFits;
        int64_t formData; // after the chunk
        bool formFits;
    } cases[] = {
        {FRiffChunker::kMaxSize, true, 0, false},      {FRiffChunker::kMaxSize - 8, true, 0, true},
        {FRiffChunker::kMaxSize + 1, false, 0, false}, {0, true, FRiffChunker::kMaxSize - 8, true},
        {0, true, FRiffChunker::kMaxSize - 7, false},
    };
    for (const auto& c : cases)
    {
        RecordingCounter counter;
        FRiffChunker chunker(counter);
        ASSERT_TRUE(chunker.beginForm(fourCharCodeHighFirst("KRVT"), 0));
        ASSERT_TRUE(chunker.beginChunk(fourCharCodeHighFirst("ARCH"), 0));
        counter.seek(c.chunkData, 1);
        EXPECT_EQ(chunker.endChunk(), c.chunkFits) << c.chunkData;
        EXPECT_EQ(counter.values[16], c.chunkFits ? int32_t(c.chunkData) : -1) << c.chunkData;
        EXPECT_EQ(counter.tell(), 20 + c.chunkData);
        counter.seek(c.formData, 1);
        const int64_t containerSize = counter.tell() - 12;
        EXPECT_EQ(chunker.endForm(), c.formFits) << c.chunkData << " " << c.formData;
        EXPECT_EQ(counter.values[4], c.formFits ? int32_t(containerSize) : -1) << c.chunkData << " " << c.formData;
    }
}

TEST(FRiffChunker, FailedWritesAndUnbalancedCallsAnswerFalse)
{
    FMemoryStream stream;
    FRiffChunker chunker(stream);
    EXPECT_FALSE(chunker.endChunk());
    ASSERT_TRUE(chunker.beginForm(fourCharCodeHighFirst("KRVT"), 0));
    ASSERT_TRUE(chunker.beginChunk(fourCharCodeHighFirst("ROOT"), 0));
    ASSERT_TRUE(chunker.endChunk());
    EXPECT_FALSE(chunker.endChunk());

    for (size_t limit : {0, 4, 8, 11})
    {
        StreamDouble full;
        full.writeLimit = limit;
        EXPECT_FALSE(FRiffChunker(full).beginForm(fourCharCodeHighFirst("KRVT"), 0)) << limit;
    }
    for (size_t limit : {12, 16, 19})
    {
        StreamDouble full;
        full.writeLimit = limit;
        FRiffChunker limited(full);
        ASSERT_TRUE(limited.beginForm(fourCharCodeHighFirst("KRVT"), 0));
        EXPECT_FALSE(limited.beginChunk(fourCharCodeHighFirst("ROOT"), 0)) << limit;
    }
}

} // namespace
