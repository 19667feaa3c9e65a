#include "frame/collect/hash_table.h"

#include "frame/base/string.h"
#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int32_t> keysBackward(const CmContainer& container)
{
    std::vector<int32_t> keys;
    CmAutoPtr<CmIterator> iterator(container.newIterator());
    iterator->last();
    while (!iterator->done())
        keys.push_back(static_cast<Counted*>(iterator->previous())->key);
    return keys;
}

TEST(CmHashTable, HoldsTheSameElementTwice)
{
    Tally tally;
    Counted element(tally, 3);
    CmHashTable table;
    EXPECT_TRUE(table.add(&element));
    EXPECT_TRUE(table.add(&element));
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.occurrencesOf(&element), 2);
    EXPECT_TRUE(table.removePtr(&element));
    EXPECT_EQ(table.count(), 1);
    EXPECT_TRUE(table.containsPtr(&element));
}

TEST(CmHashTable, IteratesBucketsInOrderEachInInsertionOrder)
{
    Tally tally;
    CmHashTable table(10);
    table.setOwnership(CmContainer::kOwned);
    // Keys 0..24 land in buckets key % 10; inserted from the top so that bucket order differs from insertion order.
    for (int32_t key = 24; key >= 0; --key)
        table.add(new Counted(tally, key));
    EXPECT_EQ(table.count(), 25);
    EXPECT_EQ(table.size(), 10);

    std::vector<int32_t> expected;
    for (int32_t bucket = 0; bucket < 10; ++bucket)
        for (int32_t key = 24; key >= 0; --key)
            if (key % 10 == bucket)
                expected.push_back(key);
    EXPECT_EQ(keysOf(table), expected);
    EXPECT_EQ(keysBackward(table), std::vector<int32_t>(expected.rbegin(), expected.rend()));
    for (int32_t i = 0; i < 25; ++i)
        ASSERT_EQ(static_cast<Counted*>(table.at(i))->key, expected[size_t(i)]);
    EXPECT_EQ(table.at(25), nullptr);
    EXPECT_EQ(table.at(-1), nullptr);
}

TEST(CmHashTable, EmptyingABucketLetsIterationGoOn)
{
    Tally tally;
    Counted first(tally, 1), second(tally, 11), later(tally, 5), earlier(tally, 0);
    CmHashTable table(10);
    for (Counted* element : {&first, &second, &later, &earlier})
        table.add(element);
    EXPECT_TRUE(table.removePtr(&second));
    EXPECT_TRUE(table.removePtr(&first));
    EXPECT_EQ(keysOf(table), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(keysBackward(table), (std::vector<int32_t>{5, 0}));
    // The emptied bucket takes elements again.
    EXPECT_TRUE(table.add(&second));
    EXPECT_EQ(keysOf(table), (std::vector<int32_t>{0, 11, 5}));
}

TEST(CmHashTable, FindsTheFirstEqualElementOfTheProbesBucket)
{
    CmString a1("a"), a2("a"), b("b"), probe("a");
    CmHashTable table(4);
    table.add(&a1);
    table.add(&b);
    table.add(&a2);
    EXPECT_EQ(table.find(&probe), &a1);
    EXPECT_TRUE(table.contains(&probe));
    EXPECT_FALSE(table.containsPtr(&probe));
    EXPECT_EQ(table.occurrencesOf(&probe), 2);
    EXPECT_TRUE(table.removePtr(&probe)); // the first equal one
    EXPECT_EQ(table.find(&probe), &a2);
}

TEST(CmHashTable, RehashKeepsEveryElement)
{
    Tally tally;
    CmHashTable table(10);
    table.setOwnership(CmContainer::kOwned);
    for (int32_t key = 0; key < 12; ++key)
        table.add(new Counted(tally, key));
    ASSERT_TRUE(table.rehash(0));
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.count(), 12);
    // One bucket, filled in the former iteration order.
    EXPECT_EQ(keysOf(table), (std::vector<int32_t>{0, 10, 1, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(table.rehash(5));
    EXPECT_EQ(keysOf(table), (std::vector<int32_t>{0, 10, 5, 1, 11, 6, 2, 7, 3, 8, 4, 9}));
    EXPECT_EQ(tally.releases, 0);
}

TEST(CmHashTable, AnElementWhoseHashChangedIsIteratedButNotFoundUntilARehash)
{
    Tally tally;
    Counted moving(tally, 2), other(tally, 3);
    CmHashTable table(10);
    table.add(&moving);
    table.add(&other);
    moving.key = 7;
    EXPECT_FALSE(table.contains(&moving));
    EXPECT_FALSE(table.containsPtr(&moving));
    EXPECT_FALSE(table.removePtr(&moving));
    EXPECT_EQ(keysOf(table), (std::vector<int32_t>{7, 3}));
    ASSERT_TRUE(table.rehash(10));
    EXPECT_EQ(table.find(&moving), &moving);
    EXPECT_EQ(keysOf(table), (std::vector<int32_t>{3, 7}));
}

TEST(CmHashTable, RemovesByPositionAndIterator)
{
    Tally tally;
    CmHashTable table(3);
    table.setOwnership(CmContainer::kOwned);
    for (int32_t key = 0; key < 6; ++key)
        table.add(new Counted(tally, key));
    EXPECT_TRUE(table.removeAt(5)); // the last in iteration order: key 5
    CmAutoPtr<CmIterator> iterator(table.newIterator());
    iterator->next();
    EXPECT_TRUE(table.remove(*iterator)); // key 3
    EXPECT_EQ(keysOf(table), (std::vector<int32_t>{0, 1, 4, 2}));
    EXPECT_EQ(tally.destroyed, 2);
    EXPECT_FALSE(table.removeAt(4));
    table.removeAll();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(tally.destroyed, 6);
}

// A hash that answers outside the size it is given.
class WildHash : public CmObject
{
public:
    explicit WildHash(int32_t answer) : answer_(answer) {}
    int32_t hash(int32_t) const override { return answer_; }

private:
    int32_t answer_;
};

TEST(CmHashTable, AHashOutsideTheBucketsStaysInsideThem)
{
    WildHash negative(-7), large(1000), smallest(INT32_MIN);
    CmHashTable table(3);
    for (WildHash* element : {&negative, &large, &smallest})
        EXPECT_TRUE(table.add(element));
    for (WildHash* element : {&negative, &large, &smallest})
        EXPECT_EQ(table.find(element), element);
    EXPECT_EQ(table.count(), 3);
    EXPECT_TRUE(table.removePtr(&large));
    EXPECT_TRUE(table.rehash(2));
    EXPECT_TRUE(table.containsPtr(&smallest));
}

TEST(CmHashTable, CopyKeepsTheBucketCount)
{
    Tally tally;
    CmHashTable source(7);
    source.setOwnership(CmContainer::kOwned);
    source.add(new Counted(tally, 3));
    CmHashTable copy(source);
    EXPECT_EQ(copy.size(), 7);
    EXPECT_EQ(copy.ownership(), CmContainer::kOwned);
    EXPECT_NE(copy.at(0), source.at(0));
    EXPECT_EQ(tally.clones, 1);
    CmHashTable tiny(0);
    EXPECT_EQ(tiny.size(), 1);
}

} // namespace
