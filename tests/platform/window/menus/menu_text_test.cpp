// Entry texts: access letters, literal ampersands and key texts.

#include "platform/window/menus/menu_text.h"

#include <gtest/gtest.h>

using platform::menus::MenuText;

TEST(MenuTextTest, MarksAndKeyTextAreSeparated)
{
    const struct
    {
        const char* text;
        const char* label;
        int mnemonic;
        const char* key;
    } cases[] = {
        {"&File", "File", 0, ""},
        {"E&xit", "Exit", 1, ""},
        {"Save && Quit", "Save & Quit", -1, ""},
        {"&&A&b", "&Ab", 2, ""},
        {"A&b&c", "Abc", 1, ""}, // only the first mark counts
        {"Trailing&", "Trailing", -1, ""},
        {"&Open\tCtrl+O", "Open", 0, "Ctrl+O"},
        {"Tab\tA\tB", "Tab", -1, "A\tB"},
        {"\xC3\x84&\xC3\xB6l", "\xC3\x84\xC3\xB6l", 1, ""},
    };
    for (const auto& c : cases)
    {
        const MenuText text = MenuText::parse(c.text);
        EXPECT_EQ(text.label, QString::fromUtf8(c.label)) << c.text;
        EXPECT_EQ(text.mnemonicIndex, c.mnemonic) << c.text;
        EXPECT_EQ(text.key, QString::fromUtf8(c.key)) << c.text;
    }
}

TEST(MenuTextTest, AccessLettersMatchRegardlessOfCase)
{
    EXPECT_TRUE(MenuText::parse("E&xit").matches(U'x'));
    EXPECT_TRUE(MenuText::parse("E&xit").matches(U'X'));
    EXPECT_FALSE(MenuText::parse("E&xit").matches(U'e'));
    EXPECT_FALSE(MenuText::parse("Exit").matches(U'e'));
    EXPECT_TRUE(MenuText::parse("&\xC3\x84nderung").matches(U'\u00E4'));
    EXPECT_FALSE(MenuText::parse("&A").matches(0));
}
