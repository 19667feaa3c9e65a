#include "tests/frame/storage/stream_double.h"

#include "frame/collect/buffer.h"
#include "tests/platform/memory/heap_block_double.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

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
        {0, 3, {0x03, 0x00, 0x00, 0x00}},          {1, 3, {0x00, 0x00, 0x00, 0x03}},
        {0, -2, {0xFE, 0xFF, 0xFF, 0xFF}},         {-1, -2, {0xFF, 0xFF, 0xFF, 0xFE}},
        {1, 0x52494646, {'R', 'I', 'F', 'F'}},     {0, 0x01020304, {0x04, 0x03, 0x02, 0x01}},
        {1, 0x01020304, {0x01, 0x02, 0x03, 0x04}},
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

std::vector<uint8_t> bytes(const char* text, size_t length)
{
    return std::vector<uint8_t>(text, text + length);
}

TEST(FStream, TypedValuesFollowTheSwapFlag)
{
    // Each case writes one value and reads it back; the bytes are given for the clear flag and reversed otherwise.
    struct Case
    {
        const char* name;
        std::function<bool(FStream&)> write;
        std::function<bool(FStream&)> readBack;
        std::vector<uint8_t> littleEndian;
    } cases[] = {
        {"byte",
         [](FStream& s) { return s.writeByte(0xAB); },
         [](FStream& s)
         {
             uint8_t v = 0;
             return s.readByte(v) && v == 0xAB;
         },
         {0xAB}},
        {"bool",
         [](FStream& s) { return s.writeBool(true); },
         [](FStream& s)
         {
             bool v = false;
             return s.readBool(v) && v;
         },
         {0x01, 0x00}},
        {"int16",
         [](FStream& s) { return s.writeInt16(-2); },
         [](FStream& s)
         {
             int16_t v = 0;
             return s.readInt16(v) && v == -2;
         },
         {0xFE, 0xFF}},
        {"uint16",
         [](FStream& s) { return s.writeInt16(int16_t(0xFEDC)); },
         [](FStream& s)
         {
             uint16_t v = 0;
             return s.readUInt16(v) && v == 0xFEDC;
         },
         {0xDC, 0xFE}},
        {"uint32",
         [](FStream& s) { return s.writeUInt32(0xF1020304u); },
         [](FStream& s)
         {
             uint32_t v = 0;
             return s.readUInt32(v) && v == 0xF1020304u;
         },
         {0x04, 0x03, 0x02, 0xF1}},
        {"int64",
         [](FStream& s) { return s.writeInt64(0x0102030405060708); },
         [](FStream& s)
         {
             int64_t v = 0;
             return s.readInt64(v) && v == 0x0102030405060708;
         },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"double",
         [](FStream& s) { return s.writeDouble(-2.5); },
         [](FStream& s)
         {
             double v = 0;
             return s.readDouble(v) && v == -2.5;
         },
         {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
    };
    for (const auto& c : cases)
        for (int16_t swap : {0, 1})
        {
            StreamDouble stream;
            stream.byteSwap = swap;
            EXPECT_TRUE(c.write(stream)) << c.name;
            std::vector<uint8_t> expected = c.littleEndian;
            if (swap)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(stream.bytes, expected) << c.name << " swap " << swap;
            stream.rewind();
            EXPECT_TRUE(c.readBack(stream)) << c.name << " swap " << swap;
        }

    const double value = 1.0;
    StreamDouble swapped;
    swapped.byteSwap = 1;
    swapped.writeDouble(value);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(swapped.bytes, (std::vector<uint8_t>{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));

    StreamDouble twoBytes({0x00, 0x02});
    bool flag = false;
    EXPECT_TRUE(twoBytes.readBool(flag));
    EXPECT_TRUE(flag);
}

TEST(FStream, FailedReadsLeaveTheSpecifiedValues)
{
    StreamDouble stream({1});
    int16_t i16 = 5;
    uint16_t u16 = 5;
    int32_t i32 = 5;
    uint32_t u32 = 5;
    int64_t i64 = 5;
    double d = 5;
    bool b = true;
    EXPECT_FALSE(stream.readInt16(i16));
    EXPECT_FALSE(stream.readUInt16(u16));
    EXPECT_FALSE(stream.readInt32(i32));
    EXPECT_FALSE(stream.readUInt32(u32));
    EXPECT_FALSE(stream.readInt64(i64));
    EXPECT_FALSE(stream.readDouble(d));
    EXPECT_FALSE(stream.readBool(b));
    EXPECT_EQ(i16, 5);
    EXPECT_EQ(u16, 0);
    EXPECT_EQ(i32, 0);
    EXPECT_EQ(u32, 5u);
    EXPECT_EQ(i64, 0);
    EXPECT_EQ(d, 5);
    EXPECT_TRUE(b);

    // Arrays stop at the first element that does not arrive.
    StreamDouble six({1, 0, 0, 0, 2, 0});
    int32_t values[2] = {9, 9};
    EXPECT_FALSE(six.readInt32Array(values, 2));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 0);

    StreamDouble three({1, 2, 3});
    uint8_t raw[4];
    EXPECT_FALSE(three.readBytes(raw, 4));

    StreamDouble full;
    full.writeLimit = 6;
    const int32_t written[2] = {1, 2};
    EXPECT_FALSE(full.writeInt32Array(written, 2));
    EXPECT_EQ(full.bytes.size(), 6u);
}

TEST(FStream, ItemTransfersAreOneCallOfTheWholeSize)
{
    StreamDouble stream;
    const int16_t items[3] = {1, 2, 3};
    EXPECT_EQ(stream.writeItems(items, 2, 3), 6);
    stream.rewind();
    int16_t back[3] = {};
    EXPECT_EQ(stream.readItems(back, 2, 3), 6);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(stream.readItems(back, 0x10000, 0x10000), 0) << "a product past 32 bits transfers nothing";
}

TEST(FStream, StreamStrings)
{
    struct Case
    {
        const char* text;
        int16_t swap;
        std::vector<uint8_t> expected;
    } cases[] = {
        {nullptr, 0, {0, 0, 0, 0}},
        {"", 1, {0, 0, 0, 1, 0}},
        {"", 0, {1, 0, 0, 0, 0}},
        {"abc", 0, {4, 0, 0, 0, 'a', 'b', 'c', 0}},
    };
    for (const auto& c : cases)
    {
        StreamDouble stream;
        stream.byteSwap = c.swap;
        EXPECT_TRUE(stream.writeCString(c.text));
        EXPECT_EQ(stream.bytes, c.expected) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(FStream::cStringSize("abc"), 8);

    StreamDouble full;
    full.writeLimit = 2;
    EXPECT_FALSE(full.writeCString("abc"));

    StreamDouble text;
    EXPECT_EQ(text.writeString("ab", false), 2);
    EXPECT_EQ(text.writeString("cd", true), 3);
    EXPECT_EQ(text.bytes, bytes("abcd\0", 5));
}

TEST(FStream, NewStringsAreReadBack)
{
    StreamDouble stream({4, 0, 0, 0, 'a', 'b', 'c', 'd', 'z'});
    std::unique_ptr<char, decltype(&std::free)> text(stream.readNewCString(), &std::free);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "abc") << "the last byte is always the terminating zero";
    EXPECT_EQ(stream.position, 8u);

    for (const std::vector<uint8_t>& length : {std::vector<uint8_t>{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}})
    {
        StreamDouble empty(length);
        empty.bytes.push_back('x');
        EXPECT_EQ(empty.readNewCString(), nullptr);
        EXPECT_EQ(empty.position, 4u) << "only the length is consumed";
    }
    StreamDouble cut({1, 0});
    EXPECT_EQ(cut.readNewCString(), nullptr);
}

TEST(FStream, NewStringLengthsBeyondTheStreamAllocateNothing)
{
    const auto lengthBytes = [](uint32_t n) {
        return std::vector<uint8_t>{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    };

    // A stream that can seek to its end bounds the length by what is left in it.
    HeapBlockDouble heap;
    StreamDouble seekable(lengthBytes(6));
    seekable.bytes.insert(seekable.bytes.end(), {'a', 'b', 'c', 'd', 'e'});
    EXPECT_EQ(seekable.readNewCString(), nullptr);
    EXPECT_EQ(heap.requests(), 0);
    EXPECT_EQ(seekable.position, 4u);

    // Streams that cannot seek from their end get a fixed cap of 64 MiB.
    for (auto endSeek : {StreamDouble::EndSeek::refused, StreamDouble::EndSeek::ignored})
    {
        const int before = heap.requests();
        StreamDouble huge(lengthBytes((64u << 20) + 1));
        huge.endSeek = endSeek;
        EXPECT_EQ(huge.readNewCString(), nullptr);
        EXPECT_EQ(heap.requests(), before);

        StreamDouble small(lengthBytes(3));
        small.endSeek = endSeek;
        small.bytes.insert(small.bytes.end(), {'h', 'i', 0});
        std::unique_ptr<char, decltype(&std::free)> text(small.readNewCString(), &std::free);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text.get(), "hi");
        EXPECT_EQ(small.position, 7u);
    }

    heap.setLimit(0);
    StreamDouble noMemory(lengthBytes(2));
    noMemory.bytes.insert(noMemory.bytes.end(), {'a', 0});
    EXPECT_EQ(noMemory.readNewCString(), nullptr);
}

TEST(FStream, ReadLine)
{
    struct Case
    {
        std::string data;
        int32_t size;
        const char* line;
        size_t positionAfter;
    } cases[] = {
        {"ab", 10, "ab", 2},     {"", 10, "", 0},        {"abc\r\ndef", 10, "abc", 5},
        {"ab\ncd", 10, "ab", 3}, {"a\r", 10, "a\r", 2},  {std::string("x\0y", 3), 10, "x", 2},
        {"abcdef", 4, "abc", 4}, {"abc\n", 4, "abc", 4}, {"\n", 1, "", 1},
    };
    for (const auto& c : cases)
    {
        StreamDouble stream(std::vector<uint8_t>(c.data.begin(), c.data.end()));
        char buffer[16];
        std::memset(buffer, 'Q', sizeof buffer);
        EXPECT_EQ(stream.readLine(buffer, c.size), int32_t(std::strlen(c.line))) << c.data;
        EXPECT_STREQ(buffer, c.line) << c.data;
        EXPECT_EQ(stream.position, c.positionAfter) << c.data;
    }
}

TEST(FStream, ReadTextLine)
{
    struct Case
    {
        std::string data;
        int32_t mode;
        std::string line;
        size_t positionAfter;
    } cases[] = {
        {"  a b \r\n\r\nc", 1, "a b", 10},
        {"  a b \r\n\r\nc", 0, "  a b ", 10},
        {" \t \nnext", 1, "", 4},
        {"tail  ", 1, "tail", 6},
        {"\n\n", 0, "", 2},
        {"one\ntwo", 0, "one", 4},
    };
    for (const auto& c : cases)
    {
        StreamDouble stream(std::vector<uint8_t>(c.data.begin(), c.data.end()));
        CmBuffer line;
        EXPECT_TRUE(stream.readTextLine(line, c.mode)) << c.data;
        ASSERT_NE(line.data(), nullptr) << c.data;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.data()), size_t(line.usedSize())), c.line) << c.data;
        EXPECT_EQ(line.data()[line.usedSize()], 0) << "a zero follows the line";
        EXPECT_EQ(stream.position, c.positionAfter) << c.data;
    }

    StreamDouble atEnd({'x'});
    atEnd.position = 1;
    CmBuffer line;
    line.appendString("old");
    EXPECT_FALSE(atEnd.readTextLine(line, 1));
    EXPECT_EQ(line.usedSize(), 3);
}

TEST(FStream, CopyingReportsShortTransfers)
{
    std::vector<uint8_t> data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);

    StreamDouble source(data);
    StreamDouble destination;
    EXPECT_TRUE(destination.copyFrom(source, 10000));
    EXPECT_EQ(destination.bytes, data);

    source.rewind();
    StreamDouble other;
    EXPECT_TRUE(source.copyTo(other, 9999));
    EXPECT_EQ(other.bytes.size(), 9999u);

    // The source holds fewer bytes than asked: what it had is copied and the answer is false.
    source.position = 9990;
    StreamDouble tail;
    EXPECT_FALSE(tail.copyFrom(source, 20));
    EXPECT_EQ(tail.bytes, std::vector<uint8_t>(data.end() - 10, data.end()));

    source.rewind();
    StreamDouble full;
    full.writeLimit = 5;
    EXPECT_FALSE(source.copyTo(full, 8));
    EXPECT_TRUE(source.copyTo(full, 0));
}

TEST(FStreamChunk, SizePrefixedRecords)
{
    for (int16_t swap : {0, 1})
    {
        StreamDouble stream(std::vector<uint8_t>(100, 0xEE));
        stream.byteSwap = swap;
        stream.position = 100;
        FStreamChunk chunk(stream);
        EXPECT_TRUE(chunk.begin());
        stream.write(std::vector<uint8_t>(26, 'x').data(), 26);
        EXPECT_EQ(chunk.end(), 26);
        EXPECT_EQ(stream.position, 130u);
        const std::vector<uint8_t> size = swap ? std::vector<uint8_t>{0, 0, 0, 26} : std::vector<uint8_t>{26, 0, 0, 0};
        EXPECT_EQ(std::vector<uint8_t>(stream.bytes.begin() + 100, stream.bytes.begin() + 104), size);

        stream.position = 100;
        FStreamChunk reader(stream);
        EXPECT_EQ(reader.open(), 26);
        EXPECT_EQ(stream.position, 104u);
        reader.skip();
        EXPECT_EQ(stream.position, 130u);
    }

    StreamDouble untouched({1, 2});
    FStreamChunk notBegun(untouched);
    EXPECT_EQ(notBegun.end(), 0);
    notBegun.skip();
    EXPECT_EQ(untouched.bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(untouched.position, 0u);

    // A negative size never sends a reader backwards.
    StreamDouble negative({0xFB, 0xFF, 0xFF, 0xFF, 'a'});
    FStreamChunk bad(negative);
    EXPECT_EQ(bad.open(), -5);
    bad.skip();
    EXPECT_EQ(negative.position, 4u);

    StreamDouble cut({1});
    FStreamChunk shortChunk(cut);
    EXPECT_EQ(shortChunk.open(), 0);
}

} // namespace
