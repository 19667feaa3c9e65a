#include "frame/base/binary_archive.h"
#include "frame/collect/attribute_value.h"
#include "frame/storage/memory_stream.h"
#include "tests/frame/base/archive_classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using Flag = FAttributeValue::Flag;

// Writes values one after the other as members (no class record) and answers each store's result.
std::vector<uint8_t> storeAll(const std::vector<const CmObject*>& values, std::vector<bool>* results = nullptr)
{
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        for (const CmObject* value : values)
        {
            const bool stored = archive.writeMembers(*value);
            if (results)
                results->push_back(stored);
        }
    }
    return bytesOf(stream);
}

// Reads values back in order with a fresh archive, which is closed before the results are answered.
std::vector<bool> loadAll(std::vector<uint8_t> bytes, const std::vector<CmObject*>& values)
{
    std::vector<bool> results;
    FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    FBinaryArchive archive(stream, false);
    for (CmObject* value : values)
        results.push_back(archive.readMembers(*value));
    return results;
}

// Bytes written by hand: the flags, then what write adds through the archive.
std::vector<uint8_t> crafted(uint16_t flags, const std::function<void(FArchive&)>& write)
{
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        archive.stream().writeInt16(int16_t(flags));
        write(archive);
    }
    return bytesOf(stream);
}

TEST(FAttributeValueArchive, EveryTypeRoundTripsWithItsFlags)
{
    struct Case
    {
        const char* name;
        std::function<void(FAttributeValue&)> set;
        std::function<void(const FAttributeValue&)> check;
    };
    const Case cases[] = {
        {"integer", [](auto& v) { v.setInt(INT64_MIN + 3); },
         [](const auto& v) { EXPECT_EQ(v.intValue(), INT64_MIN + 3); }},
        {"float", [](auto& v) { v.setFloat(-0.1); }, [](const auto& v) { EXPECT_EQ(v.floatValue(), -0.1); }},
        {"owned string", [](auto& v) { v.setString("text", false); },
         [](const auto& v) { EXPECT_STREQ(v.getString(), "text"); }},
        {"owned object", [](auto& v) { v.setObject(new CmString("object"), Flag::kOwned); },
         [](const auto& v)
         {
             ASSERT_NE(v.objectValue(), nullptr);
             EXPECT_STREQ(v.getString(), "object");
             EXPECT_EQ(v.objectValue()->refCount(), 1);
         }},
        {"null shared object", [](auto& v) { v.setObject(nullptr, Flag::kShared); },
         [](const auto& v) { EXPECT_EQ(v.objectValue(), nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FAttributeValue value(2);
        c.set(value);
        std::vector<bool> stored;
        const auto bytes = storeAll({&value}, &stored);
        EXPECT_TRUE(stored[0]);

        FAttributeValue read;
        read.setObject(new CmString("replaced"), Flag::kOwned); // released by the load
        EXPECT_EQ(loadAll(bytes, {&read}), std::vector<bool>{true});
        EXPECT_EQ(read.flags(), value.flags());
        c.check(read);
    }
}

TEST(FAttributeValueArchive, KeyedFormsStoreTheirKeysFirst)
{
    FIntIDAttribute intKeyed(-2);
    intKeyed.setInt(9);
    FStringIDAttribute stringKeyed("name");
    stringKeyed.setFloat(1.5);
    const auto bytes = storeAll({&intKeyed, &stringKeyed});
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), hexBytes("FE FF FF FF 01 00"));

    FIntIDAttribute intRead;
    FStringIDAttribute stringRead;
    EXPECT_EQ(loadAll(bytes, {&intRead, &stringRead}), (std::vector<bool>{true, true}));
    EXPECT_EQ(intRead.key, -2);
    EXPECT_EQ(intRead.intValue(), 9);
    EXPECT_STREQ(stringRead.key.text(), "name");
    EXPECT_EQ(stringRead.floatValue(), 1.5);
}

TEST(FAttributeValueArchive, ASharedObjectIsStoredOnceAndReadBackShared)
{
    auto* shared = new CmString("shared");
    FAttributeValue first, second;
    first.setObject(shared, Flag::kShared);
    second.setObject(shared, Flag::kShared);
    shared->release();
    const auto bytes = storeAll({&first, &second});

    FAttributeValue firstRead, secondRead;
    EXPECT_EQ(loadAll(bytes, {&firstRead, &secondRead}), (std::vector<bool>{true, true}));
    ASSERT_NE(firstRead.objectValue(), nullptr);
    EXPECT_EQ(firstRead.objectValue(), secondRead.objectValue());
    EXPECT_EQ(firstRead.objectValue()->refCount(), 2); // one for each value, none left with the closed archive
}

TEST(FAttributeValueArchive, BorrowedStringsAndEmptyValuesStoreOnlyTheirFlagsAndFail)
{
    FAttributeValue borrowed, empty(1);
    borrowed.setString("borrowed", true);
    std::vector<bool> stored;
    EXPECT_EQ(storeAll({&borrowed, &empty}, &stored), hexBytes("18 00 40 00"));
    EXPECT_EQ(stored, (std::vector<bool>{false, false}));
}

TEST(FAttributeValueArchive, StoredFlagsCannotMakeTheValueMisreadOrLeakWhatWasRead)
{
    // A borrowed string's flags in front of a string object: held as the owned string object it is.
    FAttributeValue string;
    EXPECT_EQ(loadAll(crafted(0x58,
                              [](FArchive& a)
                              {
                                  CmString s("read");
                                  a.writeObject(&s, true);
                              }),
                      {&string}),
              std::vector<bool>{true});
    EXPECT_EQ(string.flags(), Flag::kMarker | Flag::kString);
    EXPECT_STREQ(string.getString(), "read");

    // An object stored as borrowed: the value keeps the reference reading created.
    FAttributeValue object;
    EXPECT_EQ(loadAll(crafted(0x02,
                              [](FArchive& a)
                              {
                                  CmString s("object");
                                  a.writeObject(&s, true);
                              }),
                      {&object}),
              std::vector<bool>{true});
    EXPECT_EQ(object.flags(), Flag::kObject | Flag::kOwned);
    ASSERT_NE(object.objectValue(), nullptr);
    EXPECT_EQ(object.objectValue()->refCount(), 1);

    // A string whose object is of another class is refused by the checked reading.
    FAttributeValue wrongClass;
    EXPECT_EQ(loadAll(crafted(0x08,
                              [](FArchive& a)
                              {
                                  FAttributeValue v;
                                  a.writeObject(&v, true);
                              }),
                      {&wrongClass}),
              std::vector<bool>{false});
    EXPECT_EQ(wrongClass.getString(), nullptr);

    // Flags that name no type, or several, say nothing about what follows.
    for (uint16_t flags : {0x0000, 0x0003, 0x000C, 0x0045})
    {
        SCOPED_TRACE(flags);
        FAttributeValue value;
        EXPECT_EQ(loadAll(crafted(flags, [](FArchive& a) { a.stream().writeInt64(1); }), {&value}),
                  std::vector<bool>{false});
        EXPECT_EQ(value.flags() & Flag::kTypeBits, 0);
    }

    // A number cut short.
    FAttributeValue cut;
    EXPECT_EQ(loadAll(hexBytes("01 00 05 00"), {&cut}), std::vector<bool>{false});
}

} // namespace
