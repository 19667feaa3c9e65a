#include "frame/collect/bit_set.h"

#include "frame/collect/attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::vector<int32_t> setBits(const CmBitSet& bits, int32_t upTo)
{
    std::vector<int32_t> result;
    for (int32_t i = -1; i < upTo; ++i)
        if (bits.test(i))
            result.push_back(i);
    return result;
}

std::vector<int32_t> range(int32_t from, int32_t to)
{
    std::vector<int32_t> result;
    for (int32_t i = from; i < to; ++i)
        result.push_back(i);
    return result;
}

} // namespace

TEST(BitSetTest, GrowingShrinkingAndSpareBits)
{
    const struct
    {
        const char* what;
        std::function<void(CmBitSet&)> change;
        int32_t bitCount;
        int32_t wordCount;
        std::vector<int32_t> set;
    } cases[] = {
        {"set(40) grows to 41 bits", [](CmBitSet& s) { s.set(40); }, 41, 2, {40}},
        {"clear(100) grows too", [](CmBitSet& s) { s.clear(100); }, 101, 4, {}},
        {"-1 changes nothing",
         [](CmBitSet& s)
         {
             s.set(-1);
             s.clear(-1);
         },
         10,
         1,
         {}},
        {"spare bits of the one word come back", [](CmBitSet& s) { s.setAll(), s.setBitCount(20); }, 20, 1,
         range(0, 20)},
        {"a new pair of words keeps the first word whole", [](CmBitSet& s) { s.setAll(), s.setBitCount(40); }, 40, 2,
         range(0, 32)},
        {"bit 7 is back after shrinking and growing",
         [](CmBitSet& s)
         {
             s.set(7);
             s.setBitCount(5);
             s.setBitCount(10);
         },
         10,
         1,
         {7}},
        {"shrinking to fewer words drops the rest",
         [](CmBitSet& s)
         {
             s.set(40);
             s.set(3);
             s.setBitCount(32);
             s.setBitCount(41);
         },
         41,
         2,
         {3}},
        {"clearAll keeps the count",
         [](CmBitSet& s)
         {
             s.setAll();
             s.clearAll();
         },
         10,
         1,
         {}},
        {"0 bits free the words", [](CmBitSet& s) { s.setBitCount(0); }, 0, 0, {}},
        {"a negative count gives 0 bits", [](CmBitSet& s) { s.setBitCount(-5); }, 0, 0, {}},
        {"the last index cannot grow the set", [](CmBitSet& s) { s.set(INT32_MAX); }, 10, 1, {}},
    };
    for (const auto& test : cases)
    {
        CmBitSet bits(10);
        test.change(bits);
        EXPECT_EQ(bits.bitCount(), test.bitCount) << test.what;
        EXPECT_EQ(bits.wordCount(), test.wordCount) << test.what;
        EXPECT_EQ(setBits(bits, 200), test.set) << test.what;
        EXPECT_EQ(bits.countSet(-1), int32_t(test.set.size())) << test.what;
    }
}

TEST(BitSetTest, QueriesIgnoreSpareBits)
{
    CmBitSet bits(10);
    EXPECT_TRUE(bits.isEmpty());
    EXPECT_EQ(bits.firstSet(), -2);
    EXPECT_EQ(bits.lastSet(), -2);
    EXPECT_TRUE(CmBitSet().isEmpty());
    EXPECT_EQ(CmBitSet().firstSet(), -2);

    // All 32 bits of the word set, only 10 belong to the set.
    bits.setAll();
    for (int32_t i = 0; i < 10; ++i)
        bits.clear(i);
    EXPECT_TRUE(bits.isEmpty());
    EXPECT_EQ(bits.countSet(), 0);
    EXPECT_EQ(bits.lastSet(), -2);

    bits.set(0);
    EXPECT_EQ(bits.firstSet(), 0);
    EXPECT_EQ(bits.lastSet(), 0);
    EXPECT_EQ(bits.countSet(0), 0);

    CmBitSet wide(70);
    for (const int32_t bit : {5, 31, 32, 69})
        wide.set(bit);
    EXPECT_EQ(wide.firstSet(), 5);
    EXPECT_EQ(wide.lastSet(), 69);
    EXPECT_EQ(wide.countSet(32), 2);
    EXPECT_EQ(wide.countSet(33), 3);
    EXPECT_EQ(wide.countSet(1000), 4);
    CmBitSet full(64);
    full.setAll();
    EXPECT_FALSE(full.isEmpty());
    EXPECT_EQ(full.lastSet(), 63);
}

TEST(BitSetTest, EqualityCopyAndClone)
{
    CmBitSet a(33);
    CmBitSet b(33);
    a.set(32);
    b.set(32);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_FALSE(CmBitSet(32).equals(CmBitSet(33)));
    EXPECT_TRUE(CmBitSet(32).notEquals(CmBitSet(33)));

    CmBitSet c(100);
    c.set(99);
    c.assign(a);
    EXPECT_TRUE(c.equals(a));
    EXPECT_EQ(c.wordCount(), 2);
    c.assign(c);
    EXPECT_TRUE(c.equals(a));

    CmObject* clone = a.clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(static_cast<CmBitSet*>(clone)->equals(a));
    EXPECT_STREQ(clone->className(), "CmBitSet");
    delete clone;
}

TEST(BitSetTest, AttributeForm)
{
    CmBitSet bits(33);
    bits.set(0);
    bits.set(32);
    FAttributes saved;
    ASSERT_TRUE(bits.saveAttributes(saved));
    EXPECT_EQ(saved.getInt("Bitsize"), 33);
    uint8_t bytes[8] = {};
    ASSERT_EQ(saved.getDataSize("Bits"), 8u);
    ASSERT_TRUE(saved.getData("Bits", bytes, 8));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));

    FAttributes none;
    ASSERT_TRUE(CmBitSet().saveAttributes(none));
    EXPECT_FALSE(none.contains("Bitsize"));
    EXPECT_FALSE(none.contains("Bits"));

    const uint8_t word[4] = {0x81, 0, 0, 0};
    const uint8_t twoWords[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    const struct
    {
        const char* what;
        std::function<void(FAttributes&)> fill;
        int32_t bitCount;
        std::vector<int32_t> set;
    } cases[] = {
        {"what was saved", [&](FAttributes& a) { bits.saveAttributes(a); }, 33, {0, 32}},
        {"no Bitsize", [](FAttributes&) {}, 0, {}},
        {"negative Bitsize", [](FAttributes& a) { a.setInt("Bitsize", -3); }, 0, {}},
        {"Bits shorter than the words",
         [&](FAttributes& a) { a.setInt("Bitsize", 64), a.setData("Bits", word, 4, true); },
         64,
         {0, 7}},
        {"Bits longer than the words",
         [&](FAttributes& a) { a.setInt("Bitsize", 8), a.setData("Bits", twoWords, 8, true); },
         8,
         {}},
        {"no Bits keeps what resizing left", [](FAttributes& a) { a.setInt("Bitsize", 20); }, 20, {3}},
    };
    for (const auto& test : cases)
    {
        FAttributes attributes;
        test.fill(attributes);
        CmBitSet loaded(10);
        loaded.setAll();
        loaded.clearAll();
        loaded.set(3);
        loaded.set(40);
        loaded.setBitCount(10);
        ASSERT_TRUE(loaded.loadAttributes(attributes)) << test.what;
        EXPECT_EQ(loaded.bitCount(), test.bitCount) << test.what;
        EXPECT_EQ(setBits(loaded, 100), test.set) << test.what;
    }
}
