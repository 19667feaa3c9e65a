#include "frame/collect/message.h"

#include "frame/base/class_registry.h"
#include "frame/collect/array.h"

#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

TEST(FMessage, IdentifiersHashNamesAsSignedBytes)
{
    struct Case
    {
        const char* name;
        int32_t id;
    };
    const Case cases[] = {{"a", 5097}, {"abc", 107043}, {"closeWindow", -1457611493}, {"\xE9", 4977}, {"", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FMessage message(c.name);
        EXPECT_EQ(FMessage::hashName(c.name), c.id);
        EXPECT_EQ(message.id(), c.id);
        EXPECT_TRUE(message.is(c.name));
        EXPECT_TRUE(message.isId(c.id));
    }
    EXPECT_EQ(FMessage().id(), 0);
    EXPECT_TRUE(FMessage().is(""));
    EXPECT_TRUE(FMessage(nullptr).is(""));
    EXPECT_TRUE(FMessage(1002).isId(1002));
    EXPECT_FALSE(FMessage(1002).is("a"));
}

TEST(FMessage, AttributesReadOnlyAsTheirOwnType)
{
    FMessage message("test");
    CmObject object;
    message.setInt("int", -1);
    message.setFloat("float", 2.5);
    message.setObject("object", &object, false);
    EXPECT_EQ(message.getInt("int"), -1);
    EXPECT_EQ(message.attributes().getByIntId(FMessage::hashName("int"))->intValue(), -1); // sign-extended
    EXPECT_EQ(message.getFloat("int"), 0.0);
    EXPECT_EQ(message.getObject("int"), nullptr);
    EXPECT_EQ(message.getFloat("float"), 2.5);
    EXPECT_EQ(message.getInt("float"), 0);
    EXPECT_EQ(message.getObject("object"), &object);
    EXPECT_EQ(message.getInt("object"), 0);
    EXPECT_EQ(message.getInt("missing"), 0);
    EXPECT_EQ(message.getFloat("missing"), 0.0);
    EXPECT_EQ(message.getObject("missing"), nullptr);

    // A name keeps one attribute, whatever the type it is set to.
    message.setInt("float", 7);
    EXPECT_EQ(message.getInt("float"), 7);
    EXPECT_EQ(message.getFloat("float"), 0.0);
    EXPECT_EQ(message.attributes().elements()->count(), 3);
}

TEST(FMessage, ReplacingOrRemovingAnOwnedObjectReleasesIt)
{
    Tally tally;
    FMessage message("test");
    message.setObject("a", new Counted(tally), true);
    message.setObject("b", new Counted(tally), true);
    message.setFloat("a", 1.0);
    EXPECT_EQ(tally.destroyed, 1);
    EXPECT_TRUE(message.removeAttribute("b"));
    EXPECT_EQ(tally.destroyed, 2);
    EXPECT_FALSE(message.removeAttribute("b"));
    EXPECT_EQ(tally.retains, 0);
}

TEST(FMessage, SettingANullObjectRemovesTheAttribute)
{
    FMessage fresh("test");
    EXPECT_TRUE(fresh.setObject("x", nullptr, true));
    EXPECT_EQ(fresh.attributes().elements(), nullptr);
    EXPECT_FALSE(fresh.removeAttribute("x"));
    EXPECT_EQ(fresh.attributes().elements(), nullptr);

    Tally tally;
    fresh.setObject("x", new Counted(tally), true);
    fresh.setInt("y", 1);
    EXPECT_TRUE(fresh.setObject("x", nullptr, false));
    EXPECT_EQ(tally.destroyed, 1);
    EXPECT_EQ(fresh.attributes().getByIntId(FMessage::hashName("x")), nullptr);
    EXPECT_EQ(fresh.attributes().elements()->count(), 1);
}

TEST(FMessage, CopiesLeaveOutTransientElementsAndEmptyArrays)
{
    FMessage emptied("test");
    emptied.setInt("x", 1);
    emptied.removeAttribute("x");
    ASSERT_NE(emptied.attributes().elements(), nullptr);
    EXPECT_EQ(FMessage(emptied).attributes().elements(), nullptr);
    EXPECT_EQ(FMessage(FMessage("none")).attributes().elements(), nullptr);

    Tally tally;
    CmObject borrowed;
    const char* text = "borrowed text";
    FMessage message("copy");
    message.setObject("owned", new Counted(tally), true);
    message.setObject("borrowed", &borrowed, false);
    message.attributes().setStringById(1, text, true);
    message.attributes().setIntById(2, 5, 2); // transient
    message.attributes().setIntById(3, 6, 1); // marker bit 0 only

    std::unique_ptr<CmObject> clone(message.clone());
    auto* copy = dynamic_cast<FMessage*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id(), message.id());
    EXPECT_EQ(copy->attributes().elements()->count(), 4);
    EXPECT_EQ(copy->attributes().getByIntId(2), nullptr);
    EXPECT_EQ(copy->attributes().getByIntId(3)->flags(), FAttributeValue::kMarker | FAttributeValue::kInteger);
    EXPECT_EQ(copy->attributes().getByIntId(1)->getString(), text);
    EXPECT_EQ(copy->getObject("borrowed"), &borrowed);
    ASSERT_NE(copy->getObject("owned"), nullptr);
    EXPECT_NE(copy->getObject("owned"), message.getObject("owned"));
    EXPECT_EQ(tally.clones, 1);
    clone.reset();
    EXPECT_EQ(tally.destroyed, 1); // the clone's own object
}

TEST(FIDAttributes, KeysKeepUnsignedOrderAndTheirFirstMarker)
{
    FIDAttributes attributes;
    EXPECT_EQ(attributes.indexOfIntId(1), -1);
    EXPECT_EQ(attributes.getByIntId(1), nullptr);
    for (int32_t key : {5, -1, INT32_MIN, 1, 0})
        attributes.setIntById(key, key);
    std::vector<int32_t> order;
    for (int32_t i = 0; i < attributes.elements()->count(); ++i)
        order.push_back(static_cast<const FIntIDAttribute*>(attributes.elements()->at(i))->key);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 5, INT32_MIN, -1}));
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(attributes.indexOfIntId(order[i]), int32_t(i));

    // An existing key keeps its marker bits and changes type.
    attributes.setFloatById(-1, 0.5, 3);
    EXPECT_EQ(attributes.getByIntId(-1)->flags(), FAttributeValue::kFloat);
    attributes.setStringById(7, "seven", false, 3);
    EXPECT_EQ(attributes.getByIntId(7)->flags(), FAttributeValue::kMarkerBits | FAttributeValue::kString);
}

TEST(FIDAttributes, ObjectModesDecideWhatTheSetKeeps)
{
    Tally tally;
    auto* owned = new Counted(tally);
    auto* shared = new Counted(tally);
    Counted borrowed(tally);
    {
        FIDAttributes attributes;
        attributes.setValueById(1, owned, 1);
        attributes.setValueById(2, shared, 2);
        attributes.setValueById(3, &borrowed, 0);
        EXPECT_EQ(tally.retains, 1);
        EXPECT_EQ(attributes.getByIntId(2)->flags(), FAttributeValue::kObject | FAttributeValue::kShared);
    }
    EXPECT_EQ(tally.destroyed, 1); // the owned one; the shared one lives on with its creator's reference
    EXPECT_EQ(shared->refCount(), 1);
    shared->release();
    EXPECT_EQ(borrowed.refCount(), 1);
}

TEST(FrameMessageClasses, RegisterUnderTheirNamesAndStoredDataCannotMakeProcessServices)
{
    FClassRegistry* registry = FClassRegistry::instance();
    ASSERT_NE(registry, nullptr);
    struct Case
    {
        const char* name;
        const char* parent;
        bool fromData;
    };
    const Case cases[] = {
        {"FMessage", "FShared", true},
        {"FAttributeValue", "CmObject", true},
        {"FStringIDAttribute", "FAttributeValue", true},
        {"FIntIDAttribute", "FAttributeValue", true},
        {"FIntList", "CmObject", true},
        {"FFloatList", "CmObject", true},
        {"FStringList", "CmObject", true},
        {"FObjectList", "CmObject", true},
        {"FSubList", "CmObject", true},
        {"FBuffer", "CmObject", true},
        {"FMessenger", "CmObject", false},
        {"FReceiver", "CmObject", false},
        {"FDependencies", "CmObject", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CmObject> object(registry->create(c.name));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->isClass(c.name));
        EXPECT_TRUE(object->isKindOf(c.parent));
        EXPECT_EQ(object->classInfo()->version(), 0);
        std::unique_ptr<CmObject> checked(registry->createChecked(c.name, "CmObject"));
        EXPECT_EQ(checked != nullptr, c.fromData);
    }
    std::unique_ptr<CmObject> message(registry->create("FMessage"));
    EXPECT_EQ(static_cast<FMessage*>(message.get())->id(), 0);
}

} // namespace
