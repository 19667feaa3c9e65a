// Menu records: entries and their states, look-ups by command and position, popups and their ownership, and the
// refusals for bad handles, positions and cycles.

#include "tests/platform/window/menus/menu_fixture.h"

#include <cstring>
#include <string>

using ardevorz::testing::MenuTest;

namespace
{

std::string textOf(HMENU menu, UINT item, UINT flags)
{
    char buffer[64];
    const int length = GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return std::string(buffer, size_t(length));
}

} // namespace

TEST_F(MenuTest, EntriesAreAppendedInsertedModifiedAndRemoved)
{
    HMENU menu = fileMenu();
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 100, "&New"));
    EXPECT_TRUE(InsertMenu(menu, 103, MF_BYCOMMAND | MF_STRING, 104, "Close")); // before Exit
    EXPECT_EQ(GetMenuItemID(menu, 0), 100u);
    EXPECT_EQ(GetMenuItemID(menu, 4), 104u);
    EXPECT_EQ(GetMenuItemID(menu, 5), 103u);
    EXPECT_EQ(GetMenuItemID(menu, 3), 0u); // the separator

    EXPECT_TRUE(ModifyMenu(menu, 102, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 105, "Save &As"));
    EXPECT_EQ(textOf(menu, 105, MF_BYCOMMAND), "Save &As");
    EXPECT_EQ(GetMenuState(menu, 105, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION), UINT(MF_SEPARATOR));

    EXPECT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_TRUE(RemoveMenu(menu, 104, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(textOf(menu, 0, MF_BYPOSITION), "&Open\tCtrl+O");
    DestroyMenu(menu);
}

TEST_F(MenuTest, PositionsAndIdsOutOfRangeAreRefused)
{
    HMENU menu = fileMenu();
    EXPECT_FALSE(InsertMenu(menu, 5, MF_BYPOSITION, 1, "x"));
    EXPECT_TRUE(InsertMenu(menu, 4, MF_BYPOSITION, 1, "at the end"));
    EXPECT_FALSE(InsertMenu(menu, 999, MF_BYCOMMAND, 1, "x"));
    EXPECT_FALSE(ModifyMenu(menu, 9, MF_BYPOSITION, 1, "x"));
    EXPECT_FALSE(DeleteMenu(menu, 999, MF_BYCOMMAND));
    EXPECT_FALSE(RemoveMenu(menu, 5, MF_BYPOSITION));
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));
    EXPECT_EQ(EnableMenuItem(menu, 9, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(GetMenuItemID(menu, -1), UINT(-1));
    EXPECT_EQ(GetMenuItemID(menu, 5), UINT(-1));
    EXPECT_EQ(GetSubMenu(menu, 5), nullptr);
    EXPECT_FALSE(SetMenuDefaultItem(menu, 999, FALSE));
    MENUITEMINFO info;
    info.fMask = MIIM_ID;
    EXPECT_FALSE(GetMenuItemInfo(menu, 9, TRUE, &info));
    EXPECT_FALSE(SetMenuItemInfo(menu, 999, FALSE, &info));
    info.cbSize = 12;
    EXPECT_FALSE(InsertMenuItem(menu, 0, TRUE, &info));
    DestroyMenu(menu);
}

TEST_F(MenuTest, StatesAnswerThePreviousState)
{
    HMENU menu = fileMenu();
    EXPECT_EQ(CheckMenuItem(menu, 101, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 101, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_DISABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND), UINT(MF_DISABLED));

    EXPECT_TRUE(SetMenuDefaultItem(menu, 103, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 3u);
    EXPECT_TRUE(SetMenuDefaultItem(menu, 0, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 101u);
    EXPECT_EQ(GetMenuState(menu, 103, MF_BYCOMMAND) & MF_DEFAULT, 0u); // one default at a time
    EXPECT_TRUE(SetMenuDefaultItem(menu, UINT(-1), TRUE));
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), UINT(-1));
    DestroyMenu(menu);
}

TEST_F(MenuTest, PopupEntriesCarryTheirHandleAsCommandId)
{
    HMENU bar = CreateMenu();
    HMENU file = fileMenu();
    HMENU recent = CreatePopupMenu();
    AppendMenu(recent, MF_STRING, 201, "one.txt");
    AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");

    const UINT fileId = UINT(reinterpret_cast<uintptr_t>(file));
    EXPECT_EQ(uintptr_t(fileId), reinterpret_cast<uintptr_t>(file)); // the handle fits the id
    EXPECT_GT(fileId, 0xFFFFu);
    EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // By command, popups are searched before the entry that opens them.
    EXPECT_EQ(EnableMenuItem(bar, 201, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION), UINT(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, fileId, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT(5 << 8 | MF_POPUP | MF_GRAYED));
    MENUITEMINFO info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfo(bar, 0, TRUE, &info));
    EXPECT_EQ(info.wID, fileId);
    EXPECT_EQ(info.hSubMenu, file);

    // Destroying a menu destroys the popups below it; stale handles are refused.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_FALSE(AppendMenu(file, MF_STRING, 1, "x"));
    EXPECT_FALSE(DestroyMenu(file));
    HMENU reused = CreatePopupMenu();
    EXPECT_NE(reused, file);
    EXPECT_FALSE(IsMenu(file));
    DestroyMenu(reused);
}

TEST_F(MenuTest, DeleteDestroysThePopupAndRemoveKeepsIt)
{
    HMENU menu = CreatePopupMenu();
    HMENU first = CreatePopupMenu();
    HMENU second = CreatePopupMenu();
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(first), "First");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(second), "Second");
    EXPECT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(first));
    EXPECT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(second));
    // An entry that no longer opens its popup takes it along.
    HMENU third = CreatePopupMenu();
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(third), "Third");
    EXPECT_TRUE(ModifyMenu(menu, 0, MF_BYPOSITION | MF_STRING, 7, "Plain"));
    EXPECT_FALSE(IsMenu(third));
    DestroyMenu(menu);
    DestroyMenu(first);
}

TEST_F(MenuTest, AMenuCannotGoIntoItselfOrItsDescendants)
{
    HMENU top = CreatePopupMenu();
    HMENU middle = CreatePopupMenu();
    HMENU bottom = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(top, MF_POPUP, reinterpret_cast<UINT_PTR>(middle), "Middle"));
    ASSERT_TRUE(AppendMenu(middle, MF_POPUP, reinterpret_cast<UINT_PTR>(bottom), "Bottom"));

    EXPECT_FALSE(AppendMenu(top, MF_POPUP, reinterpret_cast<UINT_PTR>(top), "Self"));
    EXPECT_FALSE(AppendMenu(bottom, MF_POPUP, reinterpret_cast<UINT_PTR>(top), "Cycle"));
    EXPECT_FALSE(InsertMenu(bottom, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(middle), "Cycle"));
    EXPECT_FALSE(ModifyMenu(middle, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(middle), "Self"));
    MENUITEMINFO info;
    info.fMask = MIIM_SUBMENU | MIIM_STRING;
    info.hSubMenu = top;
    info.dwTypeData = const_cast<char*>("Cycle");
    EXPECT_FALSE(InsertMenuItem(bottom, 0, TRUE, &info));
    AppendMenu(bottom, MF_STRING, 1, "Leaf");
    EXPECT_FALSE(SetMenuItemInfo(bottom, 0, TRUE, &info));
    EXPECT_FALSE(AppendMenu(top, MF_POPUP, 12345, "Not a menu"));
    EXPECT_EQ(GetMenuItemCount(bottom), 1);
    EXPECT_EQ(GetSubMenu(middle, 0), bottom); // the refused change left the entry alone

    // Nothing stands in the way of the same popup in two places that make no cycle.
    HMENU other = CreatePopupMenu();
    EXPECT_TRUE(AppendMenu(other, MF_POPUP, reinterpret_cast<UINT_PTR>(bottom), "Shared"));
    RemoveMenu(other, 0, MF_BYPOSITION);
    DestroyMenu(other);
    DestroyMenu(top);
}

TEST_F(MenuTest, ItemInformationRoundTrips)
{
    HMENU menu = CreatePopupMenu();
    int payload = 0;
    ASSERT_TRUE(AppendMenu(menu, MF_OWNERDRAW | MF_MENUBREAK, 11, reinterpret_cast<const char*>(&payload)));
    MENUITEMINFO info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfo(menu, 0, TRUE, &info));
    EXPECT_EQ(info.fType, UINT(MFT_OWNERDRAW | MFT_MENUBREAK));
    EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(&payload));
    EXPECT_EQ(info.wID, 11u);

    MENUITEMINFO icon;
    icon.fMask = MIIM_STRING | MIIM_ID | MIIM_BITMAP | MIIM_DATA | MIIM_STATE;
    icon.dwTypeData = const_cast<char*>("\xC3\x84nderung");
    icon.wID = 12;
    icon.hbmpItem = HBMMENU_CALLBACK;
    icon.dwItemData = 77;
    icon.fState = MFS_GRAYED;
    ASSERT_TRUE(InsertMenuItem(menu, 0, TRUE, &icon));

    char small[4];
    MENUITEMINFO read;
    read.fMask = MIIM_STRING | MIIM_BITMAP | MIIM_STATE;
    read.dwTypeData = small;
    read.cch = sizeof small;
    ASSERT_TRUE(GetMenuItemInfo(menu, 12, FALSE, &read));
    EXPECT_STREQ(small, "\xC3\x84n"); // cut without splitting a character
    EXPECT_EQ(read.hbmpItem, HBMMENU_CALLBACK);
    EXPECT_EQ(read.fState, UINT(MFS_GRAYED));
    read.dwTypeData = nullptr;
    ASSERT_TRUE(GetMenuItemInfo(menu, 12, FALSE, &read));
    EXPECT_EQ(read.cch, 9u); // the length in bytes

    MENUINFO style;
    style.fMask = MIM_STYLE | MIM_APPLYTOSUBMENUS;
    style.dwStyle = MNS_CHECKORBMP;
    HMENU sub = CreatePopupMenu();
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
    ASSERT_TRUE(SetMenuInfo(menu, &style));
    MENUINFO back;
    back.fMask = MIM_STYLE;
    ASSERT_TRUE(GetMenuInfo(sub, &back));
    EXPECT_EQ(back.dwStyle, DWORD(MNS_CHECKORBMP));
    back.cbSize = 3;
    EXPECT_FALSE(GetMenuInfo(sub, &back));
    DestroyMenu(menu);
}

TEST_F(MenuTest, TheSystemMenuIsTheWindowsOwnCopy)
{
    HMENU system = GetSystemMenu(owner, FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetSystemMenu(owner, FALSE), system);
    const UINT expected[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    ASSERT_EQ(GetMenuItemCount(system), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetMenuItemID(system, i), expected[i]);

    HMENU opacity = CreatePopupMenu();
    AppendMenu(opacity, MF_STRING, 105, "50 %");
    AppendMenu(system, MF_POPUP, reinterpret_cast<UINT_PTR>(opacity), "Opacity");
    // Reverting drops the copy with what was added to it; the next copy is the default again.
    EXPECT_EQ(GetSystemMenu(owner, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(system));
    EXPECT_FALSE(IsMenu(opacity));
    HMENU fresh = GetSystemMenu(owner, FALSE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetMenuItemCount(fresh), 7);

    HWND plain = createTop(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
    // The copy goes with its window.
    DestroyWindow(owner);
    GetSystemMenu(plain, FALSE);
    EXPECT_FALSE(IsMenu(fresh));
}
