#include "frame/collect/intrusive_list.h"
#include "frame/collect/linked_list.h"

#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<CmObject*> forward(const CmContainer& container)
{
    std::vector<CmObject*> elements;
    CmAutoPtr<CmIterator> iterator(container.newIterator());
    while (!iterator->done())
        elements.push_back(iterator->next());
    return elements;
}

std::vector<CmObject*> backward(const CmContainer& container)
{
    std::vector<CmObject*> elements;
    CmAutoPtr<CmIterator> iterator(container.newIterator());
    iterator->last();
    while (!iterator->done())
        elements.push_back(iterator->previous());
    return elements;
}

using Elements = std::vector<CmObject*>;

TEST(CmLinkedList, InsertAtAcceptsPositionsUpToTheCount)
{
    CmObject a, b, c, d;
    CmLinkedList list;
    EXPECT_FALSE(list.insertAt(-1, &a));
    EXPECT_FALSE(list.insertAt(1, &a));
    EXPECT_TRUE(list.insertAt(0, &a)); // count on an empty list: appends
    EXPECT_TRUE(list.insertAt(1, &c));
    EXPECT_TRUE(list.insertAt(1, &b));
    EXPECT_TRUE(list.insertAt(0, &d));
    EXPECT_FALSE(list.insertAt(5, &d));
    EXPECT_EQ(forward(list), (Elements{&d, &a, &b, &c}));
    EXPECT_EQ(backward(list), (Elements{&c, &b, &a, &d}));
}

TEST(CmLinkedList, AddSortedPlacesEqualsAtTheEnds)
{
    Tally tally;
    Counted low(tally, 1), high(tally, 3), mid(tally, 2), equalHead(tally, 1), equalTail(tally, 3), equalMid(tally, 2);
    CmLinkedList list;
    for (Counted* element : {&mid, &low, &high, &equalHead, &equalTail, &equalMid})
        ASSERT_TRUE(list.addSorted(element));
    EXPECT_EQ(forward(list), (Elements{&equalHead, &low, &mid, &equalMid, &high, &equalTail}));
}

TEST(CmLinkedList, RemoveAtTakesTheFirstOccurrenceOfTheObjectThere)
{
    CmObject a, b;
    CmLinkedList list;
    list.add(&a);
    list.add(&b);
    list.add(&a);
    EXPECT_TRUE(list.removeAt(2));
    EXPECT_EQ(forward(list), (Elements{&b, &a}));
    // insertAt likewise places before the first node holding the object found at the index.
    list.add(&b);
    CmObject c;
    EXPECT_TRUE(list.insertAt(2, &c));
    EXPECT_EQ(forward(list), (Elements{&c, &b, &a, &b}));
}

TEST(CmLinkedList, RemovingTheEndsKeepsHeadAndTailRight)
{
    CmObject a, b, c;
    CmLinkedList list;
    list.add(&a);
    EXPECT_EQ(list.removeFirst(), &a);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
    EXPECT_EQ(forward(list), Elements{});
    // The list works again after being emptied from the ends.
    list.add(&a);
    list.add(&b);
    list.add(&c);
    EXPECT_EQ(list.removeLast(), &c);
    list.add(&c);
    EXPECT_EQ(backward(list), (Elements{&c, &b, &a}));
    EXPECT_TRUE(list.removeNode(&c));
    EXPECT_TRUE(list.append(&c)); // after removing the tail, appending links behind the new tail
    EXPECT_EQ(forward(list), (Elements{&a, &b, &c}));
}

TEST(CmLinkedList, InsertsNextToTheFirstElementEqualToAProbe)
{
    CmObject a, b, c, d;
    CmLinkedList list;
    list.add(&a);
    list.add(&b);
    EXPECT_TRUE(list.insertBefore(&b, &c));
    EXPECT_TRUE(list.insertAfter(&b, &d)); // b was the tail: d becomes it
    EXPECT_FALSE(list.insertAfter(&c, nullptr));
    CmObject stranger;
    EXPECT_FALSE(list.insertBefore(&stranger, &a));
    EXPECT_EQ(forward(list), (Elements{&a, &c, &b, &d}));
    EXPECT_EQ(list.at(3), &d);
    EXPECT_EQ(list.indexOf(&b), 2);
    EXPECT_EQ(list.indexOf(&stranger), -1);
    CmObject e;
    EXPECT_TRUE(list.append(&e));
    EXPECT_EQ(backward(list).front(), &e);
}

TEST(CmLinkedList, StackAndQueueOrder)
{
    CmObject a, b, c;
    CmStack stack;
    for (CmObject* element : {&a, &b, &c})
        stack.push(element);
    EXPECT_EQ(forward(stack), (Elements{&c, &b, &a}));
    EXPECT_EQ(stack.top(), &c);
    EXPECT_EQ(stack.removeFirst(), &c);
    EXPECT_EQ(stack.top(), &b);

    CmQueue queue;
    for (CmObject* element : {&a, &b, &c})
        queue.add(element);
    EXPECT_EQ(queue.get(), &a);
    EXPECT_EQ(queue.get(), &b);
    EXPECT_EQ(queue.get(), &c);
    EXPECT_EQ(queue.get(), nullptr);
    CmStack empty;
    EXPECT_EQ(empty.top(), nullptr);

    CmStack copy(stack);
    EXPECT_EQ(forward(copy), (Elements{&b, &a}));
}

TEST(CmDLinkedList, LinksBothWays)
{
    CmObject a, b, c, d;
    CmDLinkedList list;
    list.add(&b);
    list.prepend(&a);
    list.add(&d);
    EXPECT_TRUE(list.insertAfter(&b, &c));
    EXPECT_FALSE(list.insertAfter(&c, nullptr));
    EXPECT_EQ(forward(list), (Elements{&a, &b, &c, &d}));
    EXPECT_EQ(backward(list), (Elements{&d, &c, &b, &a}));
    EXPECT_TRUE(list.removePtr(&d));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.removeFirst(), &b);
    EXPECT_EQ(backward(list), (Elements{&c}));
    EXPECT_TRUE(list.containsPtr(&c));
    EXPECT_EQ(list.find(&c), &c);
    EXPECT_EQ(list.removeFirst(), &c);
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_TRUE(list.add(&a));
    EXPECT_EQ(backward(list), (Elements{&a}));
}

TEST(CmIDLinkedList, RemovingALinkInNoListIsRefused)
{
    CmIDLink a, b, loose;
    CmIDLinkedList list;
    EXPECT_FALSE(list.remove(&loose)); // empty list
    list.append(&a);
    list.append(&b);
    EXPECT_FALSE(list.remove(&loose));
    EXPECT_FALSE(list.removePtr(&loose));
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(list.remove(&a));
    EXPECT_EQ(a.next(), nullptr);
    EXPECT_EQ(b.previous(), nullptr);
    EXPECT_FALSE(list.remove(&a)); // its fields were cleared
    EXPECT_EQ(forward(list), (Elements{&b}));
}

TEST(CmIDLinkedList, InsertsNextToLinksAndPositions)
{
    CmIDLink a, b, c, d, e, f;
    CmIDLinkedList list;
    EXPECT_FALSE(list.insertAfter(&a, &b)); // empty list
    EXPECT_TRUE(list.insertAt(0, &c));
    EXPECT_TRUE(list.insertBefore(&c, &a));
    EXPECT_TRUE(list.insertAfter(&c, &e));
    EXPECT_TRUE(list.insertAt(1, &b));
    EXPECT_TRUE(list.insertAt(4, &f));
    EXPECT_FALSE(list.insertAt(6, &d));
    {
        CmAutoPtr<CmIterator> iterator(list.newIterator());
        iterator->next();
        iterator->next();
        iterator->next(); // on e
        EXPECT_TRUE(list.insertBeforeCurrent(*iterator, &d));
        EXPECT_FALSE(list.insertAfterCurrent(*iterator, nullptr));
    }
    EXPECT_EQ(forward(list), (Elements{&a, &b, &c, &d, &e, &f}));
    EXPECT_EQ(backward(list), (Elements{&f, &e, &d, &c, &b, &a}));
    EXPECT_EQ(list.at(3), &d);
    // Links are not searched by equality.
    EXPECT_EQ(list.find(&a), nullptr);
    EXPECT_FALSE(list.contains(&a));
    EXPECT_EQ(list.occurrencesOf(&a), 0);
    EXPECT_TRUE(list.containsPtr(&a));
    EXPECT_TRUE(list.removeIfEqual(&d));
    EXPECT_TRUE(list.removePtr(&f));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.removeFirst(), &b);
    EXPECT_EQ(list.removeLast(), &e);
    EXPECT_EQ(forward(list), (Elements{&c}));
    EXPECT_EQ(backward(list), (Elements{&c}));
}

TEST(CmIDLinkedList, TakeOverLeavesTheSourceEmptyAndReleasesNothing)
{
    Tally tally;
    struct CountedLink : CmIDLink
    {
        explicit CountedLink(Tally& tally) : tally(tally) {}
        ~CountedLink() override { ++tally.destroyed; }
        Tally& tally;
    };
    auto* source = new CmIDLinkedList;
    source->setOwnership(CmContainer::kOwned);
    auto* a = new CountedLink(tally);
    auto* b = new CountedLink(tally);
    source->append(a);
    source->append(b);
    CmIDLinkedList target;
    EXPECT_FALSE(target.takeOver(target));
    EXPECT_TRUE(target.takeOver(*source));
    EXPECT_TRUE(source->isEmpty());
    EXPECT_EQ(forward(*source), Elements{});
    source->release();
    EXPECT_EQ(tally.destroyed, 0);
    EXPECT_EQ(target.ownership(), CmContainer::kOwned);
    EXPECT_EQ(forward(target), (Elements{a, b}));
    target.removeAll();
    EXPECT_EQ(tally.destroyed, 2);
}

TEST(CmIDLinkedList, CopyHoldsClonesOfTheLinks)
{
    CmIDLink a, b;
    CmIDLinkedList list;
    list.append(&a);
    list.append(&b);
    CmIDLinkedList copy(list);
    EXPECT_EQ(copy.ownership(), CmContainer::kOwned);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_NE(copy.at(0), &a);
    // The source's links are untouched.
    EXPECT_EQ(a.next(), &b);
    EXPECT_EQ(b.previous(), &a);
    EXPECT_EQ(forward(list), (Elements{&a, &b}));
    // Elements that are no links are refused.
    CmObject plain;
    EXPECT_FALSE(list.add(&plain));
}

TEST(CmILinkedList, RemovesByIdentityAndWalksBackFromTheHead)
{
    CmILink a, b, c, loose;
    CmILinkedList list;
    for (CmILink* link : {&a, &b, &c})
        list.append(link);
    EXPECT_EQ(backward(list), (Elements{&c, &b, &a}));
    EXPECT_FALSE(list.remove(&loose));
    EXPECT_TRUE(list.remove(&b));
    EXPECT_EQ(forward(list), (Elements{&a, &c}));
    EXPECT_EQ(list.removeLast(), &c);
    EXPECT_TRUE(list.append(&b)); // behind the new tail
    EXPECT_EQ(forward(list), (Elements{&a, &b}));
    EXPECT_EQ(list.removeFirst(), &a);
    EXPECT_TRUE(list.removePtr(&b));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.removeLast(), nullptr);
}

TEST(CmIntrusiveLists, RemoveAllReleasesByTheMode)
{
    for (int16_t mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        int destroyed = 0;
        struct DoublyCounted : CmIDLink
        {
            explicit DoublyCounted(int& destroyed) : destroyed(destroyed) {}
            ~DoublyCounted() override { ++destroyed; }
            int& destroyed;
        };
        struct SinglyCounted : CmILink
        {
            explicit SinglyCounted(int& destroyed) : destroyed(destroyed) {}
            ~SinglyCounted() override { ++destroyed; }
            int& destroyed;
        };
        std::vector<CmObject*> links;
        {
            CmIDLinkedList doubly;
            CmILinkedList singly;
            doubly.setOwnership(mode);
            singly.setOwnership(mode);
            for (int i = 0; i < 3; ++i)
            {
                links.push_back(new DoublyCounted(destroyed));
                doubly.add(links.back());
                links.push_back(new SinglyCounted(destroyed));
                singly.add(links.back());
            }
            EXPECT_TRUE(doubly.removeAt(1));
            EXPECT_TRUE(singly.removeAt(1));
            EXPECT_EQ(destroyed, mode == 1 ? 2 : 0);
        }
        EXPECT_EQ(destroyed, mode == 1 ? 6 : 0);
        if (mode == 0)
            for (CmObject* link : links)
                delete link;
    }
}

} // namespace
