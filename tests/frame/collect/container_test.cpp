#include "frame/collect/array.h"
#include "frame/collect/dictionary.h"
#include "frame/collect/hash_table.h"
#include "frame/collect/id_set.h"
#include "frame/collect/intrusive_list.h"
#include "frame/collect/linked_list.h"

#include "frame/base/string.h"
#include "tests/frame/collect/counted.h"
#include "tests/frame/storage/stream_double.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Maker
{
    const char* name;
    std::function<CmContainer*()> make;
};

const std::vector<Maker>& elementContainers()
{
    static const std::vector<Maker> makers = {
        {"CmArray", [] { return new CmArray; }},           {"CmOrderedArray", [] { return new CmOrderedArray; }},
        {"CmLinkedList", [] { return new CmLinkedList; }}, {"CmDLinkedList", [] { return new CmDLinkedList; }},
        {"CmStack", [] { return new CmStack; }},           {"CmQueue", [] { return new CmQueue; }},
        {"CmHashTable", [] { return new CmHashTable; }},
    };
    return makers;
}

TEST(CmContainer, OwnershipModesRetainAndReleaseAsTheyPromise)
{
    struct Expected
    {
        int16_t mode;
        int retainsOnAdd;
        int releases; // three removals and one element left at destruction
    } modes[] = {{0, 0, 0}, {1, 0, 4}, {2, 4, 4}};

    for (const Maker& maker : elementContainers())
    {
        for (const Expected& expected : modes)
        {
            SCOPED_TRACE(std::string(maker.name) + " mode " + std::to_string(expected.mode));
            Tally tally;
            std::vector<Counted*> elements;
            for (int32_t key = 0; key < 4; ++key)
                elements.push_back(new Counted(tally, key));

            CmContainer* container = maker.make();
            container->setOwnership(expected.mode);
            for (Counted* element : elements)
                ASSERT_TRUE(container->add(element));
            EXPECT_EQ(tally.retains, expected.retainsOnAdd);
            EXPECT_EQ(container->count(), 4);

            EXPECT_TRUE(container->removePtr(container->at(0)));
            EXPECT_TRUE(container->removeAt(0));
            {
                CmAutoPtr<CmIterator> iterator(container->newIterator());
                EXPECT_TRUE(container->remove(*iterator));
            }
            EXPECT_EQ(container->count(), 1);
            container->release();
            EXPECT_EQ(tally.releases, expected.releases);

            // The test's own references: taken over in mode 1, still held in modes 0 and 2.
            EXPECT_EQ(tally.destroyed, expected.mode == 1 ? 4 : 0);
            if (expected.mode != 1)
                for (Counted* element : elements)
                    element->release();
            EXPECT_EQ(tally.destroyed, 4);
        }
    }
}

TEST(CmContainer, TakingAnElementOutHandsItOverUnreleased)
{
    Tally tally;
    auto fill = [&tally](CmContainer& container)
    {
        container.setOwnership(CmContainer::kOwned);
        for (int32_t key = 0; key < 3; ++key)
            container.add(new Counted(tally, key));
    };
    CmLinkedList list;
    fill(list);
    CmDLinkedList doubly;
    fill(doubly);
    CmQueue queue;
    fill(queue);

    std::vector<CmObject*> taken = {list.removeFirst(), list.removeLast(), doubly.removeFirst(), queue.get()};
    EXPECT_EQ(tally.releases, 0);
    EXPECT_EQ(static_cast<Counted*>(taken[0])->key, 0);
    EXPECT_EQ(static_cast<Counted*>(taken[1])->key, 2);
    EXPECT_EQ(list.count(), 1);
    for (CmObject* element : taken)
    {
        EXPECT_EQ(element->refCount(), 1);
        element->release();
    }
    EXPECT_EQ(tally.destroyed, 4);
}

TEST(CmContainer, ReplaceAtFollowsTheMode)
{
    struct Replacing
    {
        const char* name;
        std::function<CmContainer*()> make;
        std::function<bool(CmContainer&, int32_t, CmObject*)> replaceAt;
    } containers[] = {
        {"CmArray", [] { return new CmArray; },
         [](CmContainer& c, int32_t i, CmObject* e) { return static_cast<CmArray&>(c).replaceAt(i, e); }},
        {"CmLinkedList", [] { return new CmLinkedList; },
         [](CmContainer& c, int32_t i, CmObject* e) { return static_cast<CmLinkedList&>(c).replaceAt(i, e); }},
    };
    for (const Replacing& container : containers)
    {
        for (int16_t mode : {0, 1, 2})
        {
            SCOPED_TRACE(std::string(container.name) + " mode " + std::to_string(mode));
            Tally tally;
            auto* old = new Counted(tally, 1);
            auto* fresh = new Counted(tally, 2);
            CmContainer* holder = container.make();
            holder->setOwnership(mode);
            holder->add(old);
            EXPECT_FALSE(container.replaceAt(*holder, 1, fresh));
            EXPECT_FALSE(container.replaceAt(*holder, 0, nullptr));
            EXPECT_TRUE(container.replaceAt(*holder, 0, fresh));
            EXPECT_EQ(holder->at(0), fresh);
            // Shared: retained; owned: taken over; borrowed: only stored.
            EXPECT_EQ(tally.retains, mode == 2 ? 2 : 0);
            EXPECT_EQ(tally.releases, mode == 0 ? 0 : 1);
            EXPECT_EQ(fresh->refCount(), mode == 2 ? 2 : 1);
            // The same object again changes nothing.
            EXPECT_TRUE(container.replaceAt(*holder, 0, fresh));
            EXPECT_EQ(tally.releases, mode == 0 ? 0 : 1);
            holder->release();
            if (mode != 1)
            {
                old->release();
                fresh->release();
            }
            EXPECT_EQ(tally.destroyed, 2);
        }
    }
}

TEST(CmContainer, AddAllTakesTheSourcesModeWithClonesWhenOwned)
{
    Tally tally;
    CmArray owned;
    owned.setOwnership(CmContainer::kOwned);
    for (int32_t key = 0; key < 3; ++key)
        owned.add(new Counted(tally, key));

    {
        CmLinkedList copy;
        copy.addAll(owned);
        EXPECT_EQ(copy.ownership(), CmContainer::kOwned);
        EXPECT_EQ(tally.clones, 3);
        ASSERT_EQ(copy.count(), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_NE(copy.at(i), owned.at(i));
            EXPECT_EQ(static_cast<Counted*>(copy.at(i))->key, i);
        }
    }
    EXPECT_EQ(tally.destroyed, 3); // the clones only
    EXPECT_EQ(owned.count(), 3);

    // A copy constructor is addAll: an owned array's copy holds clones of its own.
    {
        CmArray copy(owned);
        EXPECT_EQ(copy.ownership(), CmContainer::kOwned);
        EXPECT_NE(copy.at(0), owned.at(0));
    }
    EXPECT_EQ(tally.destroyed, 6);

    // A fixed array that refuses clones lets go of them.
    {
        CmArray fixed(2, 0);
        fixed.addAll(owned);
        EXPECT_EQ(fixed.count(), 2);
        EXPECT_EQ(tally.clones, 9);
    }
    EXPECT_EQ(tally.destroyed, 9);
}

TEST(CmContainer, AddAllFromASharedContainerRetainsOnceMore)
{
    Tally tally;
    auto* a = new Counted(tally, 1);
    auto* b = new Counted(tally, 2);
    {
        CmArray shared;
        shared.setOwnership(CmContainer::kShared);
        shared.add(a);
        shared.add(b);
        CmDLinkedList copy;
        copy.addAll(shared);
        EXPECT_EQ(copy.ownership(), CmContainer::kShared);
        EXPECT_EQ(a->refCount(), 3);
        EXPECT_EQ(copy.at(1), b);
    }
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(tally.clones, 0);
    a->release();
    b->release();
}

TEST(CmContainer, AddAllFromKeepsThisContainersMode)
{
    Tally tally;
    CmArray borrowed;
    auto* a = new Counted(tally, 1);
    borrowed.add(a);

    CmLinkedList owning;
    owning.setOwnership(CmContainer::kOwned);
    EXPECT_TRUE(owning.addAllFrom(borrowed));
    EXPECT_EQ(owning.ownership(), CmContainer::kOwned);
    EXPECT_NE(owning.at(0), a);
    EXPECT_EQ(tally.clones, 1);

    CmLinkedList plain;
    borrowed.setOwnership(CmContainer::kOwned);
    EXPECT_TRUE(plain.addAllFrom(borrowed));
    EXPECT_EQ(plain.ownership(), CmContainer::kBorrowed);
    EXPECT_EQ(plain.at(0), a);
}

TEST(CmContainer, AddingAContainerToItselfDoesNothing)
{
    CmObject a, b;
    CmArray array;
    CmLinkedList list;
    for (CmContainer* container : std::vector<CmContainer*>{&array, &list})
    {
        container->add(&a);
        container->add(&b);
        container->addAll(*container);
        EXPECT_TRUE(container->addAllFrom(*container));
        container->assign(*container);
        EXPECT_EQ(container->count(), 2);
    }
    EXPECT_TRUE(list.appendAll(list));
    EXPECT_EQ(list.count(), 2);
    array.assign(array);
    EXPECT_EQ(array.count(), 2);
}

TEST(CmContainer, AssignEmptiesThenAddsTheOthersElements)
{
    CmObject a, b, c;
    CmLinkedList source;
    source.add(&a);
    source.add(&b);
    CmArray target;
    target.add(&c);
    target.assign(source);
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target.at(0), &a);
    EXPECT_EQ(target.at(1), &b);
}

// A list whose at is the container's default walk, counting the iterators it makes.
class WalkedList : public CmLinkedList
{
public:
    CmObject* at(int32_t index) const override { return CmContainer::at(index); }
    CmIterator* newIterator() const override
    {
        ++iterators;
        return CmLinkedList::newIterator();
    }
    mutable int iterators = 0;
};

TEST(CmContainer, AtOutsideTheElementsAnswersNullWithoutAnIterator)
{
    CmObject a, b, c;
    WalkedList list;
    for (CmObject* element : {&a, &b, &c})
        list.add(element);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(3), nullptr);
    EXPECT_EQ(list.iterators, 0);
    EXPECT_EQ(list.at(2), &c);
    EXPECT_EQ(list.iterators, 1);
}

// Equal to everything it is asked about, while the elements keep identity equality.
class GreedyProbe : public CmObject
{
public:
    bool isEqual(const CmObject*) const override { return true; }
};

TEST(CmContainer, DefaultSearchesAskTheProbeArraysAskTheElement)
{
    CmObject x, y;
    GreedyProbe probe;
    CmArray array;
    array.add(&x);
    array.add(&y);
    CmContainer& container = array;

    EXPECT_EQ(container.CmContainer::find(&probe), &x);
    EXPECT_TRUE(container.CmContainer::contains(&probe));
    EXPECT_EQ(container.CmContainer::occurrencesOf(&probe), 2);
    EXPECT_EQ(container.indexOf(&probe), 0); // the virtual indexOf stays the default

    EXPECT_EQ(array.find(&probe), nullptr);
    EXPECT_FALSE(array.contains(&probe));
    EXPECT_EQ(array.occurrencesOf(&probe), 0);
    EXPECT_EQ(array.indexOf(&probe), -1);

    CmLinkedList list;
    list.add(&x);
    EXPECT_EQ(static_cast<CmContainer&>(list).indexOf(&probe), 0);
    EXPECT_EQ(list.indexOf(&probe), -1);
    EXPECT_EQ(list.find(&probe), nullptr);
}

TEST(CmContainer, NullArgumentsAnswerAtOnce)
{
    for (const Maker& maker : elementContainers())
    {
        SCOPED_TRACE(maker.name);
        CmContainer* container = maker.make();
        CmObject a;
        container->add(&a);
        EXPECT_FALSE(container->add(nullptr));
        EXPECT_FALSE(container->removePtr(nullptr));
        EXPECT_FALSE(container->removeAt(-1));
        EXPECT_FALSE(container->removeAt(1));
        EXPECT_EQ(container->find(nullptr), nullptr);
        EXPECT_FALSE(container->contains(nullptr));
        EXPECT_FALSE(container->containsPtr(nullptr));
        EXPECT_EQ(container->occurrencesOf(nullptr), 0);
        EXPECT_EQ(container->indexOf(nullptr), -1);
        EXPECT_EQ(container->findIf(nullptr, nullptr), nullptr);
        EXPECT_EQ(container->count(), 1);
        container->release();
    }
}

TEST(CmContainer, FindIfAnswersTheFirstMatch)
{
    Tally tally;
    CmArray array;
    array.setOwnership(CmContainer::kOwned);
    for (int32_t key : {1, 4, 6})
        array.add(new Counted(tally, key));
    auto even = [](CmObject* element, void* divisor)
    { return static_cast<Counted*>(element)->key % *static_cast<int*>(divisor) == 0; };
    int two = 2, five = 5;
    EXPECT_EQ(array.findIf(even, &two), array.at(1));
    EXPECT_EQ(array.findIf(even, &five), nullptr);
}

TEST(CmContainer, PrintsItsNameThenItsElements)
{
    CmString a("a"), b("b");
    CmLinkedList list;
    list.add(&a);
    list.add(&b);
    std::ostringstream out;
    list.print(out);
    EXPECT_EQ(out.str(), "CmLinkedList contains -\nab");
}

TEST(CmContainer, ReadOwnershipTakesSixteenBitsInTheStreamsOrder)
{
    CmArray array;
    StreamDouble little({0x02, 0x00});
    EXPECT_TRUE(array.readOwnership(little));
    EXPECT_EQ(array.ownership(), 2);

    StreamDouble big({0x00, 0x01});
    big.byteSwap = 1;
    EXPECT_TRUE(array.readOwnership(big));
    EXPECT_EQ(array.ownership(), 1);

    StreamDouble shortStream({0x02});
    EXPECT_FALSE(array.readOwnership(shortStream));
    EXPECT_EQ(array.ownership(), 1);
}

TEST(CmContainer, EveryClassIsDeclaredWithItsParentAndFactory)
{
    struct Case
    {
        const FClass& record;
        const char* parent;
        bool factory;
    } cases[] = {
        {CmContainer::classRecord, "FShared", false},       {CmArray::classRecord, "CmContainer", true},
        {CmOrderedArray::classRecord, "CmContainer", true}, {CmLinkedList::classRecord, "CmContainer", true},
        {CmDLinkedList::classRecord, "CmContainer", true},  {CmIDLinkedList::classRecord, "CmContainer", true},
        {CmILinkedList::classRecord, "CmContainer", true},  {CmStack::classRecord, "CmLinkedList", true},
        {CmQueue::classRecord, "CmLinkedList", true},       {CmIDLink::classRecord, "CmObject", true},
        {CmILink::classRecord, "CmObject", true},           {CmAssociation::classRecord, "CmObject", true},
        {CmDictionary::classRecord, "CmDLinkedList", true}, {FIDSet::classRecord, "CmObject", true},
        {CmHashTable::classRecord, "CmContainer", true},    {CmHashDictionary::classRecord, "CmHashTable", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record.name());
        ASSERT_NE(c.record.parent(), nullptr);
        EXPECT_STREQ(c.record.parent()->name(), c.parent);
        EXPECT_EQ(c.record.version(), 0);
        CmObject* object = c.record.createInstance();
        EXPECT_EQ(object != nullptr, c.factory);
        if (!object)
            continue;
        EXPECT_STREQ(object->className(), c.record.name());
        EXPECT_TRUE(object->isKindOf(c.parent));
        EXPECT_TRUE(object->isKindOf("CmObject"));
        CmObject* copy = object->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isClass(c.record.name()));
        copy->release();
        object->release();
    }
    // Factory-made objects start as the classes describe.
    CmArray* array = static_cast<CmArray*>(CmArray::classRecord.createInstance());
    EXPECT_EQ(array->size(), 0);
    EXPECT_EQ(array->growStep(), 10);
    array->release();
    CmHashTable* table = static_cast<CmHashTable*>(CmHashTable::classRecord.createInstance());
    EXPECT_EQ(table->size(), 10);
    table->release();
}

} // namespace
