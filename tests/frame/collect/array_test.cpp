#include "frame/collect/array.h"

#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace
{

TEST(CmArray, GrowsByItsStepAndAFixedArrayRefusesWhenFull)
{
    CmObject elements[12];
    CmArray growing;
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(growing.add(&elements[i]));
    EXPECT_EQ(growing.count(), 11);
    EXPECT_EQ(growing.size(), 20);

    CmArray none(0, 0);
    EXPECT_FALSE(none.add(&elements[0]));
    EXPECT_FALSE(none.insertAt(0, &elements[0]));
    EXPECT_FALSE(none.insertSorted(&elements[0]));
    EXPECT_EQ(none.count(), 0);

    CmOrderedArray orderedNone(0, 0);
    EXPECT_FALSE(orderedNone.add(&elements[0]));

    CmArray fixed(2, 0);
    EXPECT_TRUE(fixed.add(&elements[0]));
    EXPECT_TRUE(fixed.add(&elements[1]));
    EXPECT_FALSE(fixed.add(&elements[2]));
    EXPECT_EQ(fixed.count(), 2);
    EXPECT_EQ(fixed.at(1), &elements[1]);

    // A fixed array made from another container holds exactly its elements.
    CmArray copy(static_cast<const CmContainer&>(growing));
    EXPECT_EQ(copy.growStep(), 0);
    EXPECT_EQ(copy.size(), 11);
    EXPECT_EQ(copy.count(), 11);
    EXPECT_FALSE(copy.add(&elements[11]));
}

TEST(CmArray, InsertAtAcceptsPositionsUpToTheCount)
{
    CmObject a, b, c, d;
    CmArray array;
    EXPECT_TRUE(array.insertAt(0, &a));
    EXPECT_TRUE(array.insertAt(1, &c)); // index = count appends
    EXPECT_TRUE(array.insertAt(1, &b));
    EXPECT_FALSE(array.insertAt(4, &d)); // count + 1
    EXPECT_FALSE(array.insertAt(-1, &d));
    ASSERT_EQ(array.count(), 3);
    EXPECT_EQ(array.at(0), &a);
    EXPECT_EQ(array.at(1), &b);
    EXPECT_EQ(array.at(2), &c);
}

TEST(CmArray, SetCapacityBelowTheCountReleasesTheElementsCutOff)
{
    for (int16_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        Tally tally;
        std::vector<Counted*> elements;
        CmArray array(4, 0);
        array.setOwnership(mode);
        for (int32_t key = 0; key < 4; ++key)
        {
            elements.push_back(new Counted(tally, key));
            array.add(elements.back());
        }
        ASSERT_TRUE(array.setCapacity(2));
        EXPECT_EQ(array.size(), 2);
        EXPECT_EQ(array.count(), 2);
        EXPECT_EQ(tally.releases, mode == 0 ? 0 : 2);
        EXPECT_EQ(keysOf(array), (std::vector<int32_t>{0, 1}));
        EXPECT_FALSE(array.setCapacity(-1));

        ASSERT_TRUE(array.setCapacity(0));
        EXPECT_EQ(array.size(), 0);
        EXPECT_EQ(array.count(), 0);
        EXPECT_EQ(tally.releases, mode == 0 ? 0 : 4);
        if (mode != 1)
            for (Counted* element : elements)
                element->release();
        EXPECT_EQ(tally.destroyed, 4);
    }
}

TEST(CmArray, RemoveAtShiftsDownAndClearsTheFreedPlace)
{
    Tally tally;
    CmArray array(3, 0);
    array.setOwnership(CmContainer::kOwned);
    for (int32_t key = 0; key < 3; ++key)
        array.add(new Counted(tally, key));
    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(keysOf(array), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(array.removeAt(1));
    EXPECT_EQ(keysOf(array), (std::vector<int32_t>{1}));
    EXPECT_EQ(array.at(1), nullptr);
    EXPECT_EQ(tally.destroyed, 2);
    // Shrinking to the count keeps only live places: nothing freed is read or released again.
    ASSERT_TRUE(array.setCapacity(1));
    EXPECT_EQ(tally.releases, 2);
    EXPECT_FALSE(array.removeAt(1));
}

TEST(CmArray, InsertSortedPutsAnElementEqualToTheFirstBeforeIt)
{
    Tally tally;
    Counted first(tally, 1), middle(tally, 2), last(tally, 3), equalFirst(tally, 1), equalLast(tally, 3),
        between(tally, 2);
    CmArray array;
    for (Counted* element : {&middle, &first, &last})
        array.insertSorted(element);
    array.insertSorted(&equalFirst); // equal to the first and below the last: before the first
    array.insertSorted(&equalLast);  // equal to the last: after it
    array.insertSorted(&between);    // in the middle: after its equals
    ASSERT_EQ(array.count(), 6);
    const CmObject* expected[] = {&equalFirst, &first, &middle, &between, &last, &equalLast};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(array.at(i), expected[i]) << i;
}

TEST(CmArray, IteratorWalksBothWaysAndIsDoneOutside)
{
    CmObject a, b;
    CmArray array;
    array.add(&a);
    array.add(&b);
    CmAutoPtr<CmIterator> iterator(array.newIterator());
    EXPECT_EQ(iterator->current(), &a);
    EXPECT_EQ(iterator->next(), &a);
    EXPECT_EQ(iterator->next(), &b);
    EXPECT_TRUE(iterator->done());
    iterator->last();
    EXPECT_EQ(iterator->previous(), &b);
    EXPECT_EQ(iterator->previous(), &a);
    // Moved past the first element: done, and every step answers null.
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(iterator->next(), nullptr);
    EXPECT_EQ(iterator->previous(), nullptr);
    EXPECT_EQ(iterator->current(), nullptr);
    iterator->first();
    EXPECT_EQ(iterator->current(), &a);

    // remove(iterator) takes out the designated element.
    iterator->next();
    EXPECT_TRUE(array.remove(*iterator));
    EXPECT_EQ(array.count(), 1);
    EXPECT_EQ(array.at(0), &a);
}

TEST(CmArray, SortOrdersByCompare)
{
    Tally tally;
    CmArray array;
    array.setOwnership(CmContainer::kOwned);
    for (int32_t key : {5, 1, 4, 1, 3})
        array.add(new Counted(tally, key));
    array.sort();
    EXPECT_EQ(keysOf(array), (std::vector<int32_t>{1, 1, 3, 4, 5}));
}

TEST(CmArray, AssignTakesOverTheOthersShape)
{
    CmObject a;
    CmArray source(7, 3);
    source.add(&a);
    CmArray target(1, 0);
    target.assign(source);
    EXPECT_EQ(target.size(), 7);
    EXPECT_EQ(target.growStep(), 3);
    EXPECT_EQ(target.at(0), &a);
    EXPECT_EQ(target.indexOfPtr(&a), 0);
    EXPECT_TRUE(target.containsPtr(&a));
    EXPECT_TRUE(target.removePtr(&a));
    EXPECT_FALSE(target.removePtr(&a));
}

TEST(CmOrderedArray, FindsByEqualityBelowThreeElementsAndByCompareFromThree)
{
    Tally tally;
    Counted a(tally, 1), b(tally, 1), c(tally, 1), probe(tally, 1);
    CmOrderedArray array;
    array.add(&a);
    EXPECT_EQ(array.find(&probe), nullptr);
    EXPECT_EQ(array.find(&a), &a);
    array.add(&b);
    EXPECT_EQ(array.find(&probe), nullptr);
    EXPECT_EQ(array.indexOf(&b), 1);
    array.add(&c);
    EXPECT_EQ(array.find(&probe), &a); // the first of the elements that compare equal
    EXPECT_TRUE(array.contains(&probe));
    EXPECT_EQ(array.indexOf(&c), 0);
    EXPECT_EQ(array.occurrencesOf(&probe), 0); // occurrences ask isEqual
}

TEST(CmOrderedArray, AnEqualElementLandsAfterAllItsEquals)
{
    Tally tally;
    std::vector<Counted*> elements;
    for (int32_t key : {2, 1, 3, 2, 2, 0, 2})
        elements.push_back(new Counted(tally, key));
    CmOrderedArray array;
    array.setOwnership(CmContainer::kOwned);
    for (Counted* element : elements)
        array.add(element);
    EXPECT_EQ(keysOf(array), (std::vector<int32_t>{0, 1, 2, 2, 2, 2, 3}));
    // The equals keep their order of insertion.
    EXPECT_EQ(array.at(2), elements[0]);
    EXPECT_EQ(array.at(3), elements[3]);
    EXPECT_EQ(array.at(4), elements[4]);
    EXPECT_EQ(array.at(5), elements[6]);
}

TEST(CmOrderedArray, RemovesByEqualityOrByIdentity)
{
    Tally tally;
    Counted a(tally, 1), b(tally, 2), c(tally, 2), d(tally, 3), probe(tally, 2);
    CmOrderedArray array;
    for (Counted* element : {&a, &b, &c, &d})
        array.add(element);
    EXPECT_FALSE(array.removePtr(&probe)); // compares equal but no element isEqual it
    EXPECT_TRUE(array.removeIdentical(&c));
    EXPECT_FALSE(array.containsPtr(&c));
    EXPECT_TRUE(array.removePtr(&b));
    EXPECT_EQ(keysOf(array), (std::vector<int32_t>{1, 3}));
    CmAutoPtr<CmIterator> iterator(array.newIterator());
    iterator->last();
    EXPECT_TRUE(array.remove(*iterator));
    EXPECT_EQ(keysOf(array), (std::vector<int32_t>{1}));
}

TEST(CmOrderedArray, StaysSortedAndFindsTheFirstEqualAgainstAReference)
{
    std::mt19937 random(7);
    Tally tally;
    CmOrderedArray array(0, 16);
    array.setOwnership(CmContainer::kOwned);
    std::multimap<int32_t, Counted*> reference; // equal keys in insertion order
    for (int round = 0; round < 3000; ++round)
    {
        const int32_t key = int32_t(random() % 200);
        if (random() % 3 == 0 && reference.size() >= 3) // bisection from three elements on
        {
            Counted probe(tally, key);
            const int32_t index = array.indexOf(&probe);
            auto found = reference.find(key);
            if (found == reference.end())
            {
                EXPECT_EQ(index, -1);
                continue;
            }
            ASSERT_EQ(array.at(index), found->second);
            ASSERT_TRUE(array.removeAt(index));
            reference.erase(found);
            continue;
        }
        auto* element = new Counted(tally, key);
        ASSERT_TRUE(array.add(element));
        reference.emplace(key, element);
    }
    ASSERT_EQ(array.count(), int32_t(reference.size()));
    int32_t index = 0;
    for (const auto& entry : reference)
        ASSERT_EQ(array.at(index++), entry.second);
}

TEST(CmOrderedArray, CopyKeepsTheShapeAndReinsertsInOrder)
{
    Tally tally;
    CmOrderedArray source(5, 2);
    source.setOwnership(CmContainer::kShared);
    Counted a(tally, 2), b(tally, 1);
    source.add(&a);
    source.add(&b);
    CmOrderedArray copy(source);
    EXPECT_EQ(copy.size(), 5);
    EXPECT_EQ(copy.growStep(), 2);
    EXPECT_EQ(copy.ownership(), CmContainer::kShared);
    EXPECT_EQ(copy.at(0), &b);
    EXPECT_EQ(copy.at(1), &a);
    EXPECT_EQ(a.refCount(), 3);
    copy.removeAll();
    source.removeAll();
    EXPECT_EQ(a.refCount(), 1);
}

} // namespace
