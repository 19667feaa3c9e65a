#include "frame/collect/attributes.h"

#include "frame/base/class_registry.h"
#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/attribute_lists.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/message.h"
#include "frame/collect/named_attributes.h"
#include "frame/collect/xml_placeholder.h"
#include "platform/base/four_char_code.h"
#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The member names in array order.
std::vector<std::string> namesOf(const FAttributes& tree)
{
    std::vector<std::string> names;
    const CmArray* members = tree.items();
    for (int32_t i = 0; i < members->count(); ++i)
        names.push_back(static_cast<const FStringIDAttribute*>(members->at(i))->key.text());
    return names;
}

struct ConversionCase
{
    const char* what;
    std::function<void(FAttributes&)> set;
    bool intOk;
    int64_t intValue;
    bool floatOk;
    double floatValue;
};

TEST(FAttributes, NumbersConvertBetweenTheirForms)
{
    const ConversionCase cases[] = {
        {"integer", [](FAttributes& t) { t.setInt("v", -5); }, true, -5, true, -5.0},
        {"float 2.9", [](FAttributes& t) { t.setFloat("v", 2.9); }, true, 2, true, 2.9},
        {"float -2.9", [](FAttributes& t) { t.setFloat("v", -2.9); }, true, -2, true, -2.9},
        {"float beyond 64 bits", [](FAttributes& t) { t.setFloat("v", 1e30); }, true, INT64_MAX, true, 1e30},
        {"string 42", [](FAttributes& t) { t.setString("v", "42"); }, true, 42, true, 42.0},
        {"string abc", [](FAttributes& t) { t.setString("v", "abc"); }, false, 0, false, 0},
        {"leading number", [](FAttributes& t) { t.setString("v", " -12abc"); }, true, -12, true, -12.0},
        {"exponent", [](FAttributes& t) { t.setString("v", "1.5e3"); }, true, 1, true, 1500.0},
        {"integer overflow", [](FAttributes& t) { t.setString("v", "99999999999999999999"); }, true, INT64_MAX, true,
         1e20},
        {"missing", [](FAttributes&) {}, false, 0, false, 0},
        {"list", [](FAttributes& t) { t.appendInt("v", 3); }, false, 0, false, 0},
    };
    for (const ConversionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FAttributes tree;
        c.set(tree);
        int64_t i = 77;
        double f = 77;
        EXPECT_EQ(tree.getInt64("v", i), c.intOk);
        EXPECT_EQ(i, c.intOk ? c.intValue : 77) << "a failed getter leaves the value";
        EXPECT_EQ(tree.getFloat("v", f), c.floatOk);
        EXPECT_DOUBLE_EQ(f, c.floatOk ? c.floatValue : 77);
        EXPECT_EQ(tree.getInt("v"), c.intOk ? c.intValue : 0);
    }
}

TEST(FAttributes, NarrowGettersTakeTheLowBits)
{
    FAttributes tree;
    tree.setInt("wide", 0x1234567801FF);
    tree.setInt("negative", -1);
    tree.setInt("one", 1);
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 9;
    float f32 = 0;
    bool flag = true;
    EXPECT_TRUE(tree.getInt8("wide", i8));
    EXPECT_EQ(i8, -1);
    EXPECT_TRUE(tree.getInt16("wide", i16));
    EXPECT_EQ(i16, 0x01FF);
    EXPECT_FALSE(tree.getInt32("missing", i32));
    EXPECT_EQ(i32, 9);
    EXPECT_TRUE(tree.getBool("negative", flag));
    EXPECT_FALSE(flag) << "only values above 0 are true";
    EXPECT_TRUE(tree.getBool("one", flag));
    EXPECT_TRUE(flag);
    tree.setFloat("third", 1.0 / 3);
    EXPECT_TRUE(tree.getFloat32("third", f32));
    EXPECT_EQ(f32, float(1.0 / 3));
}

TEST(FAttributes, SettingANameAgainReplacesTheMemberInPlace)
{
    FAttributes tree;
    tree.setInt("a", 1);
    tree.setInt("b", 2);
    tree.setString("a", "text");
    EXPECT_EQ(namesOf(tree), (std::vector<std::string>{"a", "b"}));
    EXPECT_STREQ(tree.getStringPtr("a"), "text");
    tree.setString("", "empty names are names");
    EXPECT_TRUE(tree.contains(""));
    EXPECT_FALSE(tree.contains("c"));

    tree.appendInt("a", 7);
    int64_t value = 0;
    EXPECT_TRUE(tree.nextInt("a", value));
    EXPECT_EQ(value, 7) << "appending to a string member replaced it by a one-item list";
    EXPECT_EQ(namesOf(tree).front(), "a");

    tree.removeAll();
    EXPECT_TRUE(namesOf(tree).empty());
    EXPECT_FALSE(tree.contains("b"));
}

TEST(FAttributes, ListsAreReadThroughTheirCursor)
{
    FAttributes tree;
    for (int64_t v : {1, 2, 3})
        tree.appendInt("list", v);
    std::vector<int64_t> read;
    int64_t value = 0;
    for (int i = 0; i < 5; ++i)
        read.push_back(tree.nextInt("list", value) ? value : -1);
    EXPECT_EQ(read, (std::vector<int64_t>{1, 2, 3, -1, 1})) << "after the end the cursor starts again";

    EXPECT_TRUE(tree.appendFloat("floats", 0.5));
    double f = 0;
    EXPECT_TRUE(tree.nextFloat("floats", f));
    EXPECT_EQ(f, 0.5);
    EXPECT_FALSE(tree.nextFloat("list", f)) << "an integer list is not a float list";

    EXPECT_TRUE(tree.rewind("list"));
    EXPECT_TRUE(tree.nextInt("list", value));
    EXPECT_EQ(value, 1);
    tree.setInt("plain", 1);
    EXPECT_FALSE(tree.rewind("plain"));

    // rewindAll reaches lists inside sub-trees and lists of sub-trees.
    auto* inner = new FAttributes;
    inner->appendInt("deep", 10);
    inner->appendInt("deep", 20);
    inner->nextInt("deep", value);
    tree.appendAttributes("subs", inner);
    tree.nextInt("list", value);
    tree.rewindAll();
    EXPECT_TRUE(inner->nextInt("deep", value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(tree.nextInt("list", value));
    EXPECT_EQ(value, 1);
}

TEST(FAttributes, StringsAreCopiedOrBorrowed)
{
    FAttributes tree;
    CmStringValue source("borrowed");
    tree.setString("b", source, false);
    tree.setString("c", source, true);
    EXPECT_EQ(tree.getStringPtr("b"), source.chars());
    EXPECT_NE(tree.getStringPtr("c"), source.chars());
    CmStringValue none;
    tree.setString("n", none, false);
    EXPECT_STREQ(tree.getStringPtr("n"), "");

    CmStringValue out("kept");
    EXPECT_FALSE(tree.getString("missing", out));
    EXPECT_STREQ(out.text(), "kept");
    EXPECT_TRUE(tree.getString("c", out));
    EXPECT_STREQ(out.text(), "borrowed");
    tree.setObject("object", new CmString("held"), true);
    EXPECT_TRUE(tree.getString("object", out)) << "a CmString object reads as a string";
    EXPECT_STREQ(out.text(), "held");

    const char* items[] = {"x", "y"};
    tree.appendString("list", items[0], false);
    tree.appendString("list", items[1], false);
    EXPECT_TRUE(tree.nextString("list", out));
    EXPECT_STREQ(out.text(), "x");
    EXPECT_TRUE(tree.nextString("list", out));
    EXPECT_FALSE(tree.nextString("list", out));
    EXPECT_TRUE(tree.nextString("list", out)) << "the cursor went back to the start";

    // Copied strings go to a linked list that reading consumes.
    tree.appendString("copies", "one", true);
    tree.appendString("copies", "two", true);
    const auto* list = static_cast<CmLinkedList*>(tree.find("copies")->objectValue());
    ASSERT_TRUE(list->isClass("CmLinkedList"));
    EXPECT_TRUE(tree.nextString("copies", out));
    EXPECT_STREQ(out.text(), "one");
    EXPECT_TRUE(tree.nextString("copies", out));
    EXPECT_STREQ(out.text(), "two");
    EXPECT_FALSE(tree.nextString("copies", out));
    EXPECT_TRUE(list->isEmpty());
}

TEST(FAttributes, ObjectMembersFollowTheirOwnership)
{
    Tally tally;
    FAttributes tree;
    tree.setInt("x", 1);
    EXPECT_TRUE(tree.setObject("x", nullptr, true));
    EXPECT_TRUE(tree.contains("x")) << "setObject with null changes nothing";
    EXPECT_TRUE(tree.setMember("x", nullptr, true));
    EXPECT_FALSE(tree.contains("x")) << "setMember with null removes the member";

    Counted borrowed(tally, 1);
    tree.setObject("borrowed", &borrowed, false);
    tree.setObject("owned", new Counted(tally, 2), true);
    CmObject* got = tree.getObject("owned");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->refCount(), 2) << "the caller gets a reference";
    got->release();
    EXPECT_EQ(tree.getObject("owned", "CmString"), nullptr) << "not a kind of the class asked for";
    EXPECT_EQ(tally.retains, 1);
    tree.setMember("owned", nullptr, false);
    EXPECT_EQ(tally.destroyed, 1) << "removing an owned member releases the object";
    tree.removeAll();
    EXPECT_EQ(tally.destroyed, 1) << "a borrowed object is left alone";
    EXPECT_EQ(borrowed.refCount(), 1);
}

TEST(FAttributes, ObjectListsHandOutTheirItems)
{
    Tally tally;
    Counted a(tally, 1), b(tally, 2);
    FAttributes tree;
    tree.appendObject("list", &a);
    tree.appendObject("list", &b);
    EXPECT_EQ(tree.nextObject("list"), &a);
    EXPECT_EQ(tree.nextObject("list", "CmString"), nullptr) << "the wrong kind is skipped, not handed over";
    EXPECT_EQ(tree.nextObject("list"), nullptr);
    EXPECT_EQ(tree.nextObject("list"), &a);
    EXPECT_EQ(tally.releases, 0) << "borrowed items are never released";

    // A linked list hands over its elements with their references.
    auto* owned = new CmLinkedList;
    owned->setOwnership(CmContainer::kOwned);
    owned->append(new CmString("s"));
    owned->append(new Counted(tally, 3));
    tree.setMember("linked", owned, true);
    CmObject* first = tree.nextObject("linked", "CmString");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->refCount(), 1);
    first->release();
    EXPECT_EQ(tree.nextObject("linked", "CmString"), nullptr);
    EXPECT_EQ(tally.destroyed, 1) << "an element of the wrong kind taken off the list is released";
    EXPECT_TRUE(owned->isEmpty());
}

TEST(FAttributes, SubTreesStoreAndRestoreObjects)
{
    FAttributes tree;
    auto* sub = new FAttributes;
    sub->setInt("n", 5);
    tree.setMember("sub", sub, true);
    EXPECT_EQ(tree.getAttributes("sub"), sub);
    EXPECT_EQ(sub->refCount(), 1) << "getAttributes adds no reference";
    CmObject* got = tree.getObject("sub", "FAttributes");
    EXPECT_EQ(got, sub);
    got->release();

    const CmString saved("value");
    EXPECT_TRUE(tree.storeObject("string", saved));
    EXPECT_STREQ(tree.getAttributes("string")->getStringPtr("s"), "value");
    CmString restored;
    EXPECT_TRUE(tree.restoreObject("string", restored));
    EXPECT_STREQ(restored.value.text(), "value");
    EXPECT_FALSE(tree.restoreObject("missing", restored));

    // The saved trees borrow the characters, so the strings outlive the reading.
    const CmString one("one"), two("two");
    EXPECT_TRUE(tree.appendStoredObject("strings", one));
    EXPECT_TRUE(tree.appendStoredObject("strings", two));
    std::vector<std::string> read;
    while (tree.restoreNextObject("strings", restored))
        read.push_back(restored.value.text());
    EXPECT_EQ(read, (std::vector<std::string>{"one", "two"}));
    FAttributes* next = tree.nextAttributes("strings");
    ASSERT_NE(next, nullptr) << "the cursor went back to the start";
    EXPECT_EQ(next->refCount(), 2);
    next->release();

    // An object that refuses to save leaves no member.
    CmObject plain;
    EXPECT_FALSE(tree.storeObject("plain", plain));
    EXPECT_FALSE(tree.contains("plain"));
}

TEST(FAttributes, BytesAreCopiedOrBorrowed)
{
    uint8_t bytes[4] = {1, 2, 3, 4};
    FAttributes tree;
    tree.setData("copy", bytes, 4, true);
    tree.setData("view", bytes, 4, false);
    bytes[0] = 9;
    uint8_t out[4] = {};
    EXPECT_TRUE(tree.getData("copy", out, 4));
    EXPECT_EQ(out[0], 1);
    EXPECT_TRUE(tree.getData("view", out, 3));
    EXPECT_EQ(out[0], 9);
    EXPECT_FALSE(tree.getData("view", out, 5)) << "fewer bytes than asked";
    EXPECT_EQ(tree.getDataSize("copy"), 4u);
    EXPECT_EQ(tree.getDataSize("missing"), 0u);
    tree.setInt("number", 3);
    EXPECT_FALSE(tree.getData("number", out, 1));
}

TEST(FAttributes, ClonesCopyOwnedMembersAndLeaveOutTransientOnes)
{
    FAttributes empty;
    empty.items();
    const FAttributes emptyClone(empty);
    EXPECT_NE(emptyClone.items(), nullptr);
    EXPECT_EQ(emptyClone.items()->count(), 0);

    Tally tally;
    Counted borrowed(tally);
    const char* chars = "borrowed";
    FAttributes tree;
    tree.setInt("n", 1);
    tree.setStringMember("transient", "x", false, 2);
    tree.setObject("borrowed", &borrowed, false);
    tree.setStringMember("chars", chars, true, 0);
    auto* sub = new FAttributes;
    sub->setInt("inner", 2);
    tree.setMember("sub", sub, true);
    tree.appendInt("list", 3);

    auto* clone = static_cast<FAttributes*>(tree.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(namesOf(*clone), (std::vector<std::string>{"n", "borrowed", "chars", "sub", "list"}));
    EXPECT_EQ(clone->find("borrowed")->objectValue(), &borrowed);
    EXPECT_EQ(clone->getStringPtr("chars"), chars);
    EXPECT_NE(clone->getAttributes("sub"), sub);
    EXPECT_EQ(clone->getAttributes("sub")->getInt("inner"), 2);
    EXPECT_NE(clone->find("list")->objectValue(), tree.find("list")->objectValue());
    EXPECT_EQ(tally.clones, 0);
    clone->release();
}

TEST(FAttributes, TreesSavedIntoEachOtherShareTheirMembers)
{
    auto* a = new FAttributes;
    FAttributes b;
    b.setInt("dropped", 1);
    EXPECT_TRUE(a->saveAttributes(b));
    a->setInt("shared", 7);
    EXPECT_EQ(b.getInt("shared"), 7);
    EXPECT_FALSE(b.contains("dropped"));
    a->release();
    EXPECT_EQ(b.getInt("shared"), 7) << "the array lives on in the other tree";

    FAttributes c;
    EXPECT_TRUE(c.loadAttributes(b));
    c.setInt("back", 1);
    EXPECT_TRUE(b.contains("back"));
    EXPECT_TRUE(b.saveAttributes(b));
    EXPECT_EQ(b.getInt("back"), 1);
}

TEST(FAttributes, TagSetsTravelThroughAdditionalAttributes)
{
    const int32_t tag = int32_t(platform::fourCharCodeLowFirst("abcd"));
    const int32_t shortTag = int32_t(platform::fourCharCodeLowFirst("xy"));
    auto* object = new CmString("obj");
    FIDAttributes tags;
    tags.setIntById(tag, 42);
    tags.setStringById(shortTag, "text", false);
    tags.setFloatById(3, 0.25, 1); // marked 0x40: stays out
    tags.setValueById(int32_t(platform::fourCharCodeLowFirst("objc")), object, 1);

    FAttributes tree;
    EXPECT_TRUE(tree.storeTagAttributes(tags));
    FAttributes* additional = tree.getAttributes(FAttributes::kAdditionalAttributes);
    ASSERT_NE(additional, nullptr);
    EXPECT_EQ(additional->getInt("abcd"), 42);
    EXPECT_STREQ(additional->getStringPtr("xy"), "text");
    EXPECT_EQ(additional->items()->count(), 3);

    FIDAttributes restored;
    EXPECT_TRUE(tree.restoreTagAttributes(restored));
    EXPECT_FALSE(tree.contains(FAttributes::kAdditionalAttributes));
    ASSERT_NE(restored.getByIntId(tag), nullptr);
    EXPECT_EQ(restored.getByIntId(tag)->intValue(), 42);
    EXPECT_STREQ(restored.getByIntId(shortTag)->getString(), "text");
    // The tree only borrowed the object, so the restored set owns a copy of its own.
    CmObject* copy = restored.getByIntId(int32_t(platform::fourCharCodeLowFirst("objc")))->objectValue();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, object);
    EXPECT_STREQ(static_cast<CmString*>(copy)->value.text(), "obj");
    EXPECT_FALSE(tree.restoreTagAttributes(restored));

    FIDAttributes marked;
    marked.setIntById(tag, 1, 1);
    FAttributes untouched;
    EXPECT_TRUE(untouched.storeTagAttributes(marked));
    EXPECT_FALSE(untouched.contains(FAttributes::kAdditionalAttributes));
}

TEST(FAttributes, NamedSetsTravelThroughAdditionalAttributes)
{
    FNamedAttributes names;
    names.setIntByName("Count", 3);
    names.setFloatByName("Gain", 0.5);
    names.setStringByName("Hidden", "x", false, 1);
    names.setValueByName("Object", new CmString("o"), 1);
    FAttributes tree;
    EXPECT_TRUE(tree.storeNamedAttributes(names));
    EXPECT_EQ(tree.getAttributes(FAttributes::kAdditionalAttributes)->items()->count(), 3);

    FNamedAttributes restored;
    EXPECT_TRUE(tree.restoreNamedAttributes(restored));
    EXPECT_EQ(restored.getByName("Count")->intValue(), 3);
    EXPECT_EQ(restored.getByName("Gain")->floatValue(), 0.5);
    EXPECT_EQ(restored.getByName("Hidden"), nullptr);
    EXPECT_TRUE(restored.getByName("Object")->objectValue()->isClass("CmString"));
    EXPECT_TRUE(restored.removeByName("Count"));
    EXPECT_FALSE(restored.removeByName("Count"));
}

TEST(FAttributes, IsCreatedByItsNameAndItsAlias)
{
    for (const char* name : {"FAttributes", "Attributes"})
    {
        CmObject* made = FClassRegistry::instance()->createChecked(name, "CmObject");
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isKindOf("FAttributes"));
        made->release();
    }
    EXPECT_STREQ(FAttributes::classRecord.storedName(), "Attributes");
}

TEST(CmString, AttributeFormIsTheStringMemberS)
{
    CmString string("abc");
    FAttributes tree;
    EXPECT_TRUE(string.saveAttributes(tree));
    EXPECT_EQ(tree.getStringPtr("s"), string.value.chars()) << "the member borrows the characters";
    CmString loaded;
    EXPECT_TRUE(loaded.loadAttributes(tree));
    EXPECT_STREQ(loaded.value.text(), "abc");
    FAttributes empty;
    EXPECT_FALSE(loaded.loadAttributes(empty));
}

TEST(CmContainer, AttributeFormListsTheElementsWithTheMode)
{
    Tally tally;
    CmLinkedList source;
    source.setOwnership(CmContainer::kOwned);
    source.append(new Counted(tally, 1));
    source.append(new Counted(tally, 2));
    FAttributes tree;
    EXPECT_TRUE(source.saveAttributes(tree));
    EXPECT_EQ(tree.getInt("ownership"), 1);

    CmArray loaded;
    EXPECT_TRUE(loaded.loadAttributes(tree));
    EXPECT_EQ(keysOf(loaded), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(loaded.ownership(), CmContainer::kOwned);
    loaded.setOwnership(CmContainer::kBorrowed); // the source still holds them
}

// A resolver for placeholders of one class, standing for fixed objects.
class Placeholder : public FShared
{
public:
    explicit Placeholder(CmObject* target) : target(target) {}
    CmObject* target;
};

class TestResolver : public FXmlPlaceholderResolver
{
public:
    bool isPlaceholder(const CmObject& object) const override
    {
        return dynamic_cast<const Placeholder*>(&object) != nullptr;
    }
    CmObject* resolve(CmObject& placeholder, const char*) const override
    {
        CmObject* target = static_cast<Placeholder&>(placeholder).target;
        if (target)
            target->retain();
        return target;
    }
    bool isReading() const override { return reading; }
    bool reading = false;
};

TEST(FAttributes, PlaceholdersResolveThroughTheInstalledResolver)
{
    TestResolver resolver;
    FXmlPlaceholderResolver* previous = FXmlPlaceholderResolver::install(&resolver);
    auto* target = new CmString("target");
    FAttributes tree;
    tree.setMember("lost", new Placeholder(nullptr), true);
    tree.setMember("found", new Placeholder(target), true);
    CmObject* got = tree.getObject("found", "CmString");
    EXPECT_EQ(got, target);
    EXPECT_EQ(target->refCount(), 2);
    got->release();
    EXPECT_EQ(tree.getObject("lost"), nullptr);

    auto* list = new CmLinkedList;
    list->setOwnership(CmContainer::kOwned);
    list->append(new Placeholder(target));
    list->append(new Placeholder(nullptr));
    tree.setMember("list", list, true);
    tree.resolveAll();
    EXPECT_EQ(namesOf(tree), (std::vector<std::string>{"found", "list"})) << "an unresolved member is removed";
    EXPECT_EQ(tree.find("found")->objectValue(), target);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->at(0), target);

    // While a document is read, strings come from linked lists only.
    tree.appendString("strings", "borrowed", false);
    resolver.reading = true;
    CmStringValue out;
    EXPECT_FALSE(tree.nextString("strings", out));
    FXmlPlaceholderResolver::install(previous);
    EXPECT_TRUE(tree.nextString("strings", out));
    target->release();
}

} // namespace
