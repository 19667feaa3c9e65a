#include "frame/collect/dictionary.h"
#include "frame/collect/id_set.h"

#include "frame/base/string.h"
#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace
{

TEST(CmAssociation, EqualsOrdersAndHashesByItsKey)
{
    CmString a("a"), a2("a"), b("b"), value("v");
    CmAssociation pair(&a, &value), samePair(&a2, nullptr), other(&b, nullptr), keyless(nullptr, &value);
    EXPECT_TRUE(pair.isEqual(&samePair));
    EXPECT_FALSE(pair.isEqual(&other));
    EXPECT_FALSE(pair.isEqual(&a)); // not an association
    EXPECT_FALSE(keyless.isEqual(&keyless));
    EXPECT_LT(pair.compare(&other), 0);
    EXPECT_EQ(pair.compare(&samePair), 0);
    EXPECT_EQ(keyless.compare(&pair), -1);
    EXPECT_EQ(pair.compare(&a), -1);
    EXPECT_EQ(pair.hash(1000), a.hash(1000));
    EXPECT_EQ(keyless.hash(7), keyless.CmObject::hash(7));

    std::ostringstream out;
    pair.print(out);
    keyless.print(out);
    EXPECT_EQ(out.str(), " (a, v)");
}

TEST(CmAssociation, CloneCopiesKeyAndValue)
{
    CmString key("k"), value("v");
    CmAssociation pair(&key, &value);
    auto* copy = static_cast<CmAssociation*>(pair.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->key(), &key);
    EXPECT_TRUE(copy->key()->isEqual(&key));
    EXPECT_TRUE(copy->value()->isEqual(&value));
    copy->key()->release();
    copy->value()->release();
    copy->release();

    CmAssociation empty;
    auto* emptyCopy = static_cast<CmAssociation*>(empty.clone());
    EXPECT_EQ(emptyCopy->key(), nullptr);
    EXPECT_EQ(emptyCopy->value(), nullptr);
    emptyCopy->release();
}

// Both dictionaries keep the same rules over different containers.
template <class Dictionary>
class Dictionaries : public ::testing::Test
{
};
using DictionaryTypes = ::testing::Types<CmDictionary, CmHashDictionary>;
TYPED_TEST_SUITE(Dictionaries, DictionaryTypes);

TYPED_TEST(Dictionaries, AnEqualKeyIsRefusedAndTheStoredValueKept)
{
    Tally tally;
    auto* key = new CmString("gain");
    auto* value = new Counted(tally, 1);
    auto* equalKey = new CmString("gain");
    auto* otherValue = new Counted(tally, 2);
    {
        TypeParam dictionary;
        dictionary.setOwnership(CmContainer::kOwned);
        EXPECT_TRUE(dictionary.add(key, value));
        EXPECT_FALSE(dictionary.add(equalKey, otherValue));
        EXPECT_EQ(dictionary.count(), 1);
        EXPECT_EQ(dictionary.valueFor(equalKey), value);
        EXPECT_EQ(tally.releases, 0);
        // An association refused by add(object) stays the caller's.
        CmAssociation duplicate(equalKey, otherValue);
        EXPECT_FALSE(dictionary.add(&duplicate));
        CmObject notAPair;
        EXPECT_FALSE(dictionary.add(&notAPair));
        EXPECT_FALSE(dictionary.add(nullptr));
    }
    EXPECT_EQ(tally.destroyed, 1); // the stored value, released with the dictionary
    EXPECT_EQ(equalKey->refCount(), 1);
    equalKey->release();
    otherValue->release();
}

TYPED_TEST(Dictionaries, KeylessPairsEqualNothingAndLeaveOnlyByPosition)
{
    CmObject v1, v2, v3;
    TypeParam dictionary;
    EXPECT_TRUE(dictionary.add(nullptr, &v1));
    EXPECT_TRUE(dictionary.add(nullptr, &v2));
    auto* keyless = new CmAssociation(nullptr, &v3);
    EXPECT_TRUE(dictionary.add(keyless));
    EXPECT_FALSE(dictionary.add(keyless)); // held already
    EXPECT_EQ(dictionary.count(), 3);
    EXPECT_EQ(dictionary.valueFor(nullptr), nullptr);
    EXPECT_FALSE(dictionary.removePtr(nullptr));
    EXPECT_TRUE(dictionary.removeAt(0)); // frees the association, in every mode
    {
        CmAutoPtr<CmIterator> iterator(dictionary.newIterator());
        EXPECT_TRUE(dictionary.remove(*iterator));
    }
    EXPECT_EQ(dictionary.count(), 1);
    dictionary.removeAll();
    EXPECT_TRUE(dictionary.isEmpty());
}

TYPED_TEST(Dictionaries, LookupsAskTheStoredKey)
{
    CmString name("name"), probe("name");
    CmObject identityKey, sameLooking, value1, value2;
    TypeParam dictionary;
    dictionary.add(&name, &value1);
    dictionary.add(&identityKey, &value2);

    EXPECT_EQ(dictionary.valueFor(&probe), &value1);
    EXPECT_EQ(dictionary.find(&probe), &name); // the stored key, not the pair
    ASSERT_NE(dictionary.findAssociation(&probe), nullptr);
    EXPECT_EQ(dictionary.findAssociation(&probe)->value(), &value1);
    EXPECT_TRUE(dictionary.contains(&probe));
    EXPECT_EQ(dictionary.occurrencesOf(&probe), 1);

    EXPECT_EQ(dictionary.valueFor(&identityKey), &value2);
    EXPECT_EQ(dictionary.valueFor(&sameLooking), nullptr);
    EXPECT_FALSE(dictionary.contains(&sameLooking));
    EXPECT_EQ(dictionary.occurrencesOf(&sameLooking), 0);
}

TYPED_TEST(Dictionaries, RemovingByKeyReleasesKeyAndValueByTheMode)
{
    for (int16_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        Tally tally;
        auto* key = new Counted(tally, 1);
        auto* value = new Counted(tally, 2);
        TypeParam dictionary;
        dictionary.setOwnership(mode);
        ASSERT_TRUE(dictionary.add(key, value));
        EXPECT_EQ(tally.retains, 0); // taken over, never retained
        EXPECT_FALSE(dictionary.removePtr(value));
        EXPECT_TRUE(dictionary.removePtr(key));
        EXPECT_TRUE(dictionary.isEmpty());
        EXPECT_EQ(tally.releases, mode == 0 ? 0 : 2);
        EXPECT_EQ(tally.destroyed, mode == 0 ? 0 : 2);
        if (mode == 0)
        {
            key->release();
            value->release();
        }
    }
}

TYPED_TEST(Dictionaries, RemoveAllReleasesKeysAndValuesAndKeepsTheMode)
{
    for (int16_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        Tally tally;
        std::vector<Counted*> objects;
        TypeParam dictionary;
        dictionary.setOwnership(mode);
        for (int32_t key = 0; key < 3; ++key)
        {
            objects.push_back(new Counted(tally, key));
            objects.push_back(new Counted(tally, 100 + key));
            dictionary.add(objects[objects.size() - 2], objects.back());
        }
        dictionary.removeAll();
        EXPECT_EQ(dictionary.ownership(), mode);
        EXPECT_EQ(dictionary.count(), 0);
        EXPECT_EQ(tally.releases, mode == 0 ? 0 : 6);
        if (mode == 0)
            for (Counted* object : objects)
                object->release();
        EXPECT_EQ(tally.destroyed, 6);
    }
}

TYPED_TEST(Dictionaries, ACopyHoldsAssociationsOfItsOwn)
{
    for (int16_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        Tally tally;
        auto* key = new Counted(tally, 1);
        auto* value = new Counted(tally, 2);
        auto* source = new TypeParam;
        source->setOwnership(mode);
        source->add(key, value);

        auto* copy = static_cast<TypeParam*>(source->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->ownership(), mode);
        ASSERT_EQ(copy->count(), 1);
        auto* pair = static_cast<CmAssociation*>(copy->at(0));
        EXPECT_NE(pair, source->at(0));
        if (mode == 1)
        {
            EXPECT_NE(pair->key(), key); // deep: clones of key and value
            EXPECT_EQ(tally.clones, 2);
        }
        else
        {
            EXPECT_EQ(pair->key(), key);
            EXPECT_EQ(key->refCount(), mode == 2 ? 2 : 1);
        }
        // Each dictionary lets go of what it holds only.
        source->release();
        EXPECT_EQ(tally.destroyed, mode == 1 ? 2 : 0);
        copy->release();
        if (mode == 0)
        {
            key->release();
            value->release();
        }
        EXPECT_EQ(tally.destroyed, mode == 1 ? 4 : 2);
    }
}

TYPED_TEST(Dictionaries, AssignFromAnotherDictionaryCopiesPairs)
{
    CmString k1("one"), k2("two");
    CmObject v1, v2;
    TypeParam source, target;
    source.add(&k1, &v1);
    target.add(&k2, &v2);
    target.assign(source);
    EXPECT_EQ(target.count(), 1);
    EXPECT_EQ(target.valueFor(&k1), &v1);
    EXPECT_EQ(target.valueFor(&k2), nullptr);
    EXPECT_NE(target.at(0), source.at(0));
}

TEST(CmDictionary, KeepsInsertionOrder)
{
    CmString c("c"), a("a"), b("b");
    CmDictionary dictionary;
    for (CmString* key : {&c, &a, &b})
        dictionary.add(key, key);
    CmAutoPtr<CmIterator> iterator(dictionary.newIterator());
    for (CmString* key : {&c, &a, &b})
        EXPECT_EQ(static_cast<CmAssociation*>(iterator->next())->key(), key);
    EXPECT_TRUE(iterator->done());
}

TEST(FIDSet, RunsThroughItsRangeAndStartsAgain)
{
    FIDSet menus(10000, 65535);
    EXPECT_EQ(menus.nextID(), 10001);
    EXPECT_EQ(menus.nextID(), 10002);
    int32_t last = 0;
    for (int32_t i = 10003; i <= 65534; ++i)
        last = menus.nextID();
    EXPECT_EQ(last, 65534);
    EXPECT_EQ(menus.nextID(), 10000);
    EXPECT_EQ(menus.nextID(), 10001);

    FIDSet* made = static_cast<FIDSet*>(FIDSet::classRecord.createInstance());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->nextID(), 1);
    made->release();

    // At the top of the int32 range the sequence starts again without overflowing.
    FIDSet top(INT32_MAX - 1, INT32_MAX);
    EXPECT_EQ(top.nextID(), INT32_MAX - 1);
    FIDSet full(INT32_MAX, INT32_MAX);
    EXPECT_EQ(full.nextID(), INT32_MAX);
    FIDSet copy(menus);
    EXPECT_EQ(copy.nextID(), 10002);
}

} // namespace
