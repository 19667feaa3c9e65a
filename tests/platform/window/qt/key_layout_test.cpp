// Keys and characters of X keyboard layouts, from the layouts' own rules (no display needed).

#include "platform/window/keys.h"
#include "platform/window/qt/key_layout.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace
{

using platform::KeyLayout;

TEST(KeyLayout, CharactersFollowTheKeyStateInTheFirstLayout)
{
    KeyLayout layout;
    ASSERT_TRUE(layout.loadNames("us,ru"));
    struct Case
    {
        UINT key;
        UINT scanCode;
        std::vector<BYTE> held; // keys down (0x80) or toggled (0x01 for the lock keys)
        char32_t expected;      // 0: no character
    };
    const Case cases[] = {
        {'A', 0x1E, {}, U'a'},
        {'A', 0x1E, {VK_SHIFT}, U'A'},
        {'A', 0x1E, {VK_CAPITAL}, U'A'},
        {'A', 0x1E, {VK_CAPITAL, VK_SHIFT}, U'a'},
        {'A', 0x1E, {VK_CONTROL}, 0x01},
        {'A', 0, {}, U'a'}, // without a scan code the key's own key code is found
        {'1', 0x02, {VK_SHIFT}, U'!'},
        {VK_OEM_1, 0x27, {}, U';'},
        {VK_NUMPAD5, 0x4C, {}, U'5'}, // keypad digits type digits without Num Lock too
        {VK_CLEAR, 0x4C, {}, 0},
        {VK_RETURN, 0x1C, {}, U'\r'},
        {VK_F1, 0x3B, {}, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << test.key << " scan " << test.scanCode);
        BYTE state[256] = {};
        for (BYTE key : test.held)
            state[key] = (key == VK_CAPITAL || key == VK_NUMLOCK) ? 0x01 : 0x80;
        char32_t out[4] = {};
        const int count = layout.toUnicode(test.key, test.scanCode, state, out, 4);
        EXPECT_EQ(count, test.expected ? 1 : 0);
        EXPECT_EQ(count ? out[0] : 0, test.expected);
    }
}

TEST(KeyLayout, KeysComeFromTheirSymbolOrTheFirstLayoutsFirstLevel)
{
    KeyLayout layout;
    ASSERT_TRUE(layout.loadNames("us,ru"));
    struct Case
    {
        uint32_t keycode;
        uint32_t keysym;
        int key;
        bool extended;
    };
    const Case cases[] = {
        {38, XKB_KEY_a, 'A', false},
        {38, XKB_KEY_A, 'A', false},
        {38, XKB_KEY_Cyrillic_ef, 'A', false}, // Russian active: still the Latin key
        {10, XKB_KEY_exclam, '1', false},
        {84, XKB_KEY_KP_Begin, VK_CLEAR, false},
        {84, XKB_KEY_KP_5, VK_NUMPAD5, false},
        {119, XKB_KEY_Delete, VK_DELETE, true},
        {91, XKB_KEY_KP_Delete, VK_DELETE, false},
        {91, XKB_KEY_KP_Decimal, VK_DECIMAL, false},
        {104, XKB_KEY_KP_Enter, VK_RETURN, true},
        {106, XKB_KEY_KP_Divide, VK_DIVIDE, true},
        {135, XKB_KEY_Menu, VK_APPS, true},
        {77, XKB_KEY_Num_Lock, VK_NUMLOCK, false},
        {105, XKB_KEY_Control_R, VK_CONTROL, true},
        {108, XKB_KEY_ISO_Level3_Shift, VK_MENU, true},
        {133, XKB_KEY_Super_L, VK_LWIN, true},
        {172, XKB_KEY_XF86AudioPlay, VK_MEDIA_PLAY_PAUSE, true},
        {96, XKB_KEY_F12, VK_F12, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "keycode " << test.keycode);
        const platform::VirtualKey key = layout.virtualKey(test.keycode, test.keysym);
        EXPECT_EQ(key.key, test.key);
        EXPECT_EQ(key.extended, test.extended);
    }
    // The sided modifier keys have their own keys besides the generic one.
    EXPECT_EQ(layout.keycodesOf(VK_LSHIFT), (std::vector<uint8_t>{50}));
    EXPECT_EQ(layout.keycodesOf(VK_SHIFT), (std::vector<uint8_t>{50, 62}));

    // A German keyboard swaps Y and Z.
    KeyLayout german;
    ASSERT_TRUE(german.loadNames("de"));
    EXPECT_EQ(german.virtualKey(29, XKB_KEY_z).key, 'Z');
}

TEST(KeyLayout, CharactersFindTheKeysThatTypeThem)
{
    KeyLayout layout;
    ASSERT_TRUE(layout.loadNames("us"));
    EXPECT_EQ(layout.vkKeyScan(U'a'), SHORT('A'));
    EXPECT_EQ(layout.vkKeyScan(U'A'), SHORT(0x100 | 'A'));
    EXPECT_EQ(layout.vkKeyScan(U'@'), SHORT(0x100 | '2'));
    EXPECT_EQ(layout.vkKeyScan(U'/'), SHORT(VK_OEM_2));
    EXPECT_EQ(layout.vkKeyScan(U'\r'), SHORT(VK_RETURN));
    EXPECT_EQ(layout.vkKeyScan(U'\u0444'), SHORT(-1));
}

} // namespace
