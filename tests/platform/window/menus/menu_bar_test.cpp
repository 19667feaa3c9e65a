// The menu bar of a window: its strip and the client area, its rows, its drawing, and tracking it with the keyboard
// and the mouse; the system menu from Alt+Space.

#include "tests/platform/window/menus/menu_fixture.h"

#include <string>

using ardevorz::testing::LoggedMessage;
using ardevorz::testing::MenuTest;

namespace
{

class MenuBarTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        bar = CreateMenu();
        file = fileMenu();
        edit = CreatePopupMenu();
        AppendMenu(edit, MF_STRING, 201, "&Undo");
        AppendMenu(edit, MF_STRING, 202, "&Copy");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
        AppendMenu(bar, MF_STRING, 301, "&Help");
    }

    int clientHeight()
    {
        RECT client{};
        GetClientRect(owner, &client);
        return client.bottom;
    }

    // Runs what the keys and clicks injected so far bring, as the main loop would (a menu loop runs inside), and
    // stops before a posted command so that the test can take it.
    void run()
    {
        MSG message;
        for (int limit = 0; limit < 1000 && PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE); ++limit)
        {
            if (message.message == WM_COMMAND || message.message == WM_SYSCOMMAND)
                return;
            PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }

    HMENU bar = nullptr;
    HMENU file = nullptr;
    HMENU edit = nullptr;
};

} // namespace

TEST_F(MenuBarTest, TheBarTakesItsRowsFromTheClientArea)
{
    const int without = clientHeight();
    ASSERT_TRUE(SetMenu(owner, bar));
    const int row = GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(clientHeight(), without - row);
    const RECT entry = entryRect(bar, 0);
    POINT client{0, 0};
    ClientToScreen(owner, &client);
    EXPECT_EQ(entry.bottom, client.y);

    // Too many entries for the width: the bar wraps into a second row once it is drawn again.
    for (int i = 0; i < 12; ++i)
        AppendMenu(bar, MF_STRING, UINT(400 + i), ("Entry " + std::to_string(i)).c_str());
    log.clear();
    ASSERT_TRUE(DrawMenuBar(owner));
    EXPECT_GE(clientHeight(), 0);
    EXPECT_LE(clientHeight(), without - 2 * row);
    EXPECT_FALSE(ownerMessages({WM_SIZE}).empty());
    const RECT last = entryRect(bar, 14);
    EXPECT_GT(last.top, entry.top);
    EXPECT_LE(last.right, client.x + 400);

    // A narrower window needs more rows; no bar gives the strip back.
    SetWindowPos(owner, nullptr, 0, 0, 250, 300, SWP_NOMOVE | SWP_NOZORDER);
    RECT window{};
    GetWindowRect(owner, &window);
    EXPECT_GT(window.bottom - window.top - clientHeight(), 3 * row);
    SetMenu(owner, nullptr);
    EXPECT_FALSE(DrawMenuBar(owner));
    SetWindowPos(owner, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(clientHeight(), without);
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, DrawMenuBarRepaintsTheBar)
{
    SetMenu(owner, bar);
    pump();
    const RECT help = entryRect(bar, 2);
    const auto ink = [&]
    {
        int count = 0;
        for (int y = help.top; y < help.bottom; ++y)
            for (int x = help.left; x < help.right; ++x)
                count += qGray(screenPixel(owner, POINT{x, y})) < 100;
        return count;
    };
    const int before = ink();
    EXPECT_GT(before, 0);
    EnableMenuItem(bar, 301, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(ink(), before); // the bar shows changes when it is drawn again
    DrawMenuBar(owner);
    EXPECT_EQ(ink(), 0);
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, AltAloneOrF10HighlightsTheBar)
{
    SetMenu(owner, bar);
    pump();
    for (const bool f10 : {false, true})
    {
        log.clear();
        steps.push_back(
            [&]
            {
                const RECT first = entryRect(bar, 0);
                EXPECT_EQ(screenPixel(owner, POINT{first.left + 1, first.top + 1}), rgbOf(COLOR_HIGHLIGHT));
                EXPECT_EQ(idlePopup, nullptr); // no menu opens yet
                host.pressKey(VK_ESCAPE);
            });
        if (f10)
            host.pressKey(VK_F10);
        else
        {
            host.keyDown(VK_MENU);
            host.keyUp(VK_MENU);
        }
        run();
        EXPECT_TRUE(steps.empty());
        const auto messages = ownerMessages({WM_ENTERMENULOOP, WM_INITMENU, WM_MENUSELECT, WM_EXITMENULOOP});
        ASSERT_EQ(messages.size(), 5u) << f10;
        EXPECT_EQ(messages[0].wParam, WPARAM(FALSE));
        EXPECT_EQ(messages[1].wParam, reinterpret_cast<WPARAM>(bar));
        EXPECT_EQ(messages[2].wParam, MAKEWPARAM(0, MF_POPUP | MF_HILITE));
        EXPECT_EQ(messages[2].lParam, reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(messages[3].wParam, MAKEWPARAM(0, 0xFFFF));
        EXPECT_EQ(messages[4].message, UINT(WM_EXITMENULOOP));
        const RECT first = entryRect(bar, 0);
        EXPECT_EQ(screenPixel(owner, POINT{first.left + 1, first.top + 1}), rgbOf(COLOR_MENUBAR));
    }
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, AltAndALetterOpensTheMatchingMenu)
{
    SetMenu(owner, bar);
    pump();
    steps.push_back(
        [&]
        {
            EXPECT_NE(idlePopup, nullptr);
            // The bar entry was reported with the bar's handle and position before its popup was prepared.
            const auto messages = ownerMessages({WM_MENUSELECT, WM_INITMENUPOPUP});
            ASSERT_GE(messages.size(), 3u);
            EXPECT_EQ(messages[0].message, UINT(WM_MENUSELECT));
            EXPECT_EQ(messages[0].wParam, MAKEWPARAM(1, MF_POPUP | MF_HILITE));
            EXPECT_EQ(messages[0].lParam, reinterpret_cast<LPARAM>(bar));
            EXPECT_EQ(messages[1].message, UINT(WM_INITMENUPOPUP));
            EXPECT_EQ(messages[1].wParam, reinterpret_cast<WPARAM>(edit));
            EXPECT_EQ(messages[1].lParam, MAKELPARAM(1, FALSE));
            EXPECT_EQ(messages[2].wParam, MAKEWPARAM(201, MF_HILITE)); // the first entry is highlighted
            // Arrows move between the bar's menus, and the letters work inside the open one.
            host.pressKey(VK_RIGHT);
            host.pressKey(VK_LEFT);
            host.pressKey(VK_LEFT);
        });
    steps.push_back(
        [&]
        {
            EXPECT_NE(entryRect(file, 0).top, 0);
            host.typeText("x");
        });
    host.keyDown(VK_MENU);
    host.pressKey('E');
    host.keyUp(VK_MENU);
    run();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(takePosted(WM_COMMAND), 103);
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, ALetterNoBarEntryHasGoesToTheOwner)
{
    SetMenu(owner, bar);
    pump();
    host.keyDown(VK_MENU);
    host.pressKey('Q');
    host.keyUp(VK_MENU);
    run();
    const auto asked = ownerMessages({WM_MENUCHAR});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].wParam, MAKEWPARAM('q', 0));
    EXPECT_EQ(asked[0].lParam, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(ownerMessages({WM_EXITMENULOOP}).size(), 1u); // the tracking ended at once
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, TheMouseOpensBarMenusAndChooses)
{
    SetMenu(owner, bar);
    pump();
    steps.push_back(
        [&]
        {
            // The pressed entry's menu is open; resting on the next bar entry switches to its menu.
            EXPECT_NE(idlePopup, nullptr);
            host.moveMouse(centre(entryRect(bar, 1)));
        });
    steps.push_back([&] { host.click(centre(entryRect(edit, 1))); });
    host.click(centre(entryRect(bar, 0)));
    run();
    EXPECT_EQ(takePosted(WM_COMMAND), 202);
    const auto selected = ownerMessages({WM_MENUSELECT});
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected[0].wParam, MAKEWPARAM(0, MF_POPUP | MF_HILITE | MF_MOUSESELECT));

    // A press on the open bar entry closes its menu; a command entry on the bar is chosen on release.
    steps.push_back([&] { host.click(centre(entryRect(bar, 0))); });
    host.click(centre(entryRect(bar, 0)));
    run();
    EXPECT_EQ(takePosted(WM_COMMAND), -1);
    host.click(centre(entryRect(bar, 2)));
    run();
    EXPECT_EQ(takePosted(WM_COMMAND), 301);
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, AltSpaceOpensTheSystemMenu)
{
    SetMenu(owner, bar);
    pump();
    HMENU system = GetSystemMenu(owner, FALSE);
    steps.push_back(
        [&]
        {
            // Entries are enabled for a normal, sizable window.
            EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND), UINT(MF_GRAYED));
            EXPECT_EQ(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND), UINT(MF_ENABLED));
            EXPECT_EQ(GetMenuState(system, SC_SIZE, MF_BYCOMMAND), UINT(MF_ENABLED));
            host.pressKey(VK_DOWN);
            host.typeText("q");
        });
    steps.push_back([&] { host.typeText("c"); });
    host.keyDown(VK_MENU);
    host.pressKey(VK_SPACE);
    host.keyUp(VK_MENU);
    run();
    EXPECT_EQ(takePosted(WM_SYSCOMMAND), int64_t(SC_CLOSE));
    EXPECT_EQ(takePosted(WM_COMMAND), -1);
    const auto popups = ownerMessages({WM_INITMENUPOPUP});
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].wParam, reinterpret_cast<WPARAM>(system));
    EXPECT_EQ(HIWORD(popups[0].lParam), TRUE);
    const auto selected = ownerMessages({WM_MENUSELECT});
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected[0].wParam, MAKEWPARAM(SC_RESTORE, MF_GRAYED | MF_HILITE | MF_SYSMENU));
    const auto asked = ownerMessages({WM_MENUCHAR});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].wParam, MAKEWPARAM('q', MF_SYSMENU));
    DestroyMenu(bar);
}
