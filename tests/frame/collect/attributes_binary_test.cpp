#include "frame/base/binary_archive.h"
#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/attribute_lists.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/attributes.h"
#include "frame/collect/buffer.h"
#include "frame/collect/linked_list.h"
#include "frame/storage/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A persistent class of the tests: saves its two coordinates as attributes.
class TreePoint : public FShared
{
    FCLASS_DECLARE(TreePoint)
public:
    TreePoint() = default;
    TreePoint(int64_t x, int64_t y) : x(x), y(y) {}
    bool saveAttributes(FAttributes& attributes) const override
    {
        attributes.setInt("x", x);
        attributes.setInt("y", y);
        return true;
    }
    bool loadAttributes(FAttributes& attributes) override
    {
        return attributes.getInt64("x", x) && attributes.getInt64("y", y);
    }
    int64_t x = 0;
    int64_t y = 0;
};
FCLASS_DEFINE(TreePoint, FShared, 0)

// A tree class of its own, written by class name.
class SettingsTree : public FAttributes
{
    FCLASS_DECLARE(SettingsTree)
};
FCLASS_DEFINE(SettingsTree, FAttributes, 0)

// A class stored data must never make; counts the objects made.
class OutsideReach : public FShared
{
    FCLASS_DECLARE(OutsideReach)
public:
    OutsideReach() { ++made; }
    OutsideReach(const OutsideReach& other) : FShared(other) { ++made; }
    bool loadAttributes(FAttributes&) override { return true; }
    static inline int made = 0;
};
FCLASS_DEFINE_NOT_FROM_DATA(OutsideReach, FShared, 0)

namespace
{

Bytes bytesOf(const FAttributes& tree, bool swap = false)
{
    FMemoryStream stream;
    stream.byteSwap = swap;
    FBinaryArchive archive(stream, true);
    EXPECT_TRUE(tree.store(archive));
    return Bytes(stream.data(), stream.data() + stream.size());
}

bool readInto(FAttributes& tree, const Bytes& bytes, bool swap = false)
{
    FMemoryStream stream;
    stream.byteSwap = swap;
    stream.write(bytes.data(), int32_t(bytes.size()));
    stream.rewind();
    FBinaryArchive archive(stream, false);
    return tree.load(archive);
}

// Hand-made data: typed values in little-endian order, strings in the stream form.
class Writer
{
public:
    Writer& i16(int16_t v) { return raw(&v, 2); }
    Writer& i32(int32_t v) { return raw(&v, 4); }
    Writer& i64(int64_t v) { return raw(&v, 8); }
    Writer& str(const std::string& s)
    {
        if (s.empty())
            return i32(0);
        i32(int32_t(s.size() + 1));
        return raw(s.c_str(), s.size() + 1);
    }
    // A member header: name, type, and for objects the kind.
    Writer& member(const std::string& name, int16_t type) { return str(name).i16(type); }
    Writer& object(const std::string& name, int16_t kind) { return member(name, 2).i16(kind); }
    Writer& raw(const void* p, size_t n)
    {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        return *this;
    }
    Bytes bytes;
};

TEST(AttributesBinaryForm, IsByteExactInBothByteOrders)
{
    FAttributes tree;
    tree.setInt("a", 1);
    EXPECT_EQ(bytesOf(tree), (Bytes{0x01, 0, 0, 0, 0x02, 0, 0, 0, 'a', 0, 0x01, 0, 0x01, 0, 0, 0, 0, 0, 0, 0}));
    const Bytes swapped{0, 0, 0, 0x01, 0, 0, 0, 0x02, 'a', 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x01};
    EXPECT_EQ(bytesOf(tree, true), swapped);
    FAttributes read;
    EXPECT_TRUE(readInto(read, swapped, true));
    EXPECT_EQ(read.getInt("a"), 1);

    const FAttributes empty;
    EXPECT_EQ(bytesOf(empty), (Bytes{0, 0, 0, 0}));
    FAttributes readEmpty;
    EXPECT_TRUE(readInto(readEmpty, Bytes{0, 0, 0, 0}));
    EXPECT_EQ(readEmpty.items()->count(), 0);
}

TEST(AttributesBinaryForm, StringMembersUpToTenThousandBytes)
{
    FAttributes tree;
    tree.setString("e", "");
    EXPECT_EQ(bytesOf(tree), Writer().i32(1).member("e", 8).i32(0).bytes);
    FAttributes read;
    ASSERT_TRUE(readInto(read, bytesOf(tree)));
    EXPECT_STREQ(read.getStringPtr("e"), "");

    for (const size_t size : {10000, 10001})
    {
        FAttributes big;
        const std::string text(size, 'x');
        big.setString("big", text.c_str());
        FAttributes back;
        EXPECT_EQ(readInto(back, bytesOf(big)), size == 10000) << size;
        if (size == 10000)
        {
            EXPECT_EQ(std::strlen(back.getStringPtr("big")), 10000u);
        }
    }
}

TEST(AttributesBinaryForm, ListsReadBackInTheirReadersForms)
{
    FAttributes tree;
    auto* emptyList = new FIntList;
    tree.setMember("none", emptyList, true);
    EXPECT_EQ(bytesOf(tree), Writer().i32(1).object("none", 2).i32(0).bytes);
    FAttributes read;
    ASSERT_TRUE(readInto(read, bytesOf(tree)));
    EXPECT_FALSE(read.contains("none")) << "an empty integer list reads back as no member";

    // Borrowed strings come back as a linked list of string objects, consumed by reading.
    FAttributes strings;
    strings.appendString("s", "one", false);
    strings.appendString("s", "two", false);
    FAttributes back;
    ASSERT_TRUE(readInto(back, bytesOf(strings)));
    EXPECT_TRUE(back.find("s")->objectValue()->isClass("CmLinkedList"));
    CmStringValue value;
    EXPECT_TRUE(back.nextString("s", value));
    EXPECT_STREQ(value.text(), "one");
    EXPECT_TRUE(back.nextString("s", value));
    EXPECT_FALSE(back.nextString("s", value));

    // Reading into a tree that holds the integer list appends to it.
    FAttributes target;
    target.appendInt("n", 1);
    FAttributes more;
    more.appendInt("n", 2);
    more.appendInt("n", 3);
    ASSERT_TRUE(readInto(target, bytesOf(more)));
    std::vector<int64_t> items;
    for (int64_t n = 0; target.nextInt("n", n);)
        items.push_back(n);
    EXPECT_EQ(items, (std::vector<int64_t>{1, 2, 3}));
}

TEST(AttributesBinaryForm, OtherObjectsGoByTheirStoredClassName)
{
    FAttributes tree;
    auto* settings = new SettingsTree;
    settings->setInt("v", 4);
    tree.setMember("settings", settings, true);
    const Bytes bytes = bytesOf(tree);
    const Bytes head = Writer().i32(1).object("settings", 108).str("SettingsTree").bytes;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
    FAttributes read;
    ASSERT_TRUE(readInto(read, bytes));
    CmObject* object = read.getObject("settings", "SettingsTree");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<FAttributes*>(object)->getInt("v"), 4);
    object->release();

    // A linked list of objects that are not strings goes by class name too, and reads back as a list of them.
    auto* points = new CmLinkedList;
    points->setOwnership(CmContainer::kOwned);
    points->append(new TreePoint(1, 2));
    points->append(new TreePoint(3, 4));
    FAttributes list;
    list.setMember("points", points, true);
    FAttributes back;
    ASSERT_TRUE(readInto(back, bytesOf(list)));
    std::vector<int64_t> coordinates;
    while (CmObject* point = back.nextObject("points", "TreePoint"))
    {
        coordinates.push_back(static_cast<TreePoint*>(point)->x);
        coordinates.push_back(static_cast<TreePoint*>(point)->y);
        point->release();
    }
    EXPECT_EQ(coordinates, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST(AttributesBinaryForm, OlderFormsOfArchiveObjectsAreRead)
{
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        const Bytes head = Writer().i32(2).object("list", 1).i32(2).bytes;
        stream.write(head.data(), int32_t(head.size()));
        CmString a("a"), b("b"), c("c");
        archive.writeObject(&a, true);
        archive.writeObject(&b, true);
        const Bytes second = Writer().object("one", 8).bytes;
        stream.write(second.data(), int32_t(second.size()));
        archive.writeObject(&c, true);
    }
    stream.rewind();
    FBinaryArchive archive(stream, false);
    FAttributes tree;
    ASSERT_TRUE(tree.load(archive));
    CmStringValue value;
    EXPECT_TRUE(tree.nextString("list", value));
    EXPECT_STREQ(value.text(), "a");
    EXPECT_TRUE(tree.nextString("list", value));
    EXPECT_STREQ(value.text(), "b");
    EXPECT_TRUE(tree.getString("one", value));
    EXPECT_STREQ(value.text(), "c");

    // A stored null reference in a list of kind 1 fails the read.
    FMemoryStream nullStream;
    {
        FBinaryArchive writer(nullStream, true);
        const Bytes head = Writer().i32(1).object("list", 1).i32(1).bytes;
        nullStream.write(head.data(), int32_t(head.size()));
        writer.writeObject(nullptr, true);
    }
    nullStream.rewind();
    FBinaryArchive reader(nullStream, false);
    FAttributes failed;
    EXPECT_FALSE(failed.load(reader));
}

TEST(AttributesBinaryForm, ATreeOfEveryKindRoundTripsInAnArchive)
{
    static const char borrowed[] = "borrowed";
    static const uint8_t block[3] = {7, 8, 9};
    auto* tree = new FAttributes;
    tree->setInt("int", -3);
    tree->setFloat("float", 0.125);
    tree->setString("string", "text");
    tree->setStringMember("borrowed", borrowed, true, 0);
    tree->appendInt("ints", 5);
    tree->appendFloat("floats", 2.5);
    tree->appendString("strings", borrowed, false);
    tree->appendString("copies", "copy", true);
    TreePoint origin(0, 0), corner(5, 6);
    tree->appendObject("objects", &origin);
    tree->appendObject("objects", &corner);
    auto* sub = new FAttributes;
    sub->setInt("depth", 1);
    tree->appendAttributes("subs", sub);
    auto* inner = new FAttributes;
    inner->setString("name", "inner");
    tree->setMember("tree", inner, true);
    tree->setData("copied", block, 3, true);
    tree->setData("viewed", block, 2, false);
    tree->setMember("point", new TreePoint(1, 1), true);
    auto* owned = new CmArray;
    owned->setOwnership(CmContainer::kOwned);
    owned->add(new TreePoint(8, 9));
    tree->setMember("array", owned, true);

    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        ASSERT_TRUE(archive.writeRoot(tree));
    }
    tree->release();
    stream.rewind();
    FBinaryArchive archive(stream, false);
    auto* read = static_cast<FAttributes*>(archive.readRoot("FAttributes"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getInt("int"), -3);
    double f = 0;
    EXPECT_TRUE(read->getFloat("float", f));
    EXPECT_EQ(f, 0.125);
    EXPECT_STREQ(read->getStringPtr("string"), "text");
    EXPECT_STREQ(read->getStringPtr("borrowed"), "borrowed");
    int64_t n = 0;
    EXPECT_TRUE(read->nextInt("ints", n));
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(read->nextFloat("floats", f));
    EXPECT_EQ(f, 2.5);
    CmStringValue value;
    EXPECT_TRUE(read->nextString("strings", value));
    EXPECT_STREQ(value.text(), "borrowed");
    EXPECT_TRUE(read->nextString("copies", value));
    EXPECT_STREQ(value.text(), "copy");
    for (int64_t x : {0, 5})
    {
        CmObject* point = read->nextObject("objects", "TreePoint");
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(static_cast<TreePoint*>(point)->x, x);
        point->release();
    }
    FAttributes* readSub = read->nextAttributes("subs");
    ASSERT_NE(readSub, nullptr);
    EXPECT_EQ(readSub->getInt("depth"), 1);
    readSub->release();
    EXPECT_STREQ(read->getAttributes("tree")->getStringPtr("name"), "inner");
    uint8_t bytes[3] = {};
    EXPECT_TRUE(read->getData("copied", bytes, 3));
    EXPECT_EQ(Bytes(bytes, bytes + 3), (Bytes{7, 8, 9}));
    EXPECT_EQ(read->getDataSize("viewed"), 2u);
    CmObject* memory = read->getObject("viewed", "FMemoryStream");
    ASSERT_NE(memory, nullptr);
    memory->release();
    CmObject* point = read->getObject("point", "TreePoint");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(static_cast<TreePoint*>(point)->y, 1);
    point->release();

    // The container comes back owning its elements: removing one releases it.
    auto* array = static_cast<CmArray*>(read->getObject("array", "CmArray"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->ownership(), CmContainer::kOwned);
    ASSERT_EQ(array->count(), 1);
    CmObject* element = array->at(0);
    element->retain();
    EXPECT_TRUE(array->removeAt(0));
    EXPECT_EQ(element->refCount(), 1);
    element->release();
    array->release();
    read->release();
}

TEST(AttributesBinaryForm, MalformedDataFailsTheRead)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"more members than bytes", Writer().i32(0x7FFFFFFF).bytes},
        {"negative member count", Writer().i32(-1).bytes},
        {"unknown type", Writer().i32(1).member("x", 3).i64(0).bytes},
        {"empty type", Writer().i32(1).member("x", 0).bytes},
        {"unknown kind", Writer().i32(1).object("x", 9).i32(0).bytes},
        {"integer list longer than the data", Writer().i32(1).object("x", 2).i32(0x10000000).i64(1).bytes},
        {"string list longer than the data", Writer().i32(1).object("x", 4).i32(0x40000000).bytes},
        {"sub-trees longer than the data", Writer().i32(1).object("x", 5).i32(0x40000000).i32(0).bytes},
        {"objects longer than the data", Writer().i32(1).object("x", 101).i32(0x20000000).bytes},
        {"archive objects longer than the data", Writer().i32(1).object("x", 1).i32(0x40000000).bytes},
        {"bytes beyond the data", Writer().i32(1).object("x", 7).i32(100).i32(0).bytes},
        {"negative byte count", Writer().i32(1).object("x", 7).i32(-1).bytes},
        {"negative string size", Writer().i32(1).member("x", 8).i32(-1).bytes},
        {"string beyond the data", Writer().i32(1).member("x", 8).i32(20).raw("abc", 3).bytes},
        {"name longer than the data", Writer().i32(1).i32(40000).bytes},
        {"sub-tree cut short", Writer().i32(1).object("x", 6).i32(1).member("y", 1).bytes},
    };
    for (const Case& c : cases)
    {
        FAttributes tree;
        EXPECT_FALSE(readInto(tree, c.bytes)) << c.what;
    }
}

// A chain of sub-trees, levels trees deep in all.
Bytes nestedTrees(int levels)
{
    Writer writer;
    for (int i = 1; i < levels; ++i)
        writer.i32(1).object("n", 6);
    return writer.i32(0).bytes;
}

TEST(AttributesBinaryForm, NestingIsCapped)
{
    FAttributes deepest;
    EXPECT_TRUE(readInto(deepest, nestedTrees(FAttributes::kMaxNesting)));
    FAttributes tooDeep;
    EXPECT_FALSE(readInto(tooDeep, nestedTrees(FAttributes::kMaxNesting + 1)));

    // Writing refuses what reading would, so a tree that holds itself cannot run away either.
    FAttributes loop;
    loop.setObject("self", &loop, false);
    FMemoryStream stream;
    FBinaryArchive archive(stream, true);
    EXPECT_FALSE(loop.store(archive));
}

TEST(AttributesBinaryForm, ObjectsAreMadeOnlyFromClassesStoredDataMayName)
{
    const Bytes bytes = Writer()
                            .i32(3)
                            .object("unknown", 108)
                            .str("NoSuchClass")
                            .i32(0)
                            .object("refused", 108)
                            .str("OutsideReach")
                            .i32(0)
                            .object("list", 101)
                            .i32(2)
                            .str("OutsideReach")
                            .i32(0)
                            .str("TreePoint")
                            .i32(2)
                            .member("x", 1)
                            .i64(3)
                            .member("y", 1)
                            .i64(4)
                            .bytes;
    OutsideReach::made = 0;
    FAttributes tree;
    ASSERT_TRUE(readInto(tree, bytes));
    EXPECT_EQ(OutsideReach::made, 0);
    EXPECT_FALSE(tree.contains("unknown"));
    EXPECT_FALSE(tree.contains("refused"));
    const auto* list = static_cast<CmLinkedList*>(tree.find("list")->objectValue());
    ASSERT_EQ(list->count(), 1) << "entries without an object are left out";
    EXPECT_TRUE(list->at(0)->isClass("TreePoint"));
}

TEST(AttributesBinaryForm, DamagedDataNeverCrashesTheReader)
{
    FAttributes tree;
    tree.setInt("i", 1);
    tree.setFloat("f", 1.5);
    tree.setString("s", "text");
    tree.appendInt("ints", 1);
    tree.appendFloat("floats", 1);
    tree.appendString("strings", "a", true);
    TreePoint point(1, 2);
    tree.appendObject("objects", &point);
    auto* sub = new FAttributes;
    sub->setInt("x", 1);
    tree.appendAttributes("subs", sub);
    auto* inner = new FAttributes;
    inner->setString("y", "z");
    tree.setMember("tree", inner, true);
    tree.setData("data", "abcd", 4, true);
    tree.setMember("point", new TreePoint(3, 4), true);
    const Bytes bytes = bytesOf(tree);

    // A tree whose count is cut off reads as empty, so only members cut short are bound to fail.
    int failed = 0;
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        FAttributes read;
        failed += !readInto(read, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)));
    }
    EXPECT_GT(failed, int(bytes.size()) * 9 / 10);
    std::mt19937 random(1863);
    std::uniform_int_distribution<size_t> position(0, bytes.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round)
    {
        Bytes damaged = bytes;
        for (int k = round % 4; k >= 0; --k)
            damaged[position(random)] = uint8_t(byte(random));
        FAttributes read;
        readInto(read, damaged);
    }
}

TEST(CmBuffer, ArchiveFormHoldsTheWholeBlock)
{
    CmBuffer buffer(reinterpret_cast<const uint8_t*>("abcdef"), 6);
    buffer.setSize(2);
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        EXPECT_TRUE(buffer.store(archive));
    }
    EXPECT_EQ(Bytes(stream.data(), stream.data() + stream.size()), Writer().i32(6).i32(2).raw("abcdef", 6).bytes);
    stream.rewind();
    FBinaryArchive archive(stream, false);
    CmBuffer read;
    EXPECT_TRUE(read.load(archive));
    EXPECT_TRUE(read.equals(buffer));
    EXPECT_EQ(read.usedSize(), 2);

    struct Case
    {
        const char* what;
        Bytes bytes;
        bool ok;
        int32_t capacity;
        int32_t used;
    };
    const Case cases[] = {
        {"used size above the capacity", Writer().i32(2).i32(9).raw("xy", 2).bytes, true, 2, 2},
        {"negative used size", Writer().i32(2).i32(-4).raw("xy", 2).bytes, true, 2, 0},
        {"capacity beyond the data", Writer().i32(0x7FFFFFF0).i32(0).raw("xy", 2).bytes, false, 0, 0},
        {"negative capacity", Writer().i32(-2).i32(0).bytes, false, 0, 0},
        {"empty", Writer().i32(0).i32(0).bytes, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        FMemoryStream in;
        in.write(c.bytes.data(), int32_t(c.bytes.size()));
        in.rewind();
        FBinaryArchive reader(in, false);
        CmBuffer loaded;
        EXPECT_EQ(loaded.load(reader), c.ok) << c.what;
        EXPECT_EQ(loaded.capacity(), c.capacity) << c.what;
        EXPECT_EQ(loaded.usedSize(), c.used) << c.what;
    }
}

} // namespace
