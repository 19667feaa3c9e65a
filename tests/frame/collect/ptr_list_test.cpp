#include "frame/collect/ptr_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

template <class T>
std::vector<T> itemsOf(PtrList<T>& list)
{
    std::vector<T> items;
    std::unique_ptr<PtrListIterator<T>> iterator(list.newIterator());
    while (!iterator->atEnd())
        items.push_back(*iterator->next());
    return items;
}

TEST(PtrList, GrowsByItsStepAndKeepsTheBlockWhenEmptied)
{
    PtrList<int64_t> list(0, 10);
    EXPECT_EQ(list.capacity(), 0);
    EXPECT_EQ(list.items(), nullptr);
    for (int64_t i = 0; i < 11; ++i)
        ASSERT_TRUE(list.add(&i));
    EXPECT_EQ(list.capacity(), 20);
    EXPECT_EQ(list.count(), 11);
    EXPECT_EQ(itemsOf(list), (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    const int64_t* block = list.items();
    list.removeAll();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.capacity(), 20);
    for (int64_t i = 0; i < 20; ++i)
        list.add(&i);
    EXPECT_EQ(list.items(), block);
    const int64_t last = 20;
    list.add(&last);
    EXPECT_EQ(list.capacity(), 30);
    EXPECT_EQ(*list.at(20), 20);
}

TEST(PtrList, AFixedListRefusesItemsWhenFull)
{
    PtrList<double> list(2, 0);
    const double values[] = {1.5, 2.5, 3.5};
    EXPECT_TRUE(list.add(&values[0]));
    EXPECT_TRUE(list.add(&values[1]));
    EXPECT_FALSE(list.add(&values[2]));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.capacity(), 2);
    EXPECT_FALSE(list.add(nullptr));
}

TEST(PtrList, ReadsOutsideTheItemsAnswerTheSpareItem)
{
    PtrList<const char*> list;
    const char* texts[] = {"a", "b"};
    list.add(&texts[0]);
    list.add(&texts[1]);
    EXPECT_EQ(list.at(-1), list.spare());
    EXPECT_EQ(list.at(2), list.spare());
    EXPECT_EQ(*list.at(1), texts[1]);

    std::unique_ptr<PtrListIterator<const char*>> iterator(list.newIterator());
    EXPECT_EQ(*iterator->next(), texts[0]);
    EXPECT_EQ(*iterator->next(), texts[1]);
    EXPECT_TRUE(iterator->atEnd());
    EXPECT_EQ(iterator->next(), list.spare());
    EXPECT_EQ(iterator->index(), 2);
    EXPECT_EQ(*iterator->last(), texts[1]);
    EXPECT_EQ(*iterator->previous(), texts[1]);
    EXPECT_EQ(*iterator->current(), texts[0]);
    iterator->previous();
    EXPECT_EQ(iterator->previous(), list.spare());
    EXPECT_EQ(iterator->index(), -1);

    // Writing through the spare item changes no item.
    *list.at(5) = "spare";
    EXPECT_EQ(itemsOf(list), (std::vector<const char*>{texts[0], texts[1]}));
}

TEST(PtrList, ItemsAreEqualOnlyWhenAllTheirBytesAre)
{
    PtrList<int64_t> list;
    const int64_t low = 5, high = (int64_t(1) << 32) | 5, other = 9;
    list.add(&low);
    list.add(&other);
    list.add(&low);
    EXPECT_FALSE(list.contains(&high));
    EXPECT_EQ(list.find(&high), list.spare());
    EXPECT_EQ(list.occurrencesOf(&high), 0);
    EXPECT_FALSE(list.remove(&high));
    EXPECT_EQ(list.occurrencesOf(&low), 2);
    EXPECT_EQ(list.find(&low), list.at(0));
    EXPECT_EQ(list.indexOf(&other), 1);
}

TEST(PtrList, RemovalsShiftTheLaterItemsDown)
{
    PtrList<int64_t> list;
    for (int64_t i : {1, 2, 3, 2, 4})
        list.add(&i);
    const int64_t two = 2;
    EXPECT_TRUE(list.remove(&two)); // the first equal item
    EXPECT_EQ(itemsOf(list), (std::vector<int64_t>{1, 3, 2, 4}));
    EXPECT_FALSE(list.removeAt(4));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_TRUE(list.removeAt(3));
    EXPECT_EQ(itemsOf(list), (std::vector<int64_t>{1, 3, 2}));

    std::unique_ptr<PtrListIterator<int64_t>> iterator(list.newIterator());
    iterator->next();
    EXPECT_TRUE(list.removeCurrent(*iterator)); // the item at index 1
    EXPECT_EQ(itemsOf(list), (std::vector<int64_t>{1, 2}));
}

TEST(PtrList, CopiesKeepStepCapacityAndItemsAndNewEmptyListsStartBare)
{
    PtrList<int64_t> list(3, 4);
    for (int64_t i : {7, 8, 9, 10})
        list.add(&i);
    PtrList<int64_t> copy(list);
    EXPECT_EQ(copy.capacity(), 7);
    EXPECT_EQ(copy.growStep(), 4);
    EXPECT_EQ(itemsOf(copy), itemsOf(list));
    EXPECT_NE(copy.items(), list.items());

    std::unique_ptr<PtrList<int64_t>> fresh(list.newEmpty());
    EXPECT_EQ(fresh->capacity(), 0);
    EXPECT_EQ(fresh->growStep(), 10);
    EXPECT_TRUE(fresh->isEmpty());
}

} // namespace
