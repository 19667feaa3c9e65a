#include "frame/base/class.h"
#include "frame/base/class_registry.h"
#include "frame/base/shared.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace
{

class AbstractProbe : public FShared
{
    FCLASS_DECLARE(AbstractProbe)
public:
    virtual void mustOverride() = 0;
};

class ConcreteProbe : public AbstractProbe
{
    FCLASS_DECLARE(ConcreteProbe)
public:
    void mustOverride() override {}
    int32_t field = 0;
};

// Declares no record of its own: it answers for its base.
class UnrecordedProbe : public ConcreteProbe
{
};

} // namespace

FCLASS_DEFINE(AbstractProbe, FShared, 2)
FCLASS_DEFINE(ConcreteProbe, AbstractProbe, 3)

namespace
{

// Counts destructions and hook calls.
class Tracked : public CmObject
{
public:
    explicit Tracked(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Tracked() override
    {
        if (destroyed_)
            ++*destroyed_;
    }
    void changedHook() override { ++hookCalls; }
    int hookCalls = 0;

private:
    int* destroyed_;
};

TEST(CmObject, NameTestsFollowTheClassChain)
{
    CmObject plain;
    FShared shared;
    FThreadShared threadShared;
    ConcreteProbe concrete;
    UnrecordedProbe unrecorded;
    struct Case
    {
        const CmObject* object;
        const char* className;
        std::vector<const char*> kinds;
    } cases[] = {
        {&plain, "CmObject", {"CmObject"}},
        {&shared, "FShared", {"FShared", "CmObject"}},
        {&threadShared, "FThreadShared", {"FThreadShared", "CmObject"}},
        {&concrete, "ConcreteProbe", {"ConcreteProbe", "AbstractProbe", "FShared", "CmObject"}},
        {&unrecorded, "ConcreteProbe", {"ConcreteProbe", "AbstractProbe", "FShared", "CmObject"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        EXPECT_STREQ(c.object->className(), c.className);
        EXPECT_TRUE(c.object->isClass(c.className));
        EXPECT_EQ(c.object->isClass("CmObject"), c.object == &plain);
        EXPECT_STREQ(c.object->classInfo()->name(), c.className);
        for (const char* kind : c.kinds)
            EXPECT_TRUE(c.object->isKindOf(kind)) << kind;
        for (const char* other : {"FThreadShared", "cmobject", "CmObjec", "", static_cast<const char*>(nullptr)})
        {
            bool expected = false;
            for (const char* kind : c.kinds)
                expected = expected || (other && std::strcmp(kind, other) == 0);
            EXPECT_EQ(c.object->isKindOf(other), expected) << (other ? other : "null");
        }
    }
}

TEST(CmObject, OrdersByUnsignedAddressAndHashesInRange)
{
    CmObject pair[2];
    EXPECT_EQ(pair[0].compare(&pair[0]), 0);
    EXPECT_EQ(pair[1].compare(&pair[0]), 1);
    EXPECT_EQ(pair[0].compare(&pair[1]), -1);

    // Objects whose address has bit 31 set (negative when cut to 32 signed bits) and clear: reserve 4 GB + 8 KB of
    // address space, so that both kinds of page lie inside.
    const size_t span = (size_t(1) << 32) + 0x2000;
    void* reserved = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    const auto base = (reinterpret_cast<uintptr_t>(reserved) + 0xFFF) & ~uintptr_t(0xFFF);
    for (uintptr_t bit31 : {uintptr_t(0), uintptr_t(0x80000000u)})
    {
        uintptr_t page = base;
        while ((page & 0x80000000u) != bit31)
            page += 0x1000;
        ASSERT_EQ(mprotect(reinterpret_cast<void*>(page), 0x1000, PROT_READ | PROT_WRITE), 0);
        auto* object = new (reinterpret_cast<void*>(page + 0x10)) CmObject;
        for (int32_t size : {1, 7, 256, 1000, 65537, 2147483647})
        {
            const int32_t h = object->hash(size);
            EXPECT_GE(h, 0);
            EXPECT_LT(h, size);
            EXPECT_EQ(uintptr_t(h), reinterpret_cast<uintptr_t>(object) % uintptr_t(size));
        }
        EXPECT_EQ(object->hash(0), 0);
        EXPECT_EQ(object->hash(-5), 0);
        object->~CmObject();
    }
    munmap(reserved, span);
}

TEST(CmObject, PlainObjectBelongsToItsCreator)
{
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    object->retain();
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(CmObject, Defaults)
{
    Tracked object;
    Tracked dependent;
    object.changed(1);
    EXPECT_EQ(object.hookCalls, 1);
    EXPECT_TRUE(object.isEqual(&object));
    EXPECT_FALSE(object.isEqual(&dependent));
    EXPECT_TRUE(object.initialize());
    EXPECT_TRUE(object.isValid());

    std::ostringstream out;
    object.print(out);
    EXPECT_EQ(out.str(), "Object - CmObject\n");

    std::unique_ptr<CmObject> copy(CmObject().clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isClass("CmObject"));
}

// Records for the name order: only their names matter.
FClass orderA("TestOrderA", nullptr, nullptr, 0, 0);
FClass orderB("TestOrderB", nullptr, nullptr, 0, 0);
FClass orderPrefix("TestOrder", nullptr, nullptr, 0, 0);
FClass orderHigh("TestOrder\xE9", nullptr, nullptr, 0, 0);

TEST(FClass, ComparesNamesAsUnsignedBytesOppositeToAddressOrder)
{
    struct Case
    {
        const FClass* self;
        const FClass* other;
        int32_t expected;
    } cases[] = {
        {&orderA, &orderB, 1},       {&orderB, &orderA, -1},    {&orderA, &orderA, 0},    {&orderPrefix, &orderA, 1},
        {&orderA, &orderPrefix, -1}, {&orderHigh, &orderB, -1}, {&orderB, &orderHigh, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.self->compare(c.other), c.expected) << c.self->name() << " vs " << c.other->name();
}

TEST(FClass, RecordStandsForItsClass)
{
    const FClass& record = ConcreteProbe::classRecord;
    EXPECT_STREQ(record.className(), "ConcreteProbe");
    EXPECT_STREQ(record.storedName(), "ConcreteProbe");
    EXPECT_TRUE(record.isClass("ConcreteProbe"));
    EXPECT_TRUE(record.isKindOf("AbstractProbe"));
    EXPECT_TRUE(record.isKindOf("CmObject"));
    EXPECT_FALSE(record.isKindOf("FThreadShared"));
    EXPECT_EQ(record.classInfo(), &FClass::classRecord);
    EXPECT_EQ(record.parent(), &AbstractProbe::classRecord);
    EXPECT_EQ(record.version(), 3);
    EXPECT_EQ(record.instanceSize(), sizeof(ConcreteProbe));

    CmObject* made = record.clone();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isClass("ConcreteProbe"));
    EXPECT_EQ(made->refCount(), 1);
    made->release();

    EXPECT_EQ(AbstractProbe::classRecord.factory(), nullptr);
    EXPECT_EQ(AbstractProbe::classRecord.clone(), nullptr);
    EXPECT_TRUE(AbstractProbe::classRecord.isKindOf("FShared"));
}

TEST(FClass, FactoryOfTheRecordClassMakesABlankRecord)
{
    std::unique_ptr<CmObject> made(FClass::classRecord.createInstance());
    auto* blank = dynamic_cast<FClass*>(made.get());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->name(), nullptr);
    EXPECT_EQ(blank->parent(), nullptr);
    EXPECT_EQ(blank->factory(), nullptr);
    EXPECT_EQ(blank->version(), 0);
    EXPECT_FALSE(blank->isKindOf("CmObject"));
    EXPECT_EQ(blank->clone(), nullptr);
    EXPECT_FALSE(FClassRegistry::instance()->containsPtr(blank));
}

TEST(FClass, EveryDeclaredRecordIsRegistered)
{
    for (const FClass* record : {&CmObject::classRecord, &FClass::classRecord, &FShared::classRecord,
                                 &FThreadShared::classRecord, &AbstractProbe::classRecord, &ConcreteProbe::classRecord})
        EXPECT_TRUE(FClassRegistry::instance()->containsPtr(record)) << record->name();
}

} // namespace
