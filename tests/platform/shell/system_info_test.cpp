#include "platform/shell/system_info.h"

#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

namespace
{

using ardevorz::testing::ScopedVariable;

TEST(SystemInfo, ReportsTheNtPlatformVersion10)
{
    const platform::OsVersion version = platform::osVersion();
    EXPECT_EQ(version.platformId, platform::kPlatformNT);
    EXPECT_EQ(version.major, 10u);
    EXPECT_EQ(version.minor, 0u);
}

TEST(SystemInfo, MapsLocaleNamesToPrimaryLanguageIds)
{
    const struct
    {
        const char* locale;
        uint16_t id;
    } cases[] = {
        {"de_DE.UTF-8", 0x07}, {"pt_BR.UTF-8", 0x16}, {"sr_RS", 0x1A},   {"sr_RS@latin", 0x1A}, {"hr_HR", 0x1A},
        {"ja_JP", 0x11},       {"nb_NO", 0x14},       {"nn_NO", 0x14},   {"zh_TW.Big5", 0x04},  {"en_GB", 0x09},
        {"fr", 0x0C},          {"C", 0x09},           {"C.UTF-8", 0x09}, {"POSIX", 0x09},       {"", 0x09},
        {"xx_YY", 0},          {"ast_ES", 0},         {"DE_de", 0x07},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::primaryLanguageIdOfLocale(c.locale), c.id) << c.locale;
}

TEST(SystemInfo, MapsPrimaryLanguageIdsBackToCodes)
{
    for (const uint16_t id : {0x07, 0x09, 0x0C, 0x10, 0x11, 0x0A})
        EXPECT_EQ(platform::primaryLanguageIdOfLocale(platform::languageCodeOfPrimaryId(id)), id) << id;
    EXPECT_EQ(platform::languageCodeOfPrimaryId(0x11), "ja");
    EXPECT_EQ(platform::languageCodeOfPrimaryId(0), "");
    EXPECT_EQ(platform::languageCodeOfPrimaryId(0x7F), "");
}

TEST(SystemInfo, TakesTheFirstOfLcAllLcMessagesAndLangThatIsSet)
{
    const struct
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        uint16_t id;
    } cases[] = {
        {"fr_FR", "de_DE", "ja_JP", 0x0C}, {nullptr, "de_DE", "ja_JP", 0x07}, {"", "", "ja_JP.UTF-8", 0x11},
        {nullptr, nullptr, nullptr, 0x09}, {nullptr, nullptr, "C", 0x09},     {nullptr, "tlh_QO", "de_DE", 0},
    };
    for (const auto& c : cases)
    {
        ScopedVariable lcAll("LC_ALL", c.lcAll);
        ScopedVariable lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(platform::primaryLanguageId(), c.id)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

} // namespace
