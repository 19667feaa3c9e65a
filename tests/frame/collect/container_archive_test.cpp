#include "frame/base/binary_archive.h"
#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/dictionary.h"
#include "frame/collect/hash_table.h"
#include "frame/collect/linked_list.h"
#include "frame/storage/memory_stream.h"
#include "tests/frame/base/archive_classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

struct Kind
{
    const char* name;
    std::function<CmContainer*()> make;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> list = {
        {"CmArray", [] { return new CmArray(0, 7); }},
        {"CmOrderedArray", [] { return new CmOrderedArray; }},
        {"CmLinkedList", [] { return new CmLinkedList; }},
        {"CmDLinkedList", [] { return new CmDLinkedList; }},
        {"CmStack", [] { return new CmStack; }},
        {"CmQueue", [] { return new CmQueue; }},
        {"CmHashTable", [] { return new CmHashTable; }},
        {"CmDictionary", [] { return new CmDictionary; }},
        {"CmHashDictionary", [] { return new CmHashDictionary; }},
    };
    return list;
}

TEST(ContainerArchiveForm, EmptyContainerStoresModeAndCountAndReadsBackInThatMode)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        CmContainer* container = kind.make();
        container->setOwnership(CmContainer::kShared);
        const bool isArray = std::string(kind.name) == "CmArray";
        // Only CmArray's form starts with its grow step.
        EXPECT_EQ(membersOf(*container), hexBytes(isArray ? "07 00 00 00 02 00 00 00 00 00" : "02 00 00 00 00 00"));

        CmObject* read = container->classInfo()->createInstance();
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(loadMembers(membersOf(*container), *read));
        auto* readContainer = static_cast<CmContainer*>(read);
        EXPECT_EQ(readContainer->ownership(), CmContainer::kShared);
        EXPECT_TRUE(readContainer->isEmpty());
        if (isArray)
        {
            EXPECT_EQ(static_cast<CmArray*>(read)->growStep(), 7);
        }
        read->release();
        container->release();
    }
}

TEST(ContainerArchiveForm, ElementsRoundTripWithSharedElementsReadOnce)
{
    const int alive = Parcel::alive;
    {
        for (const Kind& kind : kinds())
        {
            if (std::string(kind.name).find("Dictionary") != std::string::npos)
                continue;
            SCOPED_TRACE(kind.name);
            CmContainer* container = kind.make();
            container->setOwnership(CmContainer::kShared);
            auto* twice = new Parcel(1);
            auto* other = new Parcel(2);
            container->add(twice);
            container->add(other);
            container->add(twice);
            twice->release();
            other->release();

            FMemoryStream stream;
            {
                FBinaryArchive writer(stream, true);
                ASSERT_TRUE(writer.writeRoot(container));
            }
            container->release();
            stream.rewind();
            CmObject* read = nullptr;
            {
                FBinaryArchive reader(stream, false);
                read = reader.readRoot(kind.name);
                EXPECT_EQ(reader.errorCode(), 0);
            }
            ASSERT_NE(read, nullptr);
            auto* readContainer = static_cast<CmContainer*>(read);
            EXPECT_EQ(readContainer->count(), 3);
            EXPECT_EQ(readContainer->occurrencesOf(readContainer->at(0)) +
                          readContainer->occurrencesOf(readContainer->at(1)) +
                          readContainer->occurrencesOf(readContainer->at(2)),
                      5)
                << "one element twice, the other once";
            if (std::string(kind.name) == "CmHashTable")
            {
                EXPECT_EQ(readContainer->size(), 10) << "the table keeps its own bucket count";
            }
            read->release();
        }
    }
    EXPECT_EQ(Parcel::alive, alive);
}

TEST(ContainerArchiveForm, DictionariesRoundTripAndDropPairsWhoseKeyIsPresent)
{
    const int alive = Parcel::alive;
    {
        // The container form of a list of pairs is a dictionary's form: the second pair's key repeats the first's.
        CmDLinkedList pairs;
        pairs.setOwnership(CmContainer::kOwned);
        auto* firstKey = new CmString("k");
        auto* firstValue = new Parcel(1);
        auto* secondKey = new CmString("k");
        auto* secondValue = new Parcel(2);
        auto* otherKey = new CmString("m");
        auto* otherValue = new Parcel(3);
        pairs.add(new CmAssociation(firstKey, firstValue));
        pairs.add(new CmAssociation(secondKey, secondValue));
        pairs.add(new CmAssociation(otherKey, otherValue));
        const std::vector<uint8_t> bytes = membersOf(pairs);
        for (CmObject* object :
             std::initializer_list<CmObject*>{firstKey, firstValue, secondKey, secondValue, otherKey, otherValue})
            object->release();

        for (CmContainer* dictionary : {(CmContainer*)new CmDictionary, (CmContainer*)new CmHashDictionary})
        {
            SCOPED_TRACE(dictionary->className());
            EXPECT_TRUE(loadMembers(bytes, *dictionary));
            EXPECT_EQ(dictionary->count(), 2);
            EXPECT_EQ(dictionary->ownership(), CmContainer::kOwned);
            CmString probe("k");
            const CmObject* value = dictionary->isClass("CmDictionary")
                                        ? static_cast<CmDictionary*>(dictionary)->valueFor(&probe)
                                        : static_cast<CmHashDictionary*>(dictionary)->valueFor(&probe);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(static_cast<const Parcel*>(value)->value, 1);
            dictionary->release();
        }
    }
    EXPECT_EQ(Parcel::alive, alive) << "the refused pair's value must be let go";
}

TEST(ContainerArchiveForm, FixedArrayLetsGoOfElementsItHasNoPlaceFor)
{
    const int alive = Parcel::alive;
    {
        CmArray stored(3, 0);
        stored.setOwnership(CmContainer::kOwned);
        for (int32_t i = 0; i < 3; ++i)
            stored.add(new Parcel(i));
        CmArray read;
        EXPECT_TRUE(loadMembers(membersOf(stored), read));
        EXPECT_EQ(read.growStep(), 0);
        EXPECT_EQ(read.count(), 0);
        EXPECT_EQ(read.ownership(), CmContainer::kOwned);
    }
    EXPECT_EQ(Parcel::alive, alive);
}

TEST(ContainerArchiveForm, DamagedHeadersAreRefusedBeforeAnythingIsRead)
{
    struct Case
    {
        const char* name;
        bool array;
        const char* bytes;
        bool loads;
    } cases[] = {
        {"negative grow step", true, "FF FF FF FF 01 00 00 00 00 00", false},
        {"count beyond the data", true, "0A 00 00 00 01 00 FF FF FF 7F", false},
        {"negative count", false, "01 00 FF FF FF FF", false},
        {"unknown mode", false, "07 00 00 00 00 00", false},
        {"cut count", false, "01 00 00 00", false},
        {"null element", false, "01 00 01 00 00 00 00 00 00 00", false},
        {"grow step larger than any block", true, "FF FF FF 7F 01 00 00 00 00 00", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmContainer* container = c.array ? (CmContainer*)new CmArray : (CmContainer*)new CmLinkedList;
        EXPECT_EQ(loadMembers(hexBytes(c.bytes), *container), c.loads);
        EXPECT_TRUE(container->isEmpty());
        container->release();
    }
}

TEST(ContainerArchiveForm, AssociationWithoutValueFailsAndLetsGoOfItsKey)
{
    const int alive = Parcel::alive;
    {
        auto* key = new Parcel(1);
        CmAssociation pair(key, nullptr);
        FMemoryStream stream;
        {
            FBinaryArchive writer(stream, true);
            writer.writeObject(&pair, true);
        }
        key->release();
        stream.rewind();
        FBinaryArchive reader(stream, false);
        EXPECT_EQ(reader.readObject("CmAssociation", true), nullptr);
        EXPECT_EQ(reader.errorCode(), FArchive::kLoadFailed);
    }
    EXPECT_EQ(Parcel::alive, alive);
}

} // namespace
