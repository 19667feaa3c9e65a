#include "frame/base/binary_archive.h"

#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/hash_table.h"
#include "frame/collect/linked_list.h"
#include "frame/storage/memory_stream.h"
#include "platform/shell/folders.h"
#include "tests/frame/base/archive_classes.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

FCLASS_DEFINE(Parcel, FShared, 3)
FCLASS_DEFINE(Sealed, FShared, 0)

namespace
{

// The classes of the worked example: B (version 1) derives from A (version 0), which derives from CmObject.
class A : public CmObject
{
    FCLASS_DECLARE(A)
public:
    bool store(FArchive& archive) const override { return archive.stream().writeInt32(value); }
    bool load(FArchive& archive) override
    {
        seenVersion = archive.classVersion();
        return archive.stream().readInt32(value);
    }
    int32_t value = 0;
    int32_t seenVersion = -1;
};

class B : public A
{
    FCLASS_DECLARE(B)
};

FCLASS_DEFINE(A, CmObject, 0)
FCLASS_DEFINE(B, A, 1)

// A holder of version 2 whose load notes the class version before and after reading its child.
class Box : public Parcel
{
    FCLASS_DECLARE(Box)
};
FCLASS_DEFINE(Box, Parcel, 2)

// Loads that read less or more than was stored, or fail.
class ShortRead : public FShared
{
    FCLASS_DECLARE(ShortRead)
public:
    bool store(FArchive& archive) const override
    {
        return archive.stream().writeInt32(1) && archive.stream().writeInt32(2) && archive.stream().writeInt32(3);
    }
    bool load(FArchive& archive) override
    {
        int32_t first = 0;
        return archive.stream().readInt32(first);
    }
};
FCLASS_DEFINE(ShortRead, FShared, 0)

class LongRead : public FShared
{
    FCLASS_DECLARE(LongRead)
public:
    bool store(FArchive& archive) const override { return archive.stream().writeInt32(1); }
    bool load(FArchive& archive) override
    {
        int32_t value = 0;
        archive.stream().readInt32(value);
        archive.stream().readInt32(value);
        archive.stream().readInt32(value);
        return true;
    }
};
FCLASS_DEFINE(LongRead, FShared, 0)

class Refusing : public FShared
{
    FCLASS_DECLARE(Refusing)
public:
    bool store(FArchive& archive) const override { return archive.stream().writeInt32(5); }
    bool load(FArchive&) override { return false; }
};
FCLASS_DEFINE(Refusing, FShared, 0)

// A class whose construction reaches outside the process: stored data never makes one.
class Reaching : public FShared
{
    FCLASS_DECLARE(Reaching)
public:
    Reaching() { ++made; }
    bool store(FArchive& archive) const override { return archive.stream().writeInt32(17); }
    static inline int made = 0;
};
FCLASS_DEFINE_NOT_FROM_DATA(Reaching, FShared, 0)

// Releases on scope exit; objects the archive returns carry one reference for the caller.
struct Released
{
    void operator()(CmObject* object) const
    {
        if (object)
            object->release();
    }
};
using Held = std::unique_ptr<CmObject, Released>;

template <class T>
T* as(const Held& held)
{
    return dynamic_cast<T*>(held.get());
}

// Writes through a fresh archive at the stream's position.
void writeAll(FMemoryStream& stream, const std::function<void(FBinaryArchive&)>& write)
{
    FBinaryArchive archive(stream, true);
    write(archive);
}

TEST(FBinaryArchive, WorkedExampleIsByteExactInBothByteOrders)
{
    struct Case
    {
        int16_t swap;
        const char* example;
        const char* again;
        const char* a;
    } cases[] = {
        {0,
         "FE FF FF FF 02 00 00 00 41 00 00 00 FE FF FF FF 09 00 00 00 43 6D 4F 62 6A 65 63 74 00 00 00 "
         "FF FF FF FF 02 00 00 00 42 00 01 00 04 00 00 00 07 00 00 00",
         "2B 00 00 00", "00 00 00 80 04 00 00 00 09 00 00 00"},
        {1,
         "FF FF FF FE 00 00 00 02 41 00 00 00 FF FF FF FE 00 00 00 09 43 6D 4F 62 6A 65 63 74 00 00 00 "
         "FF FF FF FF 00 00 00 02 42 00 00 01 00 00 00 04 00 00 00 07",
         "00 00 00 2B", "80 00 00 00 00 00 00 04 00 00 00 09"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.swap);
        B b;
        b.value = 7;
        A a;
        a.value = 9;
        FMemoryStream stream;
        stream.byteSwap = c.swap;
        writeAll(stream,
                 [&](FBinaryArchive& archive)
                 {
                     ASSERT_TRUE(archive.writeObject(&b, true));
                     EXPECT_EQ(bytesOf(stream), hexBytes(c.example));
                     ASSERT_TRUE(archive.writeObject(&b, true));
                     ASSERT_TRUE(archive.writeObject(&a, true));
                 });
        std::vector<uint8_t> expected = hexBytes(c.example);
        for (const char* more : {c.again, c.a})
        {
            const std::vector<uint8_t> tail = hexBytes(more);
            expected.insert(expected.end(), tail.begin(), tail.end());
        }
        EXPECT_EQ(bytesOf(stream), expected);

        stream.rewind();
        FBinaryArchive reader(stream, false);
        EXPECT_EQ(reader.classVersion(), 0);
        std::unique_ptr<CmObject> first(reader.readObject("A", true));
        ASSERT_NE(dynamic_cast<B*>(first.get()), nullptr);
        EXPECT_EQ(static_cast<B*>(first.get())->value, 7);
        EXPECT_EQ(static_cast<B*>(first.get())->seenVersion, 1);
        // B is not reference counted: the back-reference answers the very object.
        EXPECT_EQ(reader.readObject("B", true), first.get());
        std::unique_ptr<CmObject> second(reader.readObject("CmObject", true));
        ASSERT_TRUE(second && second->isClass("A"));
        EXPECT_EQ(static_cast<A*>(second.get())->value, 9);
        EXPECT_EQ(reader.errorCode(), 0);
        EXPECT_EQ(reader.classVersion(), 0);
        EXPECT_EQ(reader.storedClassVersion("B"), 1);
        EXPECT_EQ(reader.storedClassVersion("CmObject"), 0);
        EXPECT_EQ(reader.storedClassVersion("Parcel"), 0);
    }
}

TEST(FBinaryArchive, NullAndSharedReferences)
{
    FMemoryStream stream;
    Parcel* shared = new Parcel(4);
    Parcel single(5);
    writeAll(stream,
             [&](FBinaryArchive& archive)
             {
                 archive.writeObject(nullptr, true);
                 EXPECT_EQ(bytesOf(stream), hexBytes("00 00 00 00"));
                 archive.writeObject(shared, true);
                 const int32_t afterFirst = stream.size();
                 archive.writeObject(shared, true);
                 EXPECT_EQ(stream.size(), afterFirst + 4) << "stored once, then referred to";
                 archive.writeObject(&single, false);
                 const int32_t afterCopy = stream.size();
                 archive.writeObject(&single, false);
                 EXPECT_GT(stream.size(), afterCopy + 4) << "not shared: written in full every time";
             });
    shared->release();

    stream.rewind();
    const int aliveBefore = Parcel::alive;
    {
        Held first, second, copy1, copy2;
        {
            FBinaryArchive reader(stream, false);
            EXPECT_EQ(reader.readObject(nullptr, true), nullptr);
            EXPECT_EQ(reader.errorCode(), 0);
            first.reset(reader.readObject("Parcel", true));
            second.reset(reader.readObject("Parcel", true));
            copy1.reset(reader.readObject("Parcel", false));
            copy2.reset(reader.readObject("Parcel", false));
            EXPECT_EQ(reader.errorCode(), 0);
        }
        ASSERT_TRUE(first);
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(first->refCount(), 2) << "one reference for each caller";
        ASSERT_TRUE(copy1 && copy2);
        EXPECT_NE(copy1.get(), copy2.get());
        EXPECT_EQ(as<Parcel>(copy2)->value, 5);
        EXPECT_EQ(Parcel::alive, aliveBefore + 3);
    }
    EXPECT_EQ(Parcel::alive, aliveBefore);
}

TEST(FBinaryArchive, UnknownClassesAndUnevenLoadsDoNotDisturbTheNextObject)
{
    // Each case writes one object before a Parcel of value 42; the reader must find the Parcel.
    struct Case
    {
        const char* name;
        std::function<CmObject*()> make;
        int32_t error;
    } cases[] = {
        {"unknown class", [] { return new Sealed(new Parcel(1)); }, 0},
        {"load stops early", [] { return new ShortRead; }, 0},
        {"load reads too far", [] { return new LongRead; }, 0},
        {"load fails", [] { return new Refusing; }, FArchive::kLoadFailed},
        {"class never made from data", [] { return new Reaching; }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FMemoryStream stream;
        Held first(c.make());
        Parcel next(42);
        writeAll(stream,
                 [&](FBinaryArchive& archive)
                 {
                     archive.writeObject(first.get(), true);
                     archive.writeObject(&next, true);
                 });
        std::vector<uint8_t> bytes = bytesOf(stream);
        renameInBytes(bytes, "Sealed", "Absent");
        FMemoryStream reading(bytes.data(), int32_t(bytes.size()));
        FBinaryArchive reader(reading, false);
        const int reachingMade = Reaching::made;
        Held read(reader.readObject(nullptr, true));
        EXPECT_EQ(bool(read), !c.error && !first->isClass("Sealed") && !first->isClass("Reaching"));
        EXPECT_EQ(Reaching::made, reachingMade);
        EXPECT_EQ(reader.errorCode(), c.error);
        reader.setErrorCode(0);
        Held parcel(reader.readObject("Parcel", true));
        ASSERT_TRUE(parcel);
        EXPECT_EQ(as<Parcel>(parcel)->value, 42);
    }
}

TEST(FBinaryArchive, ClassRecordInsideASkippedObjectIsFoundAgain)
{
    // The Parcel record lies inside the unknown object's data; the later Parcel refers to it by id.
    FMemoryStream stream;
    Held hidden(new Sealed(new Parcel(1)));
    Parcel later(8);
    writeAll(stream,
             [&](FBinaryArchive& archive)
             {
                 archive.writeObject(hidden.get(), true);
                 archive.writeObject(&later, true);
             });
    std::vector<uint8_t> bytes = bytesOf(stream);
    renameInBytes(bytes, "Sealed", "Absent");
    FMemoryStream reading(bytes.data(), int32_t(bytes.size()));
    FBinaryArchive reader(reading, false);
    EXPECT_EQ(reader.readObject(nullptr, true), nullptr);
    Held parcel(reader.readObject("Parcel", true));
    ASSERT_TRUE(parcel);
    EXPECT_EQ(as<Parcel>(parcel)->value, 8);
    EXPECT_EQ(as<Parcel>(parcel)->versionBefore, 3);
    EXPECT_EQ(reader.errorCode(), 0);
    EXPECT_EQ(reader.storedClassVersion("Parcel"), 3);
}

TEST(FBinaryArchive, ExpectedClassIsCheckedBeforeTheObjectIsMadeAndOnBackReferences)
{
    FMemoryStream stream;
    Parcel parcel(1), other(2);
    writeAll(stream,
             [&](FBinaryArchive& archive)
             {
                 archive.writeObject(&parcel, true);
                 archive.writeObject(&other, true);
                 archive.writeObject(&parcel, true);
             });
    stream.rewind();
    FBinaryArchive reader(stream, false);
    Held first(reader.readObject("Parcel", true));
    ASSERT_TRUE(first);
    const int made = Parcel::made;
    EXPECT_EQ(reader.readObject("Box", true), nullptr);
    EXPECT_EQ(reader.errorCode(), FArchive::kWrongClass);
    EXPECT_EQ(Parcel::made, made) << "the factory must not run for a refused class";
    reader.setErrorCode(0);
    EXPECT_EQ(reader.readObject("CmString", true), nullptr);
    EXPECT_EQ(reader.errorCode(), FArchive::kWrongClass);
    EXPECT_EQ(first->refCount(), 2) << "its own reference and the archive's";
}

TEST(FBinaryArchive, NestedObjectsSeeTheirOwnClassVersion)
{
    FMemoryStream stream;
    Held box(new Box);
    as<Box>(box)->child = new Parcel(3);
    writeAll(stream, [&](FBinaryArchive& archive) { archive.writeObject(box.get(), true); });
    stream.rewind();
    FBinaryArchive reader(stream, false);
    Held read(reader.readObject("Box", true));
    ASSERT_TRUE(read);
    auto* outer = as<Box>(read);
    auto* inner = dynamic_cast<Parcel*>(outer->child);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->versionBefore, 2);
    EXPECT_EQ(outer->versionAfter, 2);
    EXPECT_EQ(inner->versionBefore, 3);
    EXPECT_EQ(inner->value, 3);
    EXPECT_EQ(reader.classVersion(), 0);
}

TEST(FBinaryArchive, ArchiveStartedMidStreamWritesIdsFromItsStart)
{
    B b;
    b.value = 7;
    FMemoryStream stream;
    stream.writeBytes("0123456789", 10);
    writeAll(stream,
             [&](FBinaryArchive& archive)
             {
                 archive.writeObject(&b, true);
                 archive.writeObject(&b, true);
             });
    std::vector<uint8_t> expected =
        hexBytes("30 31 32 33 34 35 36 37 38 39 "
                 "FE FF FF FF 02 00 00 00 41 00 00 00 FE FF FF FF 09 00 00 00 43 6D 4F 62 6A 65 63 74 00 00 00 "
                 "FF FF FF FF 02 00 00 00 42 00 01 00 04 00 00 00 07 00 00 00 2B 00 00 00");
    EXPECT_EQ(bytesOf(stream), expected);
    stream.seek(10, 0);
    FBinaryArchive reader(stream, false);
    std::unique_ptr<CmObject> read(reader.readObject("B", true));
    ASSERT_TRUE(read);
    EXPECT_EQ(reader.readObject("B", true), read.get());
}

TEST(FBinaryArchive, KeepUntilCloseAndOperationsOfTheOtherDirection)
{
    FMemoryStream stream;
    Parcel parcel(1);
    {
        FBinaryArchive writer(stream, true);
        writer.writeObject(&parcel, true);
        writer.writeClass(&B::classRecord);
        EXPECT_EQ(writer.readObject(nullptr, true), nullptr);
        EXPECT_EQ(writer.readClass(), nullptr);
        EXPECT_EQ(writer.storedClassVersion("Parcel"), 0);
        EXPECT_FALSE(writer.keepUntilClose(&parcel));
    }
    stream.rewind();
    CmObject* read = nullptr;
    {
        FBinaryArchive reader(stream, false);
        EXPECT_FALSE(reader.writeObject(&parcel, true));
        EXPECT_FALSE(reader.writeClass(&B::classRecord));
        read = reader.readObject("Parcel", true);
        ASSERT_NE(read, nullptr);
        read->retain();
        EXPECT_TRUE(reader.keepUntilClose(read));
        EXPECT_FALSE(reader.keepUntilClose(&parcel));
        EXPECT_EQ(reader.readClass(), &B::classRecord);
        EXPECT_EQ(reader.classVersion(), 1);
    }
    EXPECT_EQ(read->refCount(), 1);
    read->release();
}

TEST(FBinaryArchive, ObjectsDeeperThanTheLimitAreRefused)
{
    for (const int32_t depth : {FBinaryArchive::kMaxDepth, FBinaryArchive::kMaxDepth + 1})
    {
        Held chain;
        for (int32_t i = 0; i < depth; ++i)
            chain.reset(new Parcel(i, chain.release()));
        FMemoryStream stream;
        writeAll(stream, [&](FBinaryArchive& archive) { archive.writeObject(chain.get(), true); });
        stream.rewind();
        FBinaryArchive reader(stream, false);
        Held read(reader.readObject(nullptr, true));
        if (depth == FBinaryArchive::kMaxDepth)
        {
            EXPECT_EQ(reader.errorCode(), 0);
            EXPECT_TRUE(read);
        }
        else
            EXPECT_EQ(reader.errorCode(), FArchive::kBadReference);
    }
}

TEST(FBinaryArchive, DamagedReferencesGiveTheirErrorCodes)
{
    // Little-endian bytes from an archive start of 0: the Parcel record lies at 0, the size of its object at 17.
    const std::string parcel = "FF FF FF FF 07 00 00 00 50 61 72 63 65 6C 00 03 00 ";
    struct Case
    {
        const char* name;
        std::string bytes;
        int32_t error;
        bool outerRead; // the damage lies in a child, so the outer object still reads
    } cases[] = {
        {"empty", "", FArchive::kBadReference, false},
        {"cut tag", "FF FF", FArchive::kBadReference, false},
        {"negative size", parcel + "FC FF FF FF", FArchive::kBadReference, false},
        {"size beyond the data", parcel + "09 00 00 00 01 00 00 00 00 00 00 00", FArchive::kBadReference, false},
        {"back-reference to nothing", "11 00 00 00", FArchive::kBadReference, false},
        {"class id at or after the reference", "00 00 00 80 00 00 00 00", FArchive::kBadReference, false},
        {"class id at no class record", parcel + "0C 00 00 00 01 00 00 00 04 00 00 80 00 00 00 00",
         FArchive::kBadReference, true},
        {"unreadable ancestor name", "FE FF FF FF 40 00 00 00 41", FArchive::kWrongClass, false},
        {"unreadable class name", "FF FF FF FF FF FF FF 7F 41", FArchive::kBadReference, false},
        {"child size beyond its parent",
         parcel + "0C 00 00 00 01 00 00 00 00 00 00 80 09 00 00 00 01 00 00 00 00 00 00 00 00", FArchive::kBadReference,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = hexBytes(c.bytes.c_str());
        FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        FBinaryArchive reader(stream, false);
        Held read(reader.readObject(nullptr, true));
        EXPECT_EQ(reader.errorCode(), c.error);
        EXPECT_EQ(bool(read), c.outerRead);
    }
}

TEST(FBinaryArchive, BeforeWriteHooksRunInOrderAndOnEveryCopy)
{
    static std::vector<int> calls;
    static bool registered = false;
    FArchive::runBeforeWriteHooks();
    if (!registered)
    {
        EXPECT_TRUE(calls.empty());
        const FArchive::Hook first = [] { calls.push_back(1); };
        ASSERT_TRUE(FArchive::addBeforeWriteHook(first));
        ASSERT_TRUE(FArchive::addBeforeWriteHook([] { calls.push_back(2); }));
        ASSERT_TRUE(FArchive::addBeforeWriteHook(first));
        registered = true;
    }
    calls.clear();
    Parcel original(6, new CmString("inside"));
    Held copy(FBinaryArchive::copyObject(original));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &original);
    EXPECT_EQ(as<Parcel>(copy)->value, 6);
    auto* text = dynamic_cast<CmString*>(as<Parcel>(copy)->child);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->value.text(), "inside");
}

TEST(FBinaryArchive, StringsInTheirStreamForm)
{
    FMemoryStream stream;
    CmString object("abc");
    writeAll(stream,
             [&](FBinaryArchive& archive)
             {
                 archive.writeString(CmStringValue("xy"));
                 archive.writeString(CmStringValue());
                 archive.writeMembers(object);
             });
    EXPECT_EQ(bytesOf(stream), hexBytes("03 00 00 00 78 79 00 00 00 00 00 04 00 00 00 61 62 63 00"));
    stream.rewind();
    FBinaryArchive reader(stream, false);
    CmStringValue first("old"), second("old");
    CmString third;
    EXPECT_TRUE(reader.readString(first));
    EXPECT_TRUE(reader.readString(second));
    EXPECT_TRUE(reader.readMembers(third));
    EXPECT_STREQ(first.text(), "xy");
    EXPECT_TRUE(second.isEmpty());
    EXPECT_STREQ(third.value.text(), "abc");
}

// A graph of every kind of reference the archive knows: containers of four kinds, a shared object reached three
// times, strings, an unknown class hiding a class record, loads that read too little and too much.
std::vector<uint8_t> sampleArchive(int16_t swap)
{
    auto* shared = new Parcel(2, new CmString("leaf"));
    auto* root = new CmArray(4, 3);
    root->setOwnership(CmContainer::kOwned);
    root->add(new Parcel(1, shared));
    shared->retain();
    root->add(shared);
    root->add(new Parcel(5, new Sealed(new Parcel(3))));
    auto* ordered = new CmOrderedArray;
    ordered->setOwnership(CmContainer::kOwned);
    ordered->add(new CmString("b"));
    ordered->add(new CmString("a"));
    root->add(ordered);
    auto* table = new CmHashTable(3);
    table->setOwnership(CmContainer::kOwned);
    table->add(new ShortRead);
    table->add(new LongRead);
    root->add(table);
    auto* list = new CmDLinkedList;
    list->setOwnership(CmContainer::kOwned);
    shared->retain();
    list->add(shared);
    root->add(list);
    auto* box = new Box;
    box->child = new Parcel(4, new Sealed);
    root->add(box);
    FMemoryStream stream;
    stream.byteSwap = swap;
    writeAll(stream, [&](FBinaryArchive& archive) { archive.writeRoot(root); });
    root->release();
    std::vector<uint8_t> bytes = bytesOf(stream);
    renameInBytes(bytes, "Sealed", "Absent");
    return bytes;
}

TEST(FBinaryArchive, EveryPrefixAndThousandsOfDamagedCopiesReadSafely)
{
    for (const int16_t swap : {int16_t(0), int16_t(1)})
    {
        const std::vector<uint8_t> valid = sampleArchive(swap);
        const auto readBack = [swap](std::vector<uint8_t> bytes, int32_t& error) -> bool
        {
            FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
            stream.byteSwap = swap;
            FBinaryArchive reader(stream, false);
            Held root(reader.readRoot("CmArray"));
            error = reader.errorCode();
            return bool(root);
        };
        int32_t error = 0;
        ASSERT_TRUE(readBack(valid, error)) << error;
        ASSERT_EQ(error, 0);
        for (size_t length = 0; length < valid.size(); ++length)
        {
            EXPECT_FALSE(readBack(std::vector<uint8_t>(valid.begin(), valid.begin() + ptrdiff_t(length)), error))
                << length;
            EXPECT_NE(error, 0) << length;
        }
        // Damaged data may form reference cycles or leave a container's elements without an owner, as the
        // container form allows; those are not leaks of the reader.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        std::mt19937 random(20240601u + uint32_t(swap));
        std::uniform_int_distribution<size_t> position(0, valid.size() - 1);
        std::uniform_int_distribution<int> value(0, 255);
        for (int copy = 0; copy < 2000; ++copy)
        {
            std::vector<uint8_t> damaged = valid;
            for (int flips = 1 + copy % 3; flips > 0; --flips)
                damaged[position(random)] = uint8_t(value(random));
            readBack(damaged, error);
        }
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
}

} // namespace

namespace
{

// Stores a number, then reports failure.
class FailingStore : public FShared
{
    FCLASS_DECLARE(FailingStore)
public:
    bool store(FArchive& archive) const override
    {
        archive.stream().writeInt32(13);
        return false;
    }
};
FCLASS_DEFINE(FailingStore, FShared, 0)

std::string settingsFile(const std::string& name)
{
    return std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quenvar/" +
           platform::programFile().substr(platform::programFile().rfind('/') + 1) + "/" + name;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FBinaryArchiveFile, SavesMembersInTheSettingsFolderAndKeepsTheOldFileWhenStoreFails)
{
    Parcel saved(21);
    ASSERT_TRUE(FBinaryArchive::saveObjectFile("Midi Devices", saved));
    const std::string path = settingsFile("Midi Devices.bin");
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, hexBytes("15 00 00 00 00 00 00 00")) << "the members only: the number and a null child";

    Parcel loaded;
    ASSERT_TRUE(FBinaryArchive::loadObjectFile("Midi Devices", loaded));
    EXPECT_EQ(loaded.value, 21);

    FailingStore failing;
    EXPECT_FALSE(FBinaryArchive::saveObjectFile("Midi Devices", failing));
    Parcel again;
    ASSERT_TRUE(FBinaryArchive::loadObjectFile("Midi Devices", again));
    EXPECT_EQ(again.value, 21) << "the last good file stays";
    const std::string folder = path.substr(0, path.rfind('/'));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"Midi Devices.bin"}) << "no new file is left behind";
}

TEST(FBinaryArchiveFile, ReadingFallsBackToTheProgramFolder)
{
    const std::string programFolder = ardevorz::testing::TestEnvironment::makeFolder("program");
    platform::setProgramFolderForTesting(programFolder);
    {
        std::ofstream file(programFolder + "/Shipped.bin", std::ios::binary);
        file.write("\x2A\0\0\0\0\0\0\0", 8);
    }
    Parcel loaded;
    EXPECT_TRUE(FBinaryArchive::loadObjectFile("Shipped", loaded));
    EXPECT_EQ(loaded.value, 42);
    EXPECT_FALSE(FBinaryArchive::loadObjectFile("Missing", loaded));
    platform::setProgramFolderForTesting("");
}

TEST(FBinaryArchiveFile, NamesThatWouldLeaveTheFolderAreRefused)
{
    Parcel parcel(1);
    for (const char* name : {"", "..", "../escape", "a/b", "line\nbreak"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FBinaryArchive::saveObjectFile(name, parcel));
        EXPECT_FALSE(FBinaryArchive::loadObjectFile(name, parcel));
    }
    EXPECT_FALSE(FBinaryArchive::saveObjectFile(nullptr, parcel));
    EXPECT_FALSE(std::filesystem::exists(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quenvar/escape.bin"));
}

} // namespace
