// Tracking popups: choosing with keys and the mouse, what is posted and answered, the menu messages and their
// order, the nested loop's dispatching, and the bad cases (destroyed menus, a second tracking).

#include "tests/platform/window/menus/menu_fixture.h"

using ardevorz::testing::LoggedMessage;
using ardevorz::testing::MenuTest;

namespace
{

HWND openPopup()
{
    return FindWindow("MenuPopupWindow", nullptr);
}

} // namespace

TEST_F(MenuTest, ReturnCommandAnswersTheChosenIdAndPostsNothing)
{
    HMENU menu = fileMenu();
    keys({VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 102);
    EXPECT_EQ(takePosted(WM_COMMAND), -1);
    EXPECT_EQ(openPopup(), nullptr);
    DestroyMenu(menu);
}

TEST_F(MenuTest, AChoicePostsTheCommandBeforeTheCallReturns)
{
    HMENU menu = fileMenu();
    steps.push_back([&] { host.click(centre(entryRect(menu, 3))); });
    EXPECT_EQ(TrackPopupMenu(menu, 0, 200, 200, 0, owner, nullptr), TRUE);
    EXPECT_EQ(takePosted(WM_COMMAND), 103);
    DestroyMenu(menu);
}

TEST_F(MenuTest, EscapeOrAClickOutsideChoosesNothing)
{
    HMENU menu = fileMenu();
    for (const bool escape : {true, false})
    {
        for (int twice = 0; twice < 2; ++twice)
            steps.push_back(
                [&]
                {
                    if (escape)
                        host.pressKey(VK_ESCAPE);
                    else
                        host.click(POINT{900, 700});
                });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0);
        EXPECT_EQ(TrackPopupMenu(menu, 0, 200, 200, 0, owner, nullptr), FALSE) << escape;
        steps.clear();
    }
    EXPECT_EQ(takePosted(WM_COMMAND), -1);
    DestroyMenu(menu);
}

TEST_F(MenuTest, AnotherProgramTakingTheFocusDismissesTheMenu)
{
    HMENU menu = fileMenu();
    keys({VK_DOWN});
    steps.push_back([&] { host.switchToOtherApplication(); });
    EXPECT_EQ(TrackPopupMenu(menu, 0, 200, 200, 0, owner, nullptr), FALSE);
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_EQ(takePosted(WM_COMMAND), -1);
    DestroyMenu(menu);
}

TEST_F(MenuTest, TheRightButtonChoosesOnlyWhenAsked)
{
    HMENU menu = fileMenu();
    steps.push_back([&] { host.click(centre(entryRect(menu, 1)), VK_RBUTTON); });
    steps.push_back([&] { host.pressKey(VK_ESCAPE); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0);
    steps.push_back([&] { host.click(centre(entryRect(menu, 1)), VK_RBUTTON); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 200, 200, 0, owner, nullptr), 102);
    // Disabled entries and separators are never chosen.
    EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED);
    steps.push_back([&] { host.click(centre(entryRect(menu, 0))); });
    steps.push_back([&] { host.click(centre(entryRect(menu, 2))); });
    keys({VK_UP, VK_UP, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 102);
    DestroyMenu(menu);
}

TEST_F(MenuTest, MenuMessagesComeInOrder)
{
    HMENU menu = fileMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 301, "Inner");
    AppendMenu(menu, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(sub), "&More");
    HWND popupAtInit = reinterpret_cast<HWND>(1);
    answer = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_INITMENUPOPUP)
            popupAtInit = openPopup();
        return std::nullopt;
    };
    steps.push_back([&] { host.moveMouse(centre(entryRect(menu, 3))); });
    keys({VK_DOWN, VK_DOWN, VK_ESCAPE});
    TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr);
    EXPECT_EQ(popupAtInit, nullptr); // the popup did not show before WM_INITMENUPOPUP

    const auto messages =
        ownerMessages({WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP});
    const struct
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } expected[] = {
        {WM_ENTERMENULOOP, TRUE, 0},
        {WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0},
        {WM_MENUSELECT, MAKEWPARAM(103, MF_HILITE | MF_MOUSESELECT), reinterpret_cast<LPARAM>(menu)},
        // The grayed popup entry reports its position and is highlighted, but does not open.
        {WM_MENUSELECT, MAKEWPARAM(4, MF_POPUP | MF_GRAYED | MF_HILITE), reinterpret_cast<LPARAM>(menu)},
        {WM_MENUSELECT, MAKEWPARAM(101, MF_HILITE), reinterpret_cast<LPARAM>(menu)},
        {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
        {WM_EXITMENULOOP, TRUE, 0},
    };
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i)
    {
        EXPECT_EQ(messages[i].message, expected[i].message) << i;
        EXPECT_EQ(messages[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(messages[i].lParam, expected[i].lParam) << i;
    }
    DestroyMenu(menu);
}

TEST_F(MenuTest, SubmenusOpenAndCloseWithArrowsAndEscape)
{
    HMENU menu = fileMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 301, "Inner &one");
    AppendMenu(sub, MF_STRING, 302, "Inner &two");
    InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Recent");
    // Right opens with the first entry highlighted, Left closes, Escape closes one level.
    keys({VK_DOWN, VK_RIGHT, VK_LEFT, VK_RIGHT, VK_ESCAPE, VK_RETURN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 302);
    const auto popups = ownerMessages({WM_INITMENUPOPUP});
    ASSERT_EQ(popups.size(), 4u);
    EXPECT_EQ(popups[1].wParam, reinterpret_cast<WPARAM>(sub));
    EXPECT_EQ(LOWORD(popups[1].lParam), 0);

    // With the mouse: resting on the entry opens the popup beside it.
    steps.push_back([&] { host.moveMouse(centre(entryRect(menu, 0))); });
    steps.push_back(
        [&]
        {
            const RECT parent = entryRect(menu, 0);
            const RECT inner = entryRect(sub, 0);
            EXPECT_GE(inner.left, parent.right - 4);
            host.click(centre(inner));
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 301);
    DestroyMenu(menu);
}

TEST_F(MenuTest, TypedLettersChooseByMnemonicOrAskTheOwner)
{
    HMENU menu = fileMenu();
    AppendMenu(menu, MF_STRING, 104, "E&xport");
    const struct
    {
        const char* typed;
        LRESULT menuChar; // the owner's answer to WM_MENUCHAR
        int chosen;
    } cases[] = {
        {"o", 0, 101},                            // a single match chooses
        {"xx\r", 0, 104},                         // a shared letter moves the highlight each time
        {"q", MAKELRESULT(1, MNC_EXECUTE), 102},  // no match: the owner picks the position
        {"q\r", MAKELRESULT(3, MNC_SELECT), 103}, // the owner only highlights
        {"q", MAKELRESULT(0, MNC_CLOSE), 0},      // the owner closes the menu
    };
    for (const auto& c : cases)
    {
        log.clear();
        answer = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == WM_MENUCHAR)
                return c.menuChar;
            return std::nullopt;
        };
        for (const char* p = c.typed; *p; ++p)
            steps.push_back(
                [this, p]
                {
                    if (*p == '\r')
                        host.pressKey(VK_RETURN);
                    else
                        host.typeText(std::string(1, *p));
                });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), c.chosen) << c.typed;
        steps.clear();
        const auto asked = ownerMessages({WM_MENUCHAR});
        if (c.typed[0] == 'q')
        {
            ASSERT_EQ(asked.size(), 1u) << c.typed;
            EXPECT_EQ(asked[0].wParam, MAKEWPARAM('q', MF_POPUP));
            EXPECT_EQ(asked[0].lParam, reinterpret_cast<LPARAM>(menu));
        }
        else
            EXPECT_TRUE(asked.empty()) << c.typed;
    }
    // Ignored: the menu stays open for the next key.
    answer = nullptr;
    steps.push_back([&] { host.typeText("q"); });
    keys({VK_DOWN, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 101);
    DestroyMenu(menu);
}

TEST_F(MenuTest, OwnerDrawnEntriesAreMeasuredAndDrawnByTheOwner)
{
    HMENU menu = CreatePopupMenu();
    static int data[3];
    AppendMenu(menu, MF_OWNERDRAW | MF_CHECKED, 1, reinterpret_cast<const char*>(&data[0]));
    AppendMenu(menu, MF_OWNERDRAW | MF_GRAYED, 2, reinterpret_cast<const char*>(&data[1]));
    AppendMenu(menu, MF_OWNERDRAW | MF_DISABLED, 3, reinterpret_cast<const char*>(&data[2]));
    SetMenuDefaultItem(menu, 3, FALSE);
    MENUITEMINFO icon;
    icon.fMask = MIIM_STRING | MIIM_ID | MIIM_BITMAP | MIIM_DATA;
    icon.dwTypeData = const_cast<char*>("&Picture");
    icon.wID = 4;
    icon.hbmpItem = HBMMENU_CALLBACK;
    icon.dwItemData = 44;
    InsertMenuItem(menu, 3, TRUE, &icon);

    std::vector<std::pair<UINT, ULONG_PTR>> measured;
    std::map<UINT, UINT> states;
    std::map<UINT, RECT> drawn;
    std::vector<WPARAM> letters;
    answer = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_MENUCHAR)
        {
            letters.push_back(wParam);
            return MAKELRESULT(1, MNC_SELECT);
        }
        if (message == WM_MEASUREITEM)
        {
            auto* request = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(request->CtlType, ODT_MENU);
            measured.emplace_back(request->itemID, request->itemData);
            // Careless answers: none at all, a huge one, a plain one.
            request->itemWidth = request->itemID == 1 ? 0 : request->itemID == 2 ? 100000 : 16;
            request->itemHeight = request->itemID == 1 ? UINT(-5) : 16;
            return TRUE;
        }
        if (message == WM_DRAWITEM)
        {
            const auto* request = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(request->CtlType, ODT_MENU);
            EXPECT_EQ(request->hwndItem, reinterpret_cast<HWND>(menu));
            EXPECT_NE(request->hDC, nullptr);
            if (request->itemID == 4)
                EXPECT_EQ(request->itemData, 44u);
            else
                EXPECT_EQ(request->itemData, reinterpret_cast<ULONG_PTR>(&data[request->itemID - 1]));
            states[request->itemID] = request->itemState;
            drawn[request->itemID] = request->rcItem;
            return TRUE;
        }
        return std::nullopt;
    };
    keys({VK_DOWN});
    // Owner-drawn entries have no letters of their own: a letter goes to the owner, which picks the entry. The
    // picture entry keeps its text and letter.
    steps.push_back(
        [&]
        {
            EXPECT_EQ(states[1], UINT(ODS_CHECKED | ODS_SELECTED));
            EXPECT_EQ(states[2], UINT(ODS_GRAYED));
            host.typeText("o");
        });
    steps.push_back(
        [&]
        {
            EXPECT_EQ(states[1], UINT(ODS_CHECKED));
            EXPECT_EQ(states[2], UINT(ODS_GRAYED | ODS_SELECTED));
            host.typeText("p");
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 4);

    ASSERT_EQ(measured.size(), 4u);
    EXPECT_EQ(measured[2], std::make_pair(UINT(3), reinterpret_cast<ULONG_PTR>(&data[2])));
    EXPECT_EQ(measured[3], std::make_pair(UINT(4), ULONG_PTR(44)));
    EXPECT_EQ(letters, std::vector<WPARAM>{MAKEWPARAM('o', MF_POPUP)});
    EXPECT_EQ(states[3], UINT(ODS_DISABLED | ODS_DEFAULT));
    // Answers are kept between one pixel and the screen's size.
    EXPECT_EQ(drawn[1].bottom - drawn[1].top, 1);
    EXPECT_GE(drawn[1].right - drawn[1].left, 1);
    EXPECT_LE(drawn[2].right - drawn[2].left, 1024);
    EXPECT_GT(drawn[2].right - drawn[2].left, 1000);
    // The picture is drawn in the check column of its text entry.
    EXPECT_EQ(drawn[4].right - drawn[4].left, 16);
    EXPECT_EQ(drawn[4].bottom - drawn[4].top, 16);
    DestroyMenu(menu);
}

TEST_F(MenuTest, PopupsStayInsideTheWorkArea)
{
    HMENU menu = fileMenu();
    const struct
    {
        POINT at;
        UINT flags;
    } cases[] = {
        {{1023, 767}, 0},                                 // the screen's bottom-right corner
        {{1023, 0}, TPM_RIGHTALIGN},                      // right-aligned at the edge
        {{-50, -50}, TPM_CENTERALIGN | TPM_VCENTERALIGN}, // off the top-left
        {{500, 735}, TPM_BOTTOMALIGN},                    // bottom-aligned above the task bar
    };
    for (const auto& c : cases)
    {
        RECT placed{};
        steps.push_back(
            [&]
            {
                GetWindowRect(idlePopup, &placed);
                host.pressKey(VK_ESCAPE);
            });
        TrackPopupMenu(menu, c.flags, c.at.x, c.at.y, 0, owner, nullptr);
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
        EXPECT_LE(placed.right, 1024);
        EXPECT_LE(placed.bottom, 768 - 32);
        EXPECT_GT(placed.right - placed.left, 0);
    }
    DestroyMenu(menu);
}

TEST_F(MenuTest, TheLoopKeepsDispatchingTimersPaintsAndPostedMessages)
{
    HMENU menu = fileMenu();
    SetTimer(owner, 1, 10, nullptr);
    int ticks = 0;
    answer = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_TIMER)
            ++ticks;
        return std::nullopt;
    };
    steps.push_back(
        [&]
        {
            PostMessage(owner, WM_USER + 7, 0, 0);
            InvalidateRect(owner, nullptr, FALSE);
        });
    for (int i = 0; i < 5; ++i)
        steps.push_back([] {}); // nothing to do: waiting lets the fake clock run to the next tick
    steps.push_back([&] { host.pressKey(VK_ESCAPE); });
    const uint64_t started = host.now();
    TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr);
    EXPECT_GE(ticks, 5);
    EXPECT_GE(host.now() - started, 50u);
    EXPECT_FALSE(ownerMessages({WM_USER + 7}).empty());
    EXPECT_FALSE(ownerMessages({WM_PAINT}).empty());
    KillTimer(owner, 1);
    DestroyMenu(menu);
}

TEST_F(MenuTest, ASecondTrackingWhileOneRunsAnswersZero)
{
    HMENU menu = fileMenu();
    HMENU other = fileMenu();
    BOOL nested = -1;
    steps.push_back(
        [&]
        {
            nested = TrackPopupMenu(other, TPM_RETURNCMD, 300, 300, 0, owner, nullptr);
            host.pressKey(VK_ESCAPE);
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0);
    EXPECT_EQ(nested, 0);
    DestroyMenu(menu);
    DestroyMenu(other);
}

TEST_F(MenuTest, AMenuDestroyedWhileOpenEndsTheLoop)
{
    for (const bool destroyInner : {false, true})
    {
        HMENU menu = fileMenu();
        HMENU sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 301, "Inner");
        InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Recent");
        keys({VK_DOWN, VK_RIGHT});
        steps.push_back([&] { DestroyMenu(destroyInner ? sub : menu); });
        EXPECT_EQ(TrackPopupMenu(menu, 0, 200, 200, 0, owner, nullptr), FALSE);
        EXPECT_EQ(openPopup(), nullptr);
        EXPECT_EQ(takePosted(WM_COMMAND), -1);
        const auto closing = ownerMessages({WM_EXITMENULOOP});
        EXPECT_EQ(closing.size(), destroyInner ? 2u : 1u);
        if (destroyInner)
            DestroyMenu(menu);
        EXPECT_FALSE(IsMenu(menu));
    }
}

TEST_F(MenuTest, AnOwnerDestroyedWhileOpenEndsTheLoop)
{
    HMENU menu = fileMenu();
    steps.push_back([&] { DestroyWindow(owner); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0);
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0); // a dead owner
    DestroyMenu(menu);
}

TEST_F(MenuTest, AQuitWhileOpenClosesTheMenuAndStaysPending)
{
    HMENU menu = fileMenu();
    steps.push_back([] { PostQuitMessage(3); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0);
    EXPECT_EQ(openPopup(), nullptr);
    MSG quit;
    ASSERT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
    DestroyMenu(menu);
}
