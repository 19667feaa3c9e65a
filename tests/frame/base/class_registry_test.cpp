#include "frame/base/class_registry.h"

#include "frame/base/hooks.h"
#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/btree.h"
#include "frame/collect/dictionary.h"
#include "frame/collect/hash_table.h"
#include "frame/collect/id_set.h"
#include "frame/collect/intrusive_list.h"
#include "frame/collect/linked_list.h"
#include "frame/storage/stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

int constructed = 0;

class RegistryProbe : public FShared
{
    FCLASS_DECLARE(RegistryProbe)
public:
    RegistryProbe() { ++constructed; }
};

class AliasedProbe : public RegistryProbe
{
    FCLASS_DECLARE(AliasedProbe)
};

// Stands for a class whose construction reaches outside the process.
class ReachingOutProbe : public FShared
{
    FCLASS_DECLARE(ReachingOutProbe)
public:
    ReachingOutProbe() { ++constructed; }
};

} // namespace

FCLASS_DEFINE(RegistryProbe, FShared, 0)
FCLASS_DEFINE(AliasedProbe, RegistryProbe, 1)
FCLASS_DEFINE_ALIAS(AliasedProbe, "Aliased Probe")
FCLASS_DEFINE_NOT_FROM_DATA(ReachingOutProbe, FShared, 0)

namespace
{

const FClassRegistry& registry()
{
    return *FClassRegistry::instance();
}

struct Created
{
    explicit Created(CmObject* object) : object(object) {}
    ~Created()
    {
        if (object)
            object->release();
    }
    CmObject* object;
};

TEST(FClassRegistry, FindsEveryFoundationClass)
{
    const FClass* records[] = {
        &CmObject::classRecord,       &FClass::classRecord,        &FShared::classRecord,
        &FThreadShared::classRecord,  &CmString::classRecord,      &FStream::classRecord,
        &CmContainer::classRecord,    &CmArray::classRecord,       &CmOrderedArray::classRecord,
        &CmLinkedList::classRecord,   &CmStack::classRecord,       &CmQueue::classRecord,
        &CmDLinkedList::classRecord,  &CmIDLink::classRecord,      &CmILink::classRecord,
        &CmIDLinkedList::classRecord, &CmILinkedList::classRecord, &CmAssociation::classRecord,
        &CmDictionary::classRecord,   &CmHashTable::classRecord,   &CmHashDictionary::classRecord,
        &FIDSet::classRecord,         &CmBTree::classRecord,       &CmBTreeDictionary::classRecord,
        &FClassRegistry::classRecord, &FInitializer::classRecord,  &FTerminator::classRecord,
    };
    for (const FClass* record : records)
    {
        const char* name = record->name();
        EXPECT_EQ(registry().find(name), record) << name;
        Created made(registry().create(name));
        EXPECT_EQ(made.object ? made.object->classInfo() : nullptr, record->factory() ? record : nullptr) << name;
    }
    // Abstract or without a default constructor: known, but never created.
    for (const char* name : {"CmContainer", "FStream", "FClassRegistry", "FInitializer"})
    {
        EXPECT_NE(registry().find(name), nullptr) << name;
        EXPECT_EQ(registry().create(name), nullptr) << name;
    }
}

TEST(FClassRegistry, AnswersNullForNamesNoClassHas)
{
    const std::string huge(100000, 'C');
    for (const char* name : {"cmstring", "CMSTRING", "CmString ", " CmString", "CmStrin", "", "NoSuchClass",
                             huge.c_str(), static_cast<const char*>(nullptr)})
    {
        const int before = constructed;
        EXPECT_EQ(registry().find(name), nullptr) << (name ? name : "null");
        EXPECT_EQ(registry().create(name), nullptr);
        EXPECT_EQ(registry().createChecked(name, "CmObject"), nullptr);
        EXPECT_EQ(constructed, before);
    }
}

TEST(FClassRegistry, CreatesAnAliasedClassByBothNames)
{
    const FClass* alias = registry().find("Aliased Probe");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->aliasOf(), &AliasedProbe::classRecord);
    EXPECT_EQ(alias->parent(), nullptr);
    EXPECT_FALSE(alias->isKindOf("CmObject"));
    EXPECT_STREQ(AliasedProbe::classRecord.storedName(), "Aliased Probe");
    EXPECT_STREQ(AliasedProbe::classRecord.name(), "AliasedProbe");

    for (const char* name : {"Aliased Probe", "AliasedProbe"})
    {
        Created made(registry().create(name));
        ASSERT_TRUE(made.object) << name;
        EXPECT_TRUE(made.object->isClass("AliasedProbe"));
        EXPECT_TRUE(made.object->isKindOf("RegistryProbe"));
        EXPECT_FALSE(made.object->isKindOf("Aliased Probe"));
    }
}

// Stored data names a class; the reader says which class it expects. A refused class is never constructed.
TEST(FClassRegistry, CreatesForStoredDataOnlyWhatTheReaderExpects)
{
    const struct
    {
        const char* name;
        const char* expected;
        bool created;
    } cases[] = {
        {"RegistryProbe", "RegistryProbe", true},  {"RegistryProbe", "FShared", true},
        {"RegistryProbe", "CmObject", true},       {"AliasedProbe", "RegistryProbe", true},
        {"Aliased Probe", "RegistryProbe", true},  {"Aliased Probe", "AliasedProbe", true},
        {"RegistryProbe", "AliasedProbe", false},  {"RegistryProbe", "CmString", false},
        {"RegistryProbe", "registryprobe", false}, {"RegistryProbe", "", false},
        {"RegistryProbe", nullptr, false},         {"Aliased Probe", "CmString", false},
        {"ReachingOutProbe", "CmObject", false},   {"ReachingOutProbe", "ReachingOutProbe", false},
        {"CmContainer", "CmObject", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " for " + (c.expected ? c.expected : "null"));
        const int before = constructed;
        Created made(registry().createChecked(c.name, c.expected));
        EXPECT_EQ(made.object != nullptr, c.created);
        if (made.object)
        {
            EXPECT_TRUE(made.object->isKindOf(c.expected));
        }
        EXPECT_EQ(constructed, before + (c.created ? 1 : 0));
    }
    // Code that means to make one still can.
    Created made(registry().create("ReachingOutProbe"));
    EXPECT_TRUE(made.object && made.object->isClass("ReachingOutProbe"));
}

TEST(FClassRegistry, CopyLeavesTheProcessWideRegistryInPlace)
{
    FClassRegistry* global = FClassRegistry::instance();
    ASSERT_TRUE(global);
    EXPECT_TRUE(global->isKindOf("CmBTree"));
    EXPECT_TRUE(global->isKindOf("CmContainer"));
    EXPECT_EQ(global->ownership(), CmContainer::kBorrowed);
    {
        std::unique_ptr<CmObject> copy(global->clone());
        auto* copied = dynamic_cast<FClassRegistry*>(copy.get());
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->count(), global->count());
        EXPECT_EQ(copied->find("CmString"), &CmString::classRecord);
        CmString notARecord;
        EXPECT_FALSE(copied->add(&notARecord));
    }
    EXPECT_EQ(FClassRegistry::instance(), global);
    EXPECT_EQ(global->find("CmString"), &CmString::classRecord);
}

} // namespace
