#include "frame/base/tagged_archive.h"

#include "frame/base/class_registry.h"
#include "frame/base/date_time.h"
#include "frame/collect/bit_set.h"
#include "tests/frame/base/archive_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// The classes of the worked example: an X whose store writes its member (a Y without fields) and then itself.
class X : public FShared
{
    FCLASS_DECLARE(X)
public:
    X() { ++alive; }
    ~X() override
    {
        if (member)
            member->release();
        --alive;
    }
    bool store(FArchive& archive) const override
    {
        return archive.writeObject(member, true) && archive.writeObject(this, true);
    }
    bool load(FArchive& archive) override
    {
        member = archive.readObject("Y", true);
        again = archive.readObject("X", true);
        return member && again;
    }
    // Drops the reference an X read back holds on itself.
    void dropAgain()
    {
        if (again)
            again->release();
        again = nullptr;
    }

    CmObject* member = nullptr;
    CmObject* again = nullptr;
    static inline int alive = 0;
};

class Y : public FShared
{
    FCLASS_DECLARE(Y)
public:
    Y() { ++alive; }
    ~Y() override { --alive; }
    static inline int alive = 0;
};

// A class that stored data must never make.
class Launcher : public FShared
{
    FCLASS_DECLARE(Launcher)
public:
    Launcher() { ++made; }
    static inline int made = 0;
};

FCLASS_DEFINE(X, FShared, 0)
FCLASS_DEFINE(Y, FShared, 0)
FCLASS_DEFINE_NOT_FROM_DATA(Launcher, FShared, 0)

const char* const kWorkedExample = "FFFFFFFF 02000000 5800 0000"
                                   "FFFFFFFF 02000000 5900 0000"
                                   "02000000";

std::vector<uint8_t> written(const std::function<void(FTaggedArchive&)>& write, int16_t swap = 0)
{
    FMemoryStream stream;
    stream.byteSwap = swap;
    FTaggedArchive archive(stream, true);
    write(archive);
    return bytesOf(stream);
}

// Reads one root from bytes and hands the archive's error code back.
struct ReadResult
{
    CmObject* object;
    int32_t error;
};
ReadResult readRoot(const std::vector<uint8_t>& bytes, const char* expectedClass, int16_t swap = 0)
{
    FMemoryStream stream;
    stream.write(bytes.data(), int32_t(bytes.size()));
    stream.rewind();
    stream.byteSwap = swap;
    FTaggedArchive archive(stream, false);
    CmObject* object = archive.readRoot(expectedClass);
    return {object, archive.errorCode()};
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(TaggedArchiveTest, WorkedExampleWritesTagsAndReadsTheGraphBack)
{
    auto* a = new X;
    a->member = new Y;
    const std::vector<uint8_t> bytes = written([&](FTaggedArchive& archive) { EXPECT_TRUE(archive.writeRoot(a)); });
    EXPECT_EQ(bytes, hexBytes(kWorkedExample));

    // A second X refers to class 1; its null member is tag 0 and it refers to itself as id 5.
    auto* second = new X;
    const std::vector<uint8_t> both = written(
        [&](FTaggedArchive& archive)
        {
            archive.writeRoot(a);
            archive.writeRoot(second);
        });
    EXPECT_EQ(both, concat(hexBytes(kWorkedExample), hexBytes("01000080 00000000 05000000")));

    const ReadResult read = readRoot(bytes, "X");
    ASSERT_NE(read.object, nullptr);
    EXPECT_EQ(read.error, 0);
    auto* copy = static_cast<X*>(read.object);
    ASSERT_NE(copy->member, nullptr);
    EXPECT_STREQ(copy->member->className(), "Y");
    EXPECT_EQ(copy->again, copy);
    EXPECT_EQ(copy->refCount(), 2);
    copy->dropAgain();
    copy->release();
    a->release();
    second->release();
    EXPECT_EQ(X::alive, 0);
    EXPECT_EQ(Y::alive, 0);
}

TEST(TaggedArchiveTest, NullAndUnsharedObjects)
{
    EXPECT_EQ(written([](FTaggedArchive& archive) { archive.writeRoot(nullptr); }), hexBytes("00000000"));
    const ReadResult null = readRoot(hexBytes("00000000"), nullptr);
    EXPECT_EQ(null.object, nullptr);
    EXPECT_EQ(null.error, 0);

    // Unshared objects are written in full each time and get no id: the second class reference is to class 1.
    Parcel parcel(7);
    const std::vector<uint8_t> twice = written(
        [&](FTaggedArchive& archive)
        {
            archive.writeObject(&parcel, false);
            archive.writeObject(&parcel, false);
        });
    EXPECT_EQ(twice, hexBytes("FFFFFFFF 07000000 50617263656C00 0300 07000000 00000000"
                              "01000080 07000000 00000000"));

    // Class version 3 is what the loads see, their own again after a child's.
    const std::vector<uint8_t> nested = written(
        [](FTaggedArchive& archive)
        {
            Parcel root(1, new Parcel(2));
            archive.writeRoot(&root);
        });
    const ReadResult read = readRoot(nested, "Parcel");
    ASSERT_NE(read.object, nullptr);
    auto* root = static_cast<Parcel*>(read.object);
    EXPECT_EQ(root->versionBefore, 3);
    EXPECT_EQ(root->versionAfter, 3);
    ASSERT_NE(root->child, nullptr);
    EXPECT_EQ(static_cast<Parcel*>(root->child)->value, 2);
    root->release();
}

TEST(TaggedArchiveTest, BigEndianStreamsSwapTheTags)
{
    auto* a = new X;
    a->member = new Y;
    const std::vector<uint8_t> bytes = written([&](FTaggedArchive& archive) { archive.writeRoot(a); }, 1);
    EXPECT_EQ(bytes, hexBytes("FFFFFFFF 00000002 5800 0000 FFFFFFFF 00000002 5900 0000 00000002"));
    const ReadResult read = readRoot(bytes, "X", 1);
    ASSERT_NE(read.object, nullptr);
    static_cast<X*>(read.object)->dropAgain();
    read.object->release();
    a->release();
}

TEST(TaggedArchiveTest, BadReferencesAndClasses)
{
    const int parcelsBefore = Parcel::made;
    const int launchersBefore = Launcher::made;
    const std::vector<uint8_t> parcel = written(
        [](FTaggedArchive& archive)
        {
            Parcel p(5);
            archive.writeRoot(&p);
        });
    const std::vector<uint8_t> launcher = written(
        [](FTaggedArchive& archive)
        {
            Launcher l;
            archive.writeRoot(&l);
        });
    const int parcelsWritten = Parcel::made - parcelsBefore;
    const int launchersWritten = Launcher::made - launchersBefore;
    const std::vector<uint8_t> unknown = hexBytes("FFFFFFFF 02000000 5100 0000 07000000");

    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expected;
        int32_t error;
    } cases[] = {
        {"id never read", hexBytes("05000000"), nullptr, FArchive::kBadReference},
        {"class the registry does not have", unknown, nullptr, FArchive::kBadReference},
        {"class id never read", hexBytes("07000080"), nullptr, FArchive::kBadReference},
        {"class id of an object", concat(parcel, hexBytes("02000080")), nullptr, FArchive::kBadReference},
        {"object id of a class", concat(parcel, hexBytes("01000000")), nullptr, FArchive::kBadReference},
        {"new object of another class", parcel, "Y", FArchive::kWrongClass},
        {"class stored data never makes", launcher, nullptr, FArchive::kWrongClass},
        {"empty class name", hexBytes("FFFFFFFF 00000000 0000"), nullptr, FArchive::kBadReference},
        {"class name longer than the data", hexBytes("FFFFFFFF FFFFFF7F 5800"), nullptr, FArchive::kBadReference},
    };
    for (const auto& test : cases)
    {
        FMemoryStream stream;
        stream.write(test.bytes.data(), int32_t(test.bytes.size()));
        stream.rewind();
        FTaggedArchive archive(stream, false);
        // Where the case follows a root, the root is read first.
        CmObject* first = nullptr;
        if (test.bytes.size() > parcel.size() && std::equal(parcel.begin(), parcel.end(), test.bytes.begin()))
            first = archive.readRoot(nullptr);
        EXPECT_EQ(archive.readObject(test.expected, true), nullptr) << test.what;
        EXPECT_EQ(archive.errorCode(), test.error) << test.what;
        if (first)
            first->release();
    }
    // The refused classes were never created.
    EXPECT_EQ(Parcel::made - parcelsBefore, parcelsWritten + 2);
    EXPECT_EQ(Launcher::made - launchersBefore, launchersWritten);
}

TEST(TaggedArchiveTest, BackReferenceOfAnotherClassLeavesTheObjectAlone)
{
    Parcel parcel(5);
    const std::vector<uint8_t> bytes = written(
        [&](FTaggedArchive& archive)
        {
            archive.writeRoot(&parcel);
            archive.writeRoot(&parcel);
            archive.writeRoot(&parcel);
        });
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), hexBytes("02000000 02000000"));

    FMemoryStream stream;
    stream.write(bytes.data(), int32_t(bytes.size()));
    stream.rewind();
    const int alive = Parcel::alive;
    {
        FTaggedArchive archive(stream, false);
        CmObject* first = archive.readRoot("Parcel");
        ASSERT_NE(first, nullptr);
        const int32_t count = first->refCount();
        EXPECT_EQ(archive.readObject("Y", true), nullptr);
        EXPECT_EQ(archive.errorCode(), FArchive::kWrongClass);
        EXPECT_EQ(first->refCount(), count);
        // Once an error is set, back-references answer null.
        EXPECT_EQ(archive.readRoot("Parcel"), nullptr);
        first->release();
        EXPECT_EQ(Parcel::alive, alive + 1);
    }
    EXPECT_EQ(Parcel::alive, alive);
}

TEST(TaggedArchiveTest, EveryTruncationEndsInNullWithAnError)
{
    const std::vector<uint8_t> bytes = hexBytes(kWorkedExample);
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        const ReadResult read = readRoot(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), "X");
        EXPECT_EQ(read.object, nullptr) << n;
        EXPECT_TRUE(read.error == FArchive::kBadReference || read.error == FArchive::kLoadFailed) << n;
    }
    EXPECT_EQ(X::alive, 0);
    EXPECT_EQ(Y::alive, 0);
}

TEST(TaggedArchiveTest, NestingIsCapped)
{
    // Parcels inside each other: the first with its class record, the others with a reference to it.
    const auto chain = [](int32_t depth)
    {
        std::vector<uint8_t> bytes = hexBytes("FFFFFFFF 07000000 50617263656C00 0300 00000000");
        for (int32_t i = 1; i < depth; ++i)
            bytes = concat(bytes, hexBytes("01000080 00000000"));
        return concat(bytes, hexBytes("00000000"));
    };
    for (const int32_t depth : {FTaggedArchive::kMaxDepth, FTaggedArchive::kMaxDepth + 1})
    {
        const ReadResult read = readRoot(chain(depth), "Parcel");
        ASSERT_NE(read.object, nullptr);
        EXPECT_EQ(read.error, depth > FTaggedArchive::kMaxDepth ? FArchive::kBadReference : 0) << depth;
        read.object->release();
    }

    const auto writeChain = [](int32_t depth)
    {
        Parcel* top = nullptr;
        for (int32_t i = 0; i < depth; ++i)
            top = new Parcel(0, top);
        FMemoryStream stream;
        FTaggedArchive archive(stream, true);
        const bool done = archive.writeRoot(top);
        top->release();
        return done;
    };
    EXPECT_TRUE(writeChain(FTaggedArchive::kMaxDepth));
    EXPECT_FALSE(writeChain(FTaggedArchive::kMaxDepth + 1));
}

TEST(TaggedArchiveTest, KeysOrderByValue)
{
    const std::unique_ptr<CmObject> index(FClassRegistry::instance()->create("FIndex"));
    const std::unique_ptr<CmObject> pointer(FClassRegistry::instance()->create("FPointer"));
    ASSERT_TRUE(index && pointer);
    EXPECT_EQ(static_cast<FIndex*>(index.get())->value, 0);
    EXPECT_EQ(static_cast<FPointer*>(pointer.get())->pointer, nullptr);

    int target = 0;
    const FPointer one(&target);
    const FPointer same(&target);
    EXPECT_EQ(one.compare(&same), 0);
    EXPECT_FALSE(one.isEqual(&same));
    // Full unsigned addresses: neither the top bit nor the bits above 32 are lost.
    const FPointer low(reinterpret_cast<void*>(uintptr_t(1)));
    const FPointer high(reinterpret_cast<void*>(uintptr_t(1) << 63));
    const FPointer above32(reinterpret_cast<void*>((uintptr_t(1) << 32) + 1));
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(low.compare(&high), -1);
    EXPECT_EQ(above32.compare(&low), 1);

    const std::unique_ptr<CmObject> copy(FIndex(9).clone());
    EXPECT_EQ(static_cast<FIndex*>(copy.get())->value, 9);
}

TEST(TaggedArchiveTest, BitSetsDatesAndTimesRoundTrip)
{
    CmBitSet bits(33);
    bits.set(0);
    bits.set(32);
    const std::vector<uint8_t> little = written([&](FTaggedArchive& archive) { archive.writeRoot(&bits); });
    const std::vector<uint8_t> big = written([&](FTaggedArchive& archive) { archive.writeRoot(&bits); }, 1);
    // Count 33, then two words whose bytes do not depend on the stream's byte order.
    const std::vector<uint8_t> words = hexBytes("01000000 01000000");
    EXPECT_EQ(std::vector<uint8_t>(little.end() - 12, little.end()), concat(hexBytes("21000000"), words));
    EXPECT_EQ(std::vector<uint8_t>(big.end() - 12, big.end()), concat(hexBytes("00000021"), words));
    const ReadResult read = readRoot(big, "CmBitSet", 1);
    ASSERT_NE(read.object, nullptr);
    EXPECT_TRUE(static_cast<CmBitSet*>(read.object)->equals(bits));
    read.object->release();

    const CmBitSet empty;
    const std::vector<uint8_t> none = written([&](FTaggedArchive& archive) { archive.writeRoot(&empty); });
    EXPECT_EQ(std::vector<uint8_t>(none.end() - 4, none.end()), hexBytes("00000000"));

    const CmDate date(5, 3, 2003);
    const CmTime time(123456789u);
    const std::vector<uint8_t> both = written(
        [&](FTaggedArchive& archive)
        {
            archive.writeRoot(&date);
            archive.writeRoot(&time);
        });
    FMemoryStream stream;
    stream.write(both.data(), int32_t(both.size()));
    stream.rewind();
    FTaggedArchive archive(stream, false);
    const std::unique_ptr<CmObject> dateCopy(archive.readRoot("CmDate"));
    const std::unique_ptr<CmObject> timeCopy(archive.readRoot("CmTime"));
    ASSERT_TRUE(dateCopy && timeCopy);
    EXPECT_TRUE(date.isEqual(dateCopy.get()));
    EXPECT_TRUE(time.isEqual(timeCopy.get()));
}

TEST(TaggedArchiveTest, DamagedBitSetsDatesAndTimesFailTheirLoad)
{
    CmBitSet bits(33);
    const std::vector<uint8_t> good = written([&](FTaggedArchive& archive) { archive.writeRoot(&bits); });
    const std::vector<uint8_t> head(good.begin(), good.end() - 12);
    const CmDate date(5, 3, 2003);
    const std::vector<uint8_t> dated = written([&](FTaggedArchive& archive) { archive.writeRoot(&date); });

    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count beyond the data", concat(head, hexBytes("E8030000 00000000 00000000"))},
        {"negative count", concat(head, hexBytes("FFFFFFFF"))},
        {"words cut short", std::vector<uint8_t>(good.begin(), good.end() - 2)},
        {"date cut short", std::vector<uint8_t>(dated.begin(), dated.end() - 1)},
    };
    for (const auto& test : cases)
    {
        const ReadResult read = readRoot(test.bytes, nullptr);
        EXPECT_EQ(read.object, nullptr) << test.what;
        EXPECT_EQ(read.error, FArchive::kLoadFailed) << test.what;
    }
    // A set keeps its bits when a load fails.
    FMemoryStream stream;
    const std::vector<uint8_t> count = hexBytes("E8030000");
    stream.write(count.data(), 4);
    stream.rewind();
    FTaggedArchive archive(stream, false);
    CmBitSet kept(3);
    kept.set(1);
    EXPECT_FALSE(archive.readMembers(kept));
    EXPECT_EQ(kept.bitCount(), 3);
    EXPECT_TRUE(kept.test(1));
}
