#include "frame/storage/memory_stream.h"

#include "frame/collect/buffer.h"
#include "tests/platform/memory/heap_block_double.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<uint8_t> contentOf(const FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

std::string textOf(const FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), size_t(stream.size()));
}

void writeBytes(FStream& stream, int32_t count, uint8_t value = 'x')
{
    const std::vector<uint8_t> bytes(size_t(count), value);
    ASSERT_EQ(stream.write(bytes.data(), count), count);
}

TEST(FMemoryStream, OwnedBlocksGrowInStepsOf4096)
{
    FMemoryStream stream;
    writeBytes(stream, 10);
    EXPECT_EQ(stream.capacity(), 4096);
    EXPECT_EQ(stream.size(), 10);
    EXPECT_EQ(stream.tell(), 10);
    writeBytes(stream, 4086);
    EXPECT_EQ(stream.capacity(), 4096);
    writeBytes(stream, 1);
    EXPECT_EQ(stream.capacity(), 8192);

    // After compact, growth continues in steps from the compacted capacity once that is at least 4096.
    EXPECT_TRUE(stream.setSize(5000));
    EXPECT_TRUE(stream.compact());
    EXPECT_EQ(stream.capacity(), 5000);
    stream.seek(0, 2);
    writeBytes(stream, 1000);
    EXPECT_EQ(stream.capacity(), 9096);

    stream.setSize(10);
    stream.compact();
    EXPECT_EQ(stream.capacity(), 10);
    stream.seek(0, 2);
    writeBytes(stream, 1);
    EXPECT_EQ(stream.capacity(), 4096);
    EXPECT_EQ(stream.size(), 11);
}

TEST(FMemoryStream, SeekingReadingAndWritingAroundTheEnd)
{
    FMemoryStream stream;
    stream.write("0123456789", 10);

    struct Case
    {
        int64_t offset;
        int32_t mode;
        int64_t position;
    } seeks[] = {{-4, 2, 6}, {5, 2, 10}, {3, 0, 3}, {2, 1, 5}, {-9, 1, -4}, {7, 9, -4}, {20, 0, 20}};
    for (const auto& c : seeks)
        EXPECT_EQ(stream.seek(c.offset, c.mode), c.position) << c.offset << " mode " << c.mode;

    // Writing at 20 makes the size 22; the ten bytes skipped become zero.
    writeBytes(stream, 2, 'y');
    EXPECT_EQ(stream.size(), 22);
    EXPECT_EQ(textOf(stream), std::string("0123456789") + std::string(10, '\0') + "yy");

    FMemoryStream ten;
    ten.write("0123456789", 10);
    ten.seek(6, 0);
    char buffer[8];
    EXPECT_EQ(ten.read(buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(ten.read(buffer, 8), 0);
    EXPECT_EQ(ten.tell(), 10);
    ten.seek(30, 0);
    EXPECT_EQ(ten.read(buffer, 1), 0);
    EXPECT_EQ(ten.tell(), 10) << "a read beyond the end comes back to the end";

    // A negative position reads and writes nothing.
    ten.seek(-3, 0);
    EXPECT_EQ(ten.read(buffer, 2), 0);
    EXPECT_EQ(ten.write("ab", 2), 0);
    EXPECT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.tell(), -3);
    EXPECT_EQ(ten.write(nullptr, 2), 0);
    EXPECT_EQ(ten.rewind(), 0);
}

TEST(FMemoryStream, SizeTruncateAndDetach)
{
    FMemoryStream stream;
    stream.write("0123456789", 10);
    stream.seek(3, 0);
    EXPECT_TRUE(stream.truncate());
    EXPECT_EQ(stream.size(), 3);
    EXPECT_EQ(stream.capacity(), 3);
    EXPECT_EQ(textOf(stream), "012");

    // Growing shows zero bytes, not what the block held before.
    EXPECT_TRUE(stream.setSize(2));
    EXPECT_TRUE(stream.setSize(5));
    EXPECT_EQ(contentOf(stream), (std::vector<uint8_t>{'0', '1', 0, 0, 0}));

    stream.compact();
    HGLOBAL block = stream.detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "01\0\0\0", 5), 0);
    GlobalFree(block);
    EXPECT_EQ(stream.data(), nullptr);
    EXPECT_EQ(stream.capacity(), 0);
    EXPECT_EQ(stream.size(), 5);
    EXPECT_EQ(stream.detach(), nullptr);

    // Writing again gives the stream a new block.
    stream.seek(0, 0);
    writeBytes(stream, 1, 'n');
    EXPECT_EQ(contentOf(stream), (std::vector<uint8_t>{'n', 0, 0, 0, 0}));

    EXPECT_TRUE(stream.setSize(0));
    EXPECT_EQ(stream.data(), nullptr);
    EXPECT_EQ(stream.capacity(), 0);
    EXPECT_EQ(stream.tell(), 0);
    EXPECT_FALSE(stream.setSize(-1));
}

TEST(FMemoryStream, ACallersBlockIsNeverGrownOrPassed)
{
    char block[8] = "abcdefg";
    FMemoryStream stream(block, 6);
    EXPECT_EQ(stream.size(), 6);
    char buffer[8] = {};
    EXPECT_EQ(stream.read(buffer, 8), 6);
    EXPECT_STREQ(buffer, "abcdef");

    stream.seek(4, 0);
    EXPECT_EQ(stream.write("XYZ", 3), 2) << "only what fits is written";
    EXPECT_EQ(stream.size(), 6);
    EXPECT_EQ(stream.write("Q", 1), 0);
    EXPECT_STREQ(block, "abcdXYg");
    EXPECT_FALSE(stream.setSize(7));
    EXPECT_EQ(stream.detach(), nullptr);

    stream.seek(2, 0);
    EXPECT_TRUE(stream.truncate());
    EXPECT_EQ(stream.size(), 2);
    EXPECT_EQ(stream.capacity(), 2);
    EXPECT_EQ(stream.write("!", 1), 0);
    EXPECT_EQ(stream.data(), reinterpret_cast<uint8_t*>(block));
}

TEST(FMemoryStream, ExhaustedMemoryEmptiesTheStream)
{
    FMemoryStream fresh;
    {
        HeapBlockDouble exhausted(0);
        EXPECT_EQ(fresh.write("abc", 3), 0);
    }
    EXPECT_EQ(fresh.size(), 0);
    EXPECT_EQ(fresh.tell(), 0);

    FMemoryStream full;
    writeBytes(full, 4096);
    HeapBlockDouble exhausted(0);
    EXPECT_EQ(full.write("a", 1), 0);
    EXPECT_EQ(full.data(), nullptr);
    EXPECT_EQ(full.capacity(), 0);
    EXPECT_EQ(full.size(), 0);
    EXPECT_EQ(full.tell(), 0);
    EXPECT_FALSE(full.setSize(10));
}

TEST(FMemoryStream, ACloneOwnsACopyOfTheBytes)
{
    char block[4] = {'a', 'b', 'c', 'd'};
    FMemoryStream original(block, 4);
    original.byteSwap = 1;
    original.setFileType(FFileType("Data", "DATA", "dat"));
    original.seek(1, 0);

    auto* clone = static_cast<FMemoryStream*>(original.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(contentOf(*clone), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_NE(clone->data(), original.data());
    EXPECT_EQ(clone->tell(), 1);
    EXPECT_EQ(clone->byteSwap, 1);
    EXPECT_STREQ(clone->fileType().dosExtension().chars(), "dat");
    EXPECT_EQ(clone->refCount(), 1);
    clone->seek(0, 2);
    EXPECT_EQ(clone->write("e", 1), 1) << "the copy owns its memory and grows";
    clone->release();
}

TEST(FMemoryStream, TypedValuesAndLinesThroughMemory)
{
    FMemoryStream stream;
    stream.byteSwap = 1;
    stream.writeInt32(0x01020304);
    stream.writeCString("name");
    stream.writeString("  first line \r\nsecond", false);
    EXPECT_EQ(contentOf(stream).size(), 4u + 9u + 21u);

    stream.rewind();
    int32_t value = 0;
    EXPECT_TRUE(stream.readInt32(value));
    EXPECT_EQ(value, 0x01020304);
    char* name = stream.readNewCString();
    EXPECT_STREQ(name, "name");
    std::free(name);
    CmBuffer line;
    EXPECT_TRUE(stream.readTextLine(line, 1));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line.data())), "first line");
    EXPECT_TRUE(stream.readTextLine(line, 1));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line.data())), "second");
    EXPECT_FALSE(stream.readTextLine(line, 1));
}

TEST(FBufferStream, UsesTheBuffersUsedSizeAsPositionAndItsCapacityAsEnd)
{
    CmBuffer buffer(reinterpret_cast<const uint8_t*>("abcdef"), 6);
    FBufferStream stream(&buffer);
    char out[8] = {};
    EXPECT_EQ(stream.read(out, 4), 4);
    EXPECT_EQ(stream.tell(), 4);
    EXPECT_EQ(stream.read(out, 4), 2);
    EXPECT_EQ(std::string(out, 4), "efcd");
    EXPECT_EQ(stream.read(out, 4), 0);

    struct Case
    {
        int64_t offset;
        int32_t mode;
        int64_t position;
        int32_t capacity;
    } seeks[] = {
        {2, 2, 4, 6},    {-1, 1, 3, 6},   {1, 0, 1, 6},    {10, 0, 10, 10}, {2, 1, 12, 12},
        {-1, 0, 12, 12}, {13, 2, 12, 12}, {-1, 2, 12, 12}, {0, 7, 12, 12},
    };
    for (const auto& c : seeks)
    {
        EXPECT_EQ(stream.seek(c.offset, c.mode), c.position) << c.offset << " mode " << c.mode;
        EXPECT_EQ(buffer.capacity(), c.capacity) << c.offset << " mode " << c.mode;
    }

    EXPECT_EQ(stream.rewind(), 0);
    EXPECT_EQ(buffer.usedSize(), 0);
    EXPECT_EQ(stream.write("xyz", 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 3), "xyz");
    EXPECT_EQ(buffer.usedSize(), 3);

    FBufferStream none;
    EXPECT_EQ(none.write("a", 1), 0);
    EXPECT_EQ(none.read(out, 1), 0);
    EXPECT_EQ(none.seek(4, 0), 0);
    EXPECT_EQ(none.tell(), 0);
}

TEST(MemoryStreams, AreRegisteredStreamClasses)
{
    for (const FClass* record : {&FMemoryStream::classRecord, &FBufferStream::classRecord})
    {
        EXPECT_EQ(record->parent(), &FStream::classRecord);
        EXPECT_EQ(record->version(), 0);
        CmObject* made = record->createInstance();
        ASSERT_NE(made, nullptr) << record->name();
        EXPECT_TRUE(made->isClass(record->name()));
        for (const char* kind : {"FStream", "FShared", "CmObject"})
            EXPECT_TRUE(made->isKindOf(kind)) << record->name() << " " << kind;
        made->release();
    }
    EXPECT_STREQ(FMemoryStream::classRecord.name(), "FMemoryStream");
    EXPECT_STREQ(FBufferStream::classRecord.name(), "FBufferStream");
}

} // namespace
