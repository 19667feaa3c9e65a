#include "frame/base/variant.h"

#include "frame/gui/component/delegating_unknown.h"
#include "frame/gui/component/plug_interfaces.h"

#include <cstring>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// An object that counts its destructions and clones; equal to any other probe of the same value.
struct Probe : CmObject
{
    explicit Probe(int v) : value(v) {}
    Probe(const Probe& other) : CmObject(other), value(other.value) { ++clones; }
    ~Probe() override { ++destroyed; }
    CmObject* clone() const override { return new Probe(*this); }
    bool isEqual(const CmObject* other) const override
    {
        auto* probe = dynamic_cast<const Probe*>(other);
        return probe && probe->value == value;
    }
    int value;
    static inline int clones = 0;
    static inline int destroyed = 0;
};
} // namespace

TEST(Variant, EqualityIsByKindButOrderByNumber)
{
    CmVariant three, threeDouble, twelve, twelveAndAHalf, empty, alsoEmpty;
    three.setInteger(3);
    threeDouble.setDouble(3.0);
    twelve.setInteger(12);
    twelveAndAHalf.setString("12.5");
    EXPECT_FALSE(three.isEqual(&threeDouble));
    EXPECT_EQ(three.compare(&threeDouble), 0);
    EXPECT_EQ(twelveAndAHalf.compare(&twelve), 1);
    EXPECT_EQ(twelve.compare(&twelveAndAHalf), -1);
    EXPECT_TRUE(empty.isEqual(&alsoEmpty));

    CmVariant emptyText, nullText, word, other;
    emptyText.setString("");
    nullText.setString(nullptr);
    word.setString("b");
    other.setString("a");
    EXPECT_TRUE(emptyText.isEqual(&nullText));
    EXPECT_FALSE(emptyText.isEqual(&word));
    EXPECT_EQ(word.compare(&other), 1);
    CmVariant notANumber;
    notANumber.setString("x1");
    EXPECT_EQ(notANumber.asDouble(), 0);

    CmVariant noObject, noObjectEither;
    noObject.setObject(nullptr);
    noObjectEither.setObject(nullptr);
    EXPECT_FALSE(noObject.isEqual(&noObjectEither));
}

TEST(Variant, AssigningABorrowedObjectOwnsAClone)
{
    Probe original(7);
    Probe::clones = Probe::destroyed = 0;
    CmVariant borrowed;
    borrowed.setObject(&original);
    {
        CmVariant copy;
        copy.assign(borrowed);
        EXPECT_TRUE(copy.isOwned());
        EXPECT_NE(copy.object(), &original);
        EXPECT_TRUE(copy.isEqual(&borrowed));
        EXPECT_EQ(Probe::clones, 1);
        copy.clear();
        EXPECT_EQ(Probe::destroyed, 1) << "the clone is released";
        EXPECT_EQ(copy.kind(), CmVariant::Empty);
    }
    borrowed.clear();
    EXPECT_EQ(Probe::destroyed, 1) << "the borrowed object is left alone";

    char text[] = "take";
    CmVariant borrowedText;
    borrowedText.setString(text);
    std::unique_ptr<CmObject> clone(borrowedText.clone());
    auto* copy = dynamic_cast<CmVariant*>(clone.get());
    ASSERT_NE(copy, nullptr);
    text[0] = 'm';
    EXPECT_STREQ(copy->string(), "take");
    EXPECT_TRUE(copy->isOwned());
}

namespace
{
struct Interface : IUnknown
{
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown ? this : nullptr;
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override { return ULONG(--references); }
    int references = 1;
};
} // namespace

TEST(Variant, TakesComponentValues)
{
    CmVariant variant;
    CmComponentValue value;
    value.flags = CmComponentValue::Integer;
    value.integer = -5;
    variant.assignComponentValue(value);
    EXPECT_EQ(variant.kind(), CmVariant::Integer);
    EXPECT_EQ(variant.integer(), -5);

    value.flags = CmComponentValue::Float | CmComponentValue::Owned;
    value.floating = 0.5;
    variant.assignComponentValue(value);
    EXPECT_EQ(variant.kind(), CmVariant::Double);
    EXPECT_EQ(variant.asDouble(), 0.5);

    char text[] = "gain";
    value.flags = CmComponentValue::String;
    value.string = text;
    variant.assignComponentValue(value);
    text[0] = 'r';
    EXPECT_STREQ(variant.string(), "gain");
    EXPECT_TRUE(variant.isOwned());

    Interface inner;
    value.flags = CmComponentValue::Interface;
    value.object = &inner;
    variant.assignComponentValue(value);
    EXPECT_EQ(inner.references, 2);
    auto* wrapper = dynamic_cast<CmDelegatingUnknown*>(variant.object());
    ASSERT_NE(wrapper, nullptr);
    void* found = nullptr;
    EXPECT_EQ(wrapper->QueryInterface(IID_IUnknown, &found), S_OK);
    EXPECT_EQ(found, &inner);
    inner.Release();
    variant.clear();
    EXPECT_EQ(inner.references, 1) << "clearing releases the wrapper's reference";

    value.flags = 0x20;
    variant.assignComponentValue(value);
    EXPECT_EQ(variant.kind(), CmVariant::Empty);
    value.flags = 0;
}
