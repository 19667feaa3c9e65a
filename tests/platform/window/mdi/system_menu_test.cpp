// The system menu of MDI children: where it opens, what it offers, the commands it sends, and a maximized child's
// system menu and buttons in the frame's menu bar.

#include "platform/window/menus/menu.h"
#include "tests/platform/window/mdi/mdi_fixture.h"

#include <string>

namespace mdi_test
{
namespace
{

using SystemMenuTest = MdiTest;
using ardevorz::testing::LoggedMessage;

// How many times the window's system menu opened (WM_INITMENUPOPUP marked as the system menu).
int systemMenuOpenings(const SystemMenuTest& test, HWND window)
{
    int count = 0;
    for (const LoggedMessage& logged : test.log)
        if (logged.window == window && logged.message == WM_INITMENUPOPUP && HIWORD(logged.lParam) != 0)
            ++count;
    return count;
}

bool grayed(HMENU menu, UINT command)
{
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

TEST_F(SystemMenuTest, ItOpensFromTheIconARightClickOnTheCaptionAndAltMinus)
{
    HWND child = document(RECT{10, 10, 310, 210});
    log.clear();
    host.click(at(child, border + 5, border + 5));
    host.pressKey(VK_ESCAPE);
    pump();
    EXPECT_EQ(systemMenuOpenings(*this, child), 1);
    host.click(at(child, 150, border + 5), VK_RBUTTON);
    host.pressKey(VK_ESCAPE);
    pump();
    EXPECT_EQ(systemMenuOpenings(*this, child), 2);
    host.keyDown(VK_MENU);
    host.pressKey(VK_OEM_MINUS);
    host.keyUp(VK_MENU);
    host.pressKey(VK_ESCAPE);
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        if (!TranslateMDISysAccel(client, &message))
        {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    EXPECT_EQ(systemMenuOpenings(*this, child), 3);
    // A right click inside the window is not the caption's.
    host.click(at(child, 150, 100), VK_RBUTTON);
    pump();
    EXPECT_EQ(systemMenuOpenings(*this, child), 3);
    // Alt+Space is the frame's.
    host.keyDown(VK_MENU);
    host.pressKey(VK_SPACE);
    host.keyUp(VK_MENU);
    host.pressKey(VK_ESCAPE);
    pump();
    EXPECT_EQ(systemMenuOpenings(*this, child), 3);
    EXPECT_EQ(systemMenuOpenings(*this, frame), 1);
}

TEST_F(SystemMenuTest, ItListsTheCommandsEnabledForTheStyleAndState)
{
    HWND child = document(RECT{10, 10, 310, 210});
    const HMENU menu = GetSystemMenu(child, FALSE);
    ASSERT_NE(menu, nullptr);
    const UINT ids[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
    EXPECT_TRUE(GetMenuState(menu, 5, MF_BYPOSITION) & MF_SEPARATOR);

    struct Case
    {
        int show;
        bool restore, move, size, minimize, maximize;
    };
    const Case cases[] = {
        {SW_RESTORE, false, true, true, true, true},
        {SW_SHOWMAXIMIZED, true, false, false, true, false},
        {SW_SHOWMINIMIZED, true, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        ShowWindow(child, c.show);
        host.pressKey(VK_ESCAPE);
        SendMessage(child, WM_SYSCOMMAND, SC_KEYMENU, '-');
        EXPECT_EQ(!grayed(menu, SC_RESTORE), c.restore) << c.show;
        EXPECT_EQ(!grayed(menu, SC_MOVE), c.move) << c.show;
        EXPECT_EQ(!grayed(menu, SC_SIZE), c.size) << c.show;
        EXPECT_EQ(!grayed(menu, SC_MINIMIZE), c.minimize) << c.show;
        EXPECT_EQ(!grayed(menu, SC_MAXIMIZE), c.maximize) << c.show;
        EXPECT_FALSE(grayed(menu, SC_CLOSE));
    }
    // Without a system menu style there is none.
    HWND plain = document(RECT{10, 10, 310, 210}, WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
    EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
}

TEST_F(SystemMenuTest, AChosenEntryComesBackAsASystemCommandAndRevertingDropsAddedEntries)
{
    HWND child = document(RECT{10, 10, 310, 210});
    const HMENU menu = GetSystemMenu(child, FALSE);
    const HMENU opacity = CreatePopupMenu();
    for (int i = 0; i < 10; ++i)
        AppendMenu(opacity, MF_STRING, UINT_PTR(100 + i), (std::to_string(100 - 10 * i) + " %").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(opacity), "&Opacity");
    log.clear();
    host.typeText("o");
    for (int i = 0; i < 5; ++i)
        host.pressKey(VK_DOWN);
    host.pressKey(VK_RETURN);
    SendMessage(child, WM_SYSCOMMAND, SC_KEYMENU, '-');
    pump();
    const LoggedMessage* command = last(child, WM_SYSCOMMAND);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->wParam, 105u);

    // A move chosen from the menu runs the keyboard loop once the command, posted, arrives.
    host.typeText("m");
    SendMessage(child, WM_SYSCOMMAND, SC_KEYMENU, '-');
    host.pressKey(VK_RIGHT);
    host.pressKey(VK_RETURN);
    pump();
    EXPECT_EQ(placeOf(child).left, 18);

    EXPECT_EQ(GetSystemMenu(child, TRUE), nullptr);
    const HMENU fresh = GetSystemMenu(child, FALSE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetMenuItemCount(fresh), 7);
}

class FrameBarTest : public MdiTest
{
public:
    FrameBarTest()
    {
        bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&Edit");
        SetMenu(frame, bar);
        pump();
        log.clear();
    }

    RECT entry(int position) const
    {
        RECT rect{};
        GetMenuItemRect(frame, bar, UINT(position), &rect);
        return rect;
    }

    HMENU bar = nullptr;
};

TEST_F(FrameBarTest, AMaximizedChildShowsItsMenuAndButtonsInTheFramesBar)
{
    HWND first = document(RECT{10, 10, 310, 210});
    ShowWindow(first, SW_SHOWMAXIMIZED);
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(first, FALSE));
    EXPECT_EQ(GetMenuItemID(bar, 2), UINT(-1)); // "Edit" is still there
    const UINT buttons[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetMenuItemID(bar, 3 + i), buttons[i]);
    // The icon comes first, the buttons keep side by side to the right end of the bar.
    RECT frameRect{};
    GetWindowRect(frame, &frameRect);
    EXPECT_EQ(entry(0).left, frameRect.left + border);
    EXPECT_EQ(entry(5).right, frameRect.right - border);
    EXPECT_EQ(entry(3).right, entry(4).left);
    EXPECT_EQ(entry(4).right, entry(5).left);
    EXPECT_GT(entry(3).left, entry(2).right);
    // Drawn by the frame's default procedure: the child's icon (a plain window picture) and button faces.
    const auto pixelAt = [&](const RECT& rect, int dx, int dy)
    { return windowPixel(frame, rect.left + dx - frameRect.left, rect.top + dy - frameRect.top); };
    const RECT icon = entry(0);
    EXPECT_TRUE(
        near(pixelAt(icon, (icon.right - icon.left) / 2, (icon.bottom - icon.top) / 2 + 1), GetSysColor(COLOR_WINDOW)));
    EXPECT_TRUE(near(pixelAt(entry(4), 3, 4), GetSysColor(COLOR_BTNFACE)));

    // Another child takes the maximized state and the entries with it.
    HWND second = document(RECT{50, 50, 350, 250});
    EXPECT_TRUE(IsZoomed(second));
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(second, FALSE));

    // The restore button restores it; the bar is its own again.
    const RECT restore = entry(4);
    host.click(POINT{(restore.left + restore.right) / 2, (restore.top + restore.bottom) / 2});
    pump();
    EXPECT_FALSE(IsZoomed(second));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_TRUE(IsMenu(GetSystemMenu(second, FALSE))); // taken out of the bar, not destroyed
}

TEST_F(FrameBarTest, TheBarsButtonsMinimizeAndCloseAndTheLastChildLeavesTheBarClean)
{
    HWND first = document(RECT{10, 10, 310, 210});
    HWND second = document(RECT{50, 50, 350, 250});
    ShowWindow(second, SW_SHOWMAXIMIZED);
    const auto press = [&](int position)
    {
        const RECT rect = entry(position);
        host.click(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        pump();
    };
    press(5); // close
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(IsZoomed(first));
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    press(3); // minimize
    EXPECT_TRUE(IsIconic(first));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    ShowWindow(first, SW_SHOWMAXIMIZED);
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
}

} // namespace
} // namespace mdi_test
