#include "frame/storage/guid.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string text(const CmGuid& guid)
{
    char buffer[33];
    guid.toString(buffer);
    return buffer;
}

TEST(CmGuid, WordsBytesAndText)
{
    EXPECT_EQ(text(CmGuid()), std::string(32, '0'));
    const CmGuid words(1, 2, 3, 4);
    const uint8_t expected[16] = {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 4};
    EXPECT_EQ(CmGuid(expected), words);
    EXPECT_EQ(text(words), "00000001000000020000000300000004");
    EXPECT_EQ(text(CmGuid(0x443752F1, 0x5680439C, 0xAC5CB48A, 0x13A8D6DE)), "443752F15680439CAC5CB48A13A8D6DE");
    words.toString(nullptr);
}

TEST(CmGuid, FromStringAcceptsExactly32Digits)
{
    CmGuid guid(1, 2, 3, 4);
    for (const char* bad : {static_cast<const char*>(nullptr), "", "443752F15680439CAC5CB48A13A8D6D",
                            "443752F15680439CAC5CB48A13A8D6DE0"})
    {
        EXPECT_FALSE(guid.fromString(bad)) << (bad ? bad : "null");
        EXPECT_EQ(text(guid), "00000001000000020000000300000004");
    }
    ASSERT_TRUE(guid.fromString("443752f15680439cac5cb48a13a8d6de"));
    EXPECT_EQ(text(guid), "443752F15680439CAC5CB48A13A8D6DE");
    EXPECT_EQ(guid, CmGuid(0x443752F1, 0x5680439C, 0xAC5CB48A, 0x13A8D6DE));
    // Groups that are not hexadecimal read as 0 instead of leaving old bytes behind.
    ASSERT_TRUE(guid.fromString("zzzzzzzz5680439CACzzB48A13A8D6DE"));
    EXPECT_EQ(text(guid), "000000005680439CAC00B48A13A8D6DE");
}

TEST(CmGuid, GenerateSetsVersion4)
{
    CmGuid a, b;
    ASSERT_TRUE(a.generate());
    ASSERT_TRUE(b.generate());
    EXPECT_FALSE(a == b);
    const std::string t = text(a);
    EXPECT_EQ(t[12], '4') << t;
    EXPECT_NE(std::string("89AB").find(t[16]), std::string::npos) << t;
}

TEST(HexBytes, EncodeAndDecodeRanges)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x7F, 0xFF};
    char encoded[9] = "garbage";
    hexEncodeBytes(encoded, bytes, 1, 3);
    EXPECT_STREQ(encoded, "AB7F");
    hexEncodeBytes(encoded, bytes, 2, 2);
    EXPECT_STREQ(encoded, "");

    uint8_t decoded[4] = {9, 9, 9, 9};
    hexDecodeBytes("ab7fG1", decoded, 1, 4);
    EXPECT_EQ(decoded[0], 9);
    EXPECT_EQ(decoded[1], 0xAB);
    EXPECT_EQ(decoded[2], 0x7F);
    EXPECT_EQ(decoded[3], 0);
}

TEST(ObjectCount, CountsUpAndDown)
{
    const int32_t before = objectCount();
    objectCountIncrement();
    objectCountIncrement();
    EXPECT_EQ(objectCountDecrement(), before + 1);
    EXPECT_EQ(objectCountDecrement(), before);
}

} // namespace
