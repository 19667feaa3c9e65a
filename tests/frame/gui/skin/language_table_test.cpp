#include "frame/gui/skin/language_table.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(LanguageTableTest, LookupsBetweenCodeIndexAndId)
{
    EXPECT_STREQ(languageCodeAt(kJapaneseLanguageIndex), "jp");
    EXPECT_EQ(languageIdAt(3), 0x11);
    EXPECT_STREQ(languageCodeAt(49), "bp");
    EXPECT_EQ(languageIndexOfId(0x1A), 24) << "hr before sr";
    EXPECT_EQ(languageIndexOfId(0x16), 21) << "pt before bp";
    EXPECT_EQ(languageIndexOfId(0x0409), 0) << "a full locale id is not a primary language";
    EXPECT_EQ(languageIndexOfId(0x10007), 1) << "the low 16 bits count";
    for (const char* code : {"US", "en", "use", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(languageIndexOfCode(code), 0) << (code ? code : "null");
    for (int32_t i = 0; i < kLanguageCount; ++i)
    {
        EXPECT_EQ(std::string(languageCodeAt(i)).size(), 2u);
        EXPECT_EQ(languageIndexOfCode(languageCodeAt(i)), i);
    }
    EXPECT_STREQ(languageCodeAt(50), "us");
    EXPECT_EQ(languageIdAt(-1), 0x09);
}

} // namespace
