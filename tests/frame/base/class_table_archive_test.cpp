#include "frame/base/class_table_archive.h"

#include "tests/frame/base/archive_classes.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// Two child references and a number stored after them, so that it is read after the children.
class Pair : public FShared
{
    FCLASS_DECLARE(Pair)
public:
    Pair() = default;
    Pair(CmObject* first, CmObject* second, int32_t value = 0) : first(first), second(second), value(value) {}
    ~Pair() override
    {
        for (CmObject* child : {first, second})
            if (child)
                child->release();
    }
    bool store(FArchive& archive) const override
    {
        return archive.writeObject(first, true) && archive.writeObject(second, true) &&
               archive.stream().writeInt32(value);
    }
    bool load(FArchive& archive) override
    {
        first = archive.readObject(nullptr, true);
        second = archive.readObject(nullptr, true);
        return archive.stream().readInt32(value);
    }
    CmObject* first = nullptr;
    CmObject* second = nullptr;
    int32_t value = 0;
};

// Stores three numbers and loads as many as the test asks.
class Fence : public FShared
{
    FCLASS_DECLARE(Fence)
public:
    bool store(FArchive& archive) const override
    {
        const int32_t values[] = {1, 2, 3};
        return archive.stream().writeInt32Array(values, 3);
    }
    bool load(FArchive& archive) override
    {
        values.assign(size_t(reads), -1);
        for (int32_t& value : values)
            archive.stream().readInt32(value);
        return true;
    }
    std::vector<int32_t> values;
    static inline int reads = 3;
};

class Failing : public FShared
{
    FCLASS_DECLARE(Failing)
public:
    bool store(FArchive& archive) const override { return archive.stream().writeInt32(5) && false; }
};

FCLASS_DEFINE(Pair, FShared, 1)
FCLASS_DEFINE(Fence, FShared, 0)
FCLASS_DEFINE(Failing, FShared, 0)

std::vector<uint8_t> writeRoot(const CmObject& root, int16_t swap = 0)
{
    FMemoryStream stream;
    stream.byteSwap = swap;
    FClassTableArchive archive(stream, false);
    EXPECT_TRUE(archive.writeRoot(&root));
    return bytesOf(stream);
}

// An archive of the current form over hand-made content, with one class "Parcel" (version 3).
std::vector<uint8_t> handMade(const std::function<void(FStream&)>& content, int32_t fixedSize = -1)
{
    FMemoryStream body;
    content(body);
    FMemoryStream stream;
    stream.writeInt32(0x61526348);
    stream.writeInt32(12 + FStream::cStringSize("Parcel") + 6 + body.size());
    stream.writeInt32(1);
    stream.writeCString("Parcel");
    stream.writeInt32(fixedSize);
    stream.writeInt16(3);
    stream.writeBytes(body.data(), body.size());
    return bytesOf(stream);
}

struct Reader
{
    explicit Reader(std::vector<uint8_t> data, int16_t swap = 0) : bytes(std::move(data)) { stream.byteSwap = swap; }
    std::vector<uint8_t> bytes;
    FMemoryStream stream{bytes.data(), int32_t(bytes.size())};
    FClassTableArchive archive{stream, false};
};

TEST(ClassTableArchive, HeaderSharingAndNestingRoundTrip)
{
    for (int16_t swap : {0, 1})
    {
        auto* shared = new Parcel(5);
        shared->retain();
        Pair root(new Parcel(1, new Parcel(2)), shared, 77);
        // The second Parcel of the pair is the first one's child's sibling: stored once, then referred back to.
        root.second = new Pair(shared, shared, 8);
        const std::vector<uint8_t> bytes = writeRoot(root, swap);
        ASSERT_GE(bytes.size(), 12u);
        if (swap == 0)
        {
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), hexBytes("48 63 52 61"));
            EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, int(bytes.size()));
        }

        std::vector<uint8_t> followed = bytes;
        followed.push_back(0xAB); // whatever follows the archive stays unread
        Reader reader(followed, swap);
        auto* read = dynamic_cast<Pair*>(reader.archive.readRoot("Pair"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(reader.stream.tell(), int64_t(bytes.size()));
        EXPECT_EQ(read->value, 77);
        auto* first = dynamic_cast<Parcel*>(read->first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->value, 1);
        EXPECT_EQ(first->versionBefore, 3);
        ASSERT_NE(dynamic_cast<Parcel*>(first->child), nullptr);
        EXPECT_EQ(static_cast<Parcel*>(first->child)->value, 2);
        auto* inner = dynamic_cast<Pair*>(read->second);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->value, 8);
        ASSERT_NE(inner->first, nullptr);
        EXPECT_EQ(inner->first, inner->second);
        EXPECT_EQ(static_cast<Parcel*>(inner->first)->value, 5);
        EXPECT_EQ(reader.archive.errorCode(), 0);
        read->release();
    }
}

TEST(ClassTableArchive, ASecondReferenceIsTheIndexOfTheFirst)
{
    auto* shared = new Parcel(5);
    shared->retain();
    Pair holder(shared, shared, 1);
    FMemoryStream stream;
    FClassTableArchive writer(stream, false);
    ASSERT_TRUE(writer.writeMembers(holder));
    const std::vector<uint8_t> bytes = bytesOf(stream);
    // Parcel's reference, its data (value and a null child), then 0xFFFF and index 0, then the pair's number.
    const std::vector<uint8_t> tail = hexBytes("00 00 06 00 00 00  05 00 00 00 FE FF  FF FF 00 00 00 00  01 00 00 00");
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - ptrdiff_t(tail.size()), bytes.end()), tail);

    Reader reader(bytes);
    Pair read;
    ASSERT_TRUE(reader.archive.readMembers(read));
    EXPECT_EQ(read.first, read.second);
    EXPECT_EQ(read.value, 1);
}

TEST(ClassTableArchive, ShortAndLongLoadsLeaveTheNextReferenceReadable)
{
    const struct
    {
        int reads;
        std::vector<int32_t> values;
    } cases[] = {{1, {1}}, {3, {1, 2, 3}}, {5, {1, 2, 3, 0, 0}}};
    Pair root(new Fence, new Parcel(9), 4);
    const std::vector<uint8_t> bytes = writeRoot(root);
    for (const auto& c : cases)
    {
        Fence::reads = c.reads;
        Reader reader(bytes);
        auto* read = dynamic_cast<Pair*>(reader.archive.readRoot(nullptr));
        ASSERT_NE(read, nullptr) << c.reads;
        EXPECT_EQ(static_cast<Fence*>(read->first)->values, c.values);
        ASSERT_NE(dynamic_cast<Parcel*>(read->second), nullptr);
        EXPECT_EQ(static_cast<Parcel*>(read->second)->value, 9);
        EXPECT_EQ(read->value, 4);
        read->release();
    }
    Fence::reads = 3;
}

TEST(ClassTableArchive, UnknownAndRefusedClassesReadAsNullWithoutError)
{
    Pair root(new Sealed(new Parcel(3)), new Parcel(4), 6);
    std::vector<uint8_t> bytes = writeRoot(root);
    renameInBytes(bytes, "Sealed", "Sealxd");
    Reader reader(bytes);
    auto* read = dynamic_cast<Pair*>(reader.archive.readRoot(nullptr));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->first, nullptr);
    ASSERT_NE(dynamic_cast<Parcel*>(read->second), nullptr);
    EXPECT_EQ(static_cast<Parcel*>(read->second)->value, 4);
    EXPECT_EQ(reader.archive.errorCode(), 0);
    read->release();

    Reader refusing(writeRoot(root));
    EXPECT_EQ(refusing.archive.readRoot("Parcel"), nullptr) << "a Pair is no Parcel";
    EXPECT_EQ(refusing.stream.tell(), int64_t(refusing.bytes.size()));
}

TEST(ClassTableArchive, OlderHeaderIsSkipped)
{
    for (int16_t swap : {0, 1})
    {
        FMemoryStream stream;
        stream.byteSwap = swap;
        stream.writeInt32(0x41726368);
        stream.writeInt32(3); // data length
        stream.writeInt32(2); // classes
        stream.writeInt32(0);
        for (const char* name : {"Parcel", "X"})
        {
            stream.writeCString(name);
            for (int i = 0; i < 3; ++i)
                stream.writeInt16(int16_t(i));
        }
        stream.writeBytes("abc", 3);
        const int64_t end = stream.tell();
        stream.writeBytes("next", 4);
        if (swap)
        {
            EXPECT_EQ(std::vector<uint8_t>(stream.data(), stream.data() + 4), hexBytes("41 72 63 68"));
        }

        stream.rewind();
        FClassTableArchive archive(stream, false);
        EXPECT_EQ(archive.readRoot(nullptr), nullptr);
        EXPECT_EQ(stream.tell(), end);
        EXPECT_EQ(archive.errorCode(), 0);
    }
}

TEST(ClassTableArchive, BadSizesAndReferencesAreRefused)
{
    // A Parcel of 10 bytes whose child claims more than those.
    Reader nested(handMade(
        [](FStream& s)
        {
            s.writeInt16(0), s.writeInt32(10), s.writeInt32(1);
            s.writeInt16(0), s.writeInt32(5), s.writeInt32(2);
        }));
    auto* outer = dynamic_cast<Parcel*>(nested.archive.readRoot(nullptr));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->value, 1);
    EXPECT_EQ(outer->child, nullptr);
    EXPECT_EQ(nested.archive.errorCode(), FClassTableArchive::kUnreadableReference);
    outer->release();

    const struct
    {
        const char* what;
        std::function<void(FStream&)> content;
    } references[] = {
        {"size beyond the archive", [](FStream& s) { s.writeInt16(0), s.writeInt32(1000); }},
        {"negative size", [](FStream& s) { s.writeInt16(0), s.writeInt32(-1); }},
        {"unknown class index", [](FStream& s) { s.writeInt16(7), s.writeInt32(0); }},
        {"back-reference to nothing", [](FStream& s) { s.writeInt16(int16_t(0xFFFF)), s.writeInt32(0); }},
        {"missing reference", [](FStream&) {}},
    };
    for (const auto& c : references)
    {
        Reader reader(handMade(c.content));
        EXPECT_EQ(reader.archive.readRoot(nullptr), nullptr) << c.what;
        EXPECT_EQ(reader.archive.errorCode(), FClassTableArchive::kUnreadableReference) << c.what;
    }

    // Header fields beyond the bytes there are.
    const std::vector<uint8_t> good = handMade([](FStream& s) { s.writeInt16(int16_t(0xFFFE)); });
    for (size_t field : {4u, 8u})
    {
        std::vector<uint8_t> bytes = good;
        bytes[field + 3] = 0x7F;
        Reader reader(bytes);
        EXPECT_EQ(reader.archive.readRoot(nullptr), nullptr) << field;
    }
    Reader truncated(std::vector<uint8_t>(good.begin(), good.end() - 1));
    EXPECT_EQ(truncated.archive.readRoot(nullptr), nullptr);
    Reader neither(hexBytes("00 00 00 00  0C 00 00 00  00 00 00 00"));
    EXPECT_EQ(neither.archive.readRoot(nullptr), nullptr);
}

TEST(ClassTableArchive, FixedSizeReferencesCarryNoSize)
{
    Reader reader(handMade([](FStream& s) { s.writeInt16(int16_t(0x8000)), s.writeInt32(7), s.writeInt16(-2); }, 6));
    auto* read = dynamic_cast<Parcel*>(reader.archive.readRoot(nullptr));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->value, 7);
    EXPECT_EQ(read->child, nullptr);
    read->release();
}

TEST(ClassTableArchive, AFailedStoreFailsTheWholeWrite)
{
    Pair root(new Parcel(1), new Failing);
    FMemoryStream stream;
    FClassTableArchive archive(stream, false);
    EXPECT_FALSE(archive.writeRoot(&root));
    EXPECT_EQ(archive.errorCode(), FClassTableArchive::kStoreFailed);
    EXPECT_EQ(stream.size(), 0) << "nothing is written when measuring failed";
}

TEST(ClassTableArchive, ReadStreamFencesItsBytes)
{
    std::vector<uint8_t> bytes = hexBytes("01 02 03 04 05 06 07 08");
    FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    {
        FReadStream fence(stream, 3);
        uint8_t buffer[5] = {};
        EXPECT_EQ(fence.read(buffer, 2), 2);
        EXPECT_EQ(fence.read(buffer, 5), 5);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), hexBytes("03 00 00 00 00"));
        EXPECT_EQ(fence.write(buffer, 1), 0);
    }
    EXPECT_EQ(stream.tell(), 3);
    {
        FReadStream fence(stream, 4);
    }
    EXPECT_EQ(stream.tell(), 7) << "destruction skips the unread bytes";
}

} // namespace
