#include "frame/collect/buffer.h"

#include "frame/base/string.h"
#include "tests/platform/memory/heap_block_double.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

std::vector<uint8_t> bytesOf(const CmBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.capacity());
}

TEST(CmBuffer, ConstructionSetsCapacityAndLeavesNothingUsed)
{
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CmBuffer fromBytes(ten, 10);
    EXPECT_EQ(fromBytes.capacity(), 10);
    EXPECT_EQ(fromBytes.usedSize(), 0);
    EXPECT_TRUE(fromBytes.appendByte(99));
    EXPECT_EQ(fromBytes.data()[0], 99) << "the first append overwrites byte 0";
    EXPECT_EQ(fromBytes.capacity(), 10);

    CmBuffer filled(3, 0xAA);
    EXPECT_EQ(bytesOf(filled), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA}));

    CmBuffer empty;
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.capacity(), 0);
    EXPECT_EQ(empty.growStep(), 4096);

    fromBytes.appendByte(98);
    const CmBuffer copy(fromBytes);
    EXPECT_EQ(bytesOf(copy), bytesOf(fromBytes));
    EXPECT_EQ(copy.usedSize(), 2);
}

TEST(CmBuffer, AppendsGrowLinearly)
{
    CmBuffer bytes;
    EXPECT_TRUE(bytes.appendByte('a'));
    EXPECT_EQ(bytes.capacity(), 4096);
    for (int i = 1; i < 4096; ++i)
        bytes.appendByte('b');
    EXPECT_EQ(bytes.capacity(), 4096);
    bytes.appendByte('c');
    EXPECT_EQ(bytes.capacity(), 8192);
    EXPECT_EQ(bytes.usedSize(), 4097);

    CmBuffer block;
    const std::vector<uint8_t> data(5000, 7);
    EXPECT_TRUE(block.append(data.data(), 5000));
    EXPECT_EQ(block.capacity(), 9096);
    EXPECT_EQ(block.usedSize(), 5000);

    EXPECT_FALSE(block.append(nullptr, 3));
    EXPECT_FALSE(block.appendString(nullptr));
    EXPECT_TRUE(block.appendString("xyz"));
    EXPECT_EQ(block.usedSize(), 5003);
    EXPECT_EQ(std::memcmp(block.data() + 5000, "xyz", 3), 0);
}

TEST(CmBuffer, SizesStayWithinTheCapacity)
{
    CmBuffer buffer(10);
    EXPECT_TRUE(buffer.setSize(10));
    EXPECT_FALSE(buffer.setSize(11));
    EXPECT_FALSE(buffer.setSize(-1));
    EXPECT_EQ(buffer.usedSize(), 10);

    EXPECT_TRUE(buffer.setCapacity(3));
    EXPECT_EQ(buffer.usedSize(), 3);
    EXPECT_TRUE(buffer.reserve(2));
    EXPECT_EQ(buffer.capacity(), 3) << "reserve never shrinks";
    EXPECT_TRUE(buffer.reserve(20));
    EXPECT_EQ(buffer.capacity(), 20);
    buffer.clear();
    EXPECT_EQ(buffer.usedSize(), 0);
    EXPECT_EQ(buffer.capacity(), 20);

    EXPECT_EQ(buffer.byteAt(20), 0);
    buffer.byteAt(20) = 5;
    EXPECT_EQ(buffer.byteAt(-1), 0) << "the spare byte outside the block is zero again";
    buffer.byteAt(19) = 5;
    EXPECT_EQ(buffer.data()[19], 5);
}

TEST(CmBuffer, EqualityComparesTheWholeBlockButNotTheUsedSize)
{
    CmBuffer a(reinterpret_cast<const uint8_t*>("abcd"), 4);
    CmBuffer b(a);
    b.setSize(2);
    EXPECT_TRUE(a.isEqual(&b));
    b.byteAt(3) = 'x';
    EXPECT_FALSE(a.isEqual(&b));
    CmBuffer shorter(reinterpret_cast<const uint8_t*>("abc"), 3);
    EXPECT_FALSE(a.isEqual(&shorter));
    CmString text("abcd");
    EXPECT_FALSE(a.isEqual(&text));
}

TEST(CmBuffer, BlockEditing)
{
    CmBuffer front(reinterpret_cast<const uint8_t*>("\1\2\3\4"), 4);
    front.setSize(4);
    EXPECT_TRUE(front.insertAtFront(4, true));
    EXPECT_EQ(bytesOf(front), (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(front.usedSize(), 8);
    CmBuffer kept(reinterpret_cast<const uint8_t*>("\1\2\3"), 3);
    EXPECT_TRUE(kept.insertAtFront(2, false));
    EXPECT_EQ(bytesOf(kept), (std::vector<uint8_t>{1, 2, 1, 2, 3})) << "the front bytes stay as they were";

    CmBuffer grown(2, 1);
    EXPECT_TRUE(grown.resizeFilled(4, 9, false));
    EXPECT_EQ(bytesOf(grown), (std::vector<uint8_t>{1, 1, 9, 9}));
    EXPECT_TRUE(grown.resizeFilled(3, 5, true));
    EXPECT_EQ(bytesOf(grown), (std::vector<uint8_t>{5, 5, 5}));

    CmBuffer taker(8);
    grown.setSize(2);
    taker.take(grown);
    EXPECT_EQ(bytesOf(taker), (std::vector<uint8_t>{5, 5, 5}));
    EXPECT_EQ(taker.usedSize(), 2);
    EXPECT_EQ(grown.data(), nullptr);
    EXPECT_EQ(grown.capacity(), 0);
    EXPECT_EQ(grown.usedSize(), 0);

    CmBuffer assigned;
    assigned = taker;
    EXPECT_TRUE(assigned.equals(taker));
    EXPECT_EQ(assigned.usedSize(), 2);
    assigned.assign(assigned);
    EXPECT_EQ(assigned.capacity(), 3);
}

TEST(CmBuffer, GrowthThatCannotBeHadDropsTheAppendAndKeepsTheBytes)
{
    CmBuffer buffer;
    buffer.appendString("kept");
    buffer.setCapacity(4);
    {
        HeapBlockDouble exhausted(0);
        EXPECT_FALSE(buffer.appendByte('!'));
        EXPECT_FALSE(buffer.append("more", 4));
        EXPECT_FALSE(buffer.insertAtFront(1, true));
    }
    EXPECT_EQ(buffer.capacity(), 4);
    EXPECT_EQ(buffer.usedSize(), 4);
    EXPECT_EQ(std::memcmp(buffer.data(), "kept", 4), 0);

    // Setting a capacity that cannot be had leaves the buffer empty, as a failed reallocation does.
    HeapBlockDouble exhausted(0);
    EXPECT_FALSE(buffer.setCapacity(100));
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.capacity(), 0);
    EXPECT_EQ(buffer.usedSize(), 0);
    EXPECT_EQ(CmBuffer(50).capacity(), 0);
}

TEST(CmBuffer, IsARegisteredClass)
{
    EXPECT_STREQ(CmBuffer::classRecord.name(), "CmBuffer");
    EXPECT_EQ(CmBuffer::classRecord.parent(), &CmObject::classRecord);
    CmObject* made = CmBuffer::classRecord.createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isClass("CmBuffer"));
    delete made;
}

} // namespace
