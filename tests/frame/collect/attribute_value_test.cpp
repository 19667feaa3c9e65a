#include "frame/collect/attribute_lists.h"
#include "frame/collect/attribute_value.h"

#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace
{

using Flag = FAttributeValue::Flag;

TEST(FAttributeValue, ObjectOwnershipDecidesRetainsAndReleases)
{
    struct Case
    {
        const char* name;
        uint16_t ownership;
        int retains;  // when set
        int releases; // when cleared
    };
    const Case cases[] = {{"borrowed", 0, 0, 0}, {"shared", Flag::kShared, 1, 1}, {"owned", Flag::kOwned, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tally tally;
        auto* object = new Counted(tally);
        object->retain(); // the test's own reference
        tally.retains = 0;
        {
            FAttributeValue value;
            value.setObject(object, c.ownership);
            EXPECT_EQ(value.flags(), Flag::kObject | c.ownership);
            EXPECT_EQ(value.objectValue(), object);
            EXPECT_EQ(tally.retains, c.retains);
            // Setting the same object again changes nothing, not even the ownership.
            value.setObject(object, c.ownership == Flag::kShared ? Flag::kOwned : Flag::kShared);
            EXPECT_EQ(value.flags(), Flag::kObject | c.ownership);
            EXPECT_EQ(tally.retains, c.retains);
            value.clear();
            EXPECT_EQ(value.flags(), Flag::kObject | c.ownership);
            EXPECT_EQ(value.objectValue(), nullptr);
            EXPECT_EQ(tally.releases, c.releases);
        }
        EXPECT_EQ(tally.releases, c.releases);
        object->release();
        if (c.ownership != Flag::kOwned)
            object->release();
        EXPECT_EQ(tally.destroyed, 1);
    }
}

TEST(FAttributeValue, DetachHandsTheObjectOverAndLeavesANullOwnedValue)
{
    Tally tally;
    auto* object = new Counted(tally);
    FAttributeValue value;
    value.setObject(object, Flag::kOwned);
    EXPECT_EQ(value.detachObject(), object);
    EXPECT_EQ(value.flags(), Flag::kObject | Flag::kOwned);
    EXPECT_EQ(value.objectValue(), nullptr);
    FAttributeValue copy(value);
    EXPECT_EQ(copy.flags(), Flag::kObject | Flag::kOwned);
    EXPECT_EQ(copy.objectValue(), nullptr);
    value.clear();
    EXPECT_EQ(tally.releases + tally.clones, 0);
    object->release();

    FAttributeValue number;
    number.setInt(3);
    EXPECT_EQ(number.detachObject(), nullptr);
    EXPECT_EQ(number.intValue(), 3);
}

TEST(FAttributeValue, MarkerBitsSurviveEverySetterClearAndCopy)
{
    CmObject object;
    const std::function<void(FAttributeValue&)> operations[] = {
        [](FAttributeValue& v) { v.setInt(-5); },
        [](FAttributeValue& v) { v.setFloat(0.25); },
        [&](FAttributeValue& v) { v.setObject(&object, 0); },
        [](FAttributeValue& v) { v.setString("text", false); },
        [](FAttributeValue& v) { v.setString("text", true); },
        [](FAttributeValue& v) { v.clear(); },
    };
    for (const auto& operation : operations)
    {
        FAttributeValue value(3);
        EXPECT_EQ(value.flags(), Flag::kMarkerBits);
        operation(value);
        EXPECT_EQ(value.flags() & Flag::kMarkerBits, Flag::kMarkerBits);
        EXPECT_EQ(FAttributeValue(value).flags(), value.flags());
    }
    EXPECT_EQ(FAttributeValue(1).flags(), Flag::kMarker);
    EXPECT_EQ(FAttributeValue(2).flags(), Flag::kTransient);
}

TEST(FAttributeValue, NumbersReadOnlyAsTheirOwnType)
{
    FAttributeValue value;
    value.setInt(INT64_MIN);
    EXPECT_EQ(value.intValue(), INT64_MIN);
    EXPECT_EQ(value.floatValue(), 0.0);
    EXPECT_EQ(value.objectValue(), nullptr);
    EXPECT_EQ(value.getString(), nullptr);
    value.setFloat(-0.5);
    EXPECT_EQ(value.flags(), Flag::kFloat);
    EXPECT_EQ(value.floatValue(), -0.5);
    EXPECT_EQ(value.intValue(), 0);
}

TEST(FAttributeValue, OwnedStringsCopyApartAndBorrowedOnesShare)
{
    const char* borrowedText = "borrowed";
    FAttributeValue borrowed;
    EXPECT_EQ(borrowed.setString(borrowedText, true), Flag::kString | Flag::kShared);
    FAttributeValue borrowedCopy(borrowed);
    EXPECT_EQ(borrowedCopy.getString(), borrowedText);

    char text[] = "owned";
    FAttributeValue owned;
    EXPECT_EQ(owned.setString(text, false), Flag::kString);
    EXPECT_NE(owned.getString(), text);
    FAttributeValue ownedCopy(owned);
    EXPECT_NE(ownedCopy.getString(), owned.getString());
    owned.setString("changed", false);
    EXPECT_STREQ(ownedCopy.getString(), "owned");
    EXPECT_STREQ(owned.getString(), "changed");

    // Between the forms: a borrowed string becomes owned and back.
    borrowed.setString("now owned", false);
    EXPECT_EQ(borrowed.flags(), Flag::kString);
    EXPECT_STREQ(borrowed.getString(), "now owned");
    borrowed.setString(borrowedText, true);
    EXPECT_EQ(borrowed.getString(), borrowedText);

    FAttributeValue nullBorrow, emptyOwned;
    nullBorrow.setString(nullptr, true);
    EXPECT_EQ(nullBorrow.getString(), nullptr);
    emptyOwned.setString("", false);
    EXPECT_STREQ(emptyOwned.getString(), "");
}

TEST(FAttributeValue, CopiesCloneOwnedObjectsAndRetainSharedOnes)
{
    Tally tally;
    FAttributeValue owned, shared;
    owned.setObject(new Counted(tally, 4), Flag::kOwned);
    auto* sharedObject = new Counted(tally);
    shared.setObject(sharedObject, Flag::kShared);
    sharedObject->release();
    tally = Tally{};
    {
        FAttributeValue ownedCopy(owned), sharedCopy(shared);
        EXPECT_NE(ownedCopy.objectValue(), owned.objectValue());
        EXPECT_EQ(static_cast<Counted*>(ownedCopy.objectValue())->key, 4);
        EXPECT_EQ(sharedCopy.objectValue(), sharedObject);
        EXPECT_EQ(tally.clones, 1);
        EXPECT_EQ(tally.retains, 1);
    }
    EXPECT_EQ(tally.destroyed, 1);
    EXPECT_EQ(sharedObject->refCount(), 1);

    // A string object held as an object reads as a string.
    auto* string = new CmString("object text");
    FAttributeValue stringObject;
    stringObject.setObject(string, Flag::kOwned);
    EXPECT_STREQ(stringObject.getString(), "object text");
}

TEST(FAttributeValue, KeyedFormsOrderByKey)
{
    FIntIDAttribute one(1), minusOne(-1), otherOne(1);
    EXPECT_EQ(one.compare(&minusOne), -1); // unsigned: 1 before 0xFFFFFFFF
    EXPECT_EQ(minusOne.compare(&one), 1);
    EXPECT_EQ(one.compare(&otherOne), 0);
    EXPECT_TRUE(one.isEqual(&otherOne));
    EXPECT_FALSE(one.isEqual(&minusOne));

    FStringIDAttribute empty(""), none(nullptr), alpha("alpha"), beta("beta");
    EXPECT_TRUE(empty.isEqual(&none));
    EXPECT_EQ(empty.compare(&none), 0);
    EXPECT_EQ(alpha.compare(&beta), -1);
    EXPECT_EQ(beta.compare(&alpha), 1);
    EXPECT_FALSE(alpha.isEqual(&one));

    alpha.setInt(3);
    std::unique_ptr<CmObject> clone(alpha.clone());
    auto* copy = dynamic_cast<FStringIDAttribute*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->key.text(), "alpha");
    EXPECT_EQ(copy->intValue(), 3);
}

TEST(AttributeLists, ClonesCopyItemsButOnlySubListsCopyWhatTheyHold)
{
    Tally tally;
    Counted shared(tally);
    FObjectList objects;
    CmObject* item = &shared;
    objects.items.add(&item);
    objects.cursor = 1;
    std::unique_ptr<FObjectList> objectsCopy(static_cast<FObjectList*>(objects.clone()));
    EXPECT_EQ(*objectsCopy->items.at(0), &shared);
    EXPECT_EQ(objectsCopy->items.capacity(), 10);
    EXPECT_EQ(objectsCopy->cursor, 1);
    EXPECT_EQ(tally.retains + tally.clones, 0);

    FSubList trees;
    trees.trees.add(new Counted(tally, 1));
    trees.trees.add(new Counted(tally, 2));
    std::unique_ptr<FSubList> treesCopy(static_cast<FSubList*>(trees.clone()));
    ASSERT_EQ(treesCopy->trees.count(), 2);
    EXPECT_NE(treesCopy->trees.at(0), trees.trees.at(0));
    EXPECT_EQ(treesCopy->trees.ownership(), CmContainer::kOwned);
    EXPECT_EQ(tally.clones, 2);
    treesCopy.reset();
    EXPECT_EQ(tally.destroyed, 2);

    char bytes[4] = {1, 2, 3, 4};
    FBuffer buffer(bytes, 4);
    std::unique_ptr<FBuffer> bufferCopy(static_cast<FBuffer*>(buffer.clone()));
    EXPECT_EQ(bufferCopy->data, bytes);
    EXPECT_EQ(bufferCopy->size, 4);

    FIntList numbers;
    const int64_t value = -7;
    numbers.items.add(&value);
    std::unique_ptr<FIntList> numbersCopy(static_cast<FIntList*>(numbers.clone()));
    EXPECT_EQ(*numbersCopy->items.at(0), -7);
    EXPECT_NE(numbersCopy->items.items(), numbers.items.items());
}

} // namespace
