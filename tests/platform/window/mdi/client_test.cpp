// The MDI client and its children: the frame's client area, activation, maximizing and minimizing, destruction, the
// system accelerators and the scroll bars.

#include "platform/window/controls/scroll_bar.h"
#include "tests/platform/window/mdi/mdi_fixture.h"

namespace mdi_test
{
namespace
{

using ClientTest = MdiTest;
using ardevorz::testing::LoggedMessage;

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_STYLE));
}

TEST_F(ClientTest, FrameKeepsTheClientFillingItsClientArea)
{
    for (const SIZE size : {SIZE{900, 600}, SIZE{500, 300}})
    {
        setClientSize(size.cx, size.cy);
        RECT frameClient;
        GetClientRect(frame, &frameClient);
        RECT clientWindow;
        GetWindowRect(client, &clientWindow);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&clientWindow), 2);
        EXPECT_EQ(clientWindow, frameClient);
        RECT inside;
        GetClientRect(client, &inside);
        EXPECT_EQ(inside, (RECT{0, 0, size.cx, size.cy}));
    }
}

TEST_F(ClientTest, ZeroOrNegativeSizesRiseToTheMinimumTrackingSize)
{
    for (const RECT rect : {RECT{10, 10, 10, 10}, RECT{10, 10, -40, -40}})
    {
        const RECT place = placeOf(document(rect));
        EXPECT_EQ(place.right - place.left, GetSystemMetrics(SM_CXMINTRACK));
        EXPECT_EQ(place.bottom - place.top, GetSystemMetrics(SM_CYMINTRACK));
    }
}

TEST_F(ClientTest, ActivationGoesThroughBothChildrenAndMovesTheFocus)
{
    HWND first = document(RECT{10, 10, 310, 210});
    HWND second = document(RECT{50, 50, 350, 250});
    ASSERT_EQ(active(), second);
    log.clear();
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);

    std::vector<LoggedMessage> seen;
    for (const LoggedMessage& logged : log)
        if (logged.message == WM_NCACTIVATE || logged.message == WM_MDIACTIVATE)
            seen.push_back(logged);
    ASSERT_EQ(seen.size(), 4u);
    const std::pair<HWND, UINT> order[] = {
        {second, WM_NCACTIVATE}, {second, WM_MDIACTIVATE}, {first, WM_NCACTIVATE}, {first, WM_MDIACTIVATE}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seen[i].window, order[i].first) << i;
        EXPECT_EQ(seen[i].message, order[i].second) << i;
        if (seen[i].message == WM_MDIACTIVATE)
        {
            EXPECT_EQ(seen[i].wParam, reinterpret_cast<WPARAM>(second));
            EXPECT_EQ(seen[i].lParam, reinterpret_cast<LPARAM>(first));
        }
    }
    EXPECT_EQ(seen[0].wParam, WPARAM(FALSE));
    EXPECT_EQ(seen[2].wParam, WPARAM(TRUE));
    EXPECT_EQ(active(), first);
    EXPECT_EQ(GetTopWindow(client), first);
    EXPECT_EQ(GetFocus(), first);
}

TEST_F(ClientTest, AClickOnAnInactiveChildActivatesIt)
{
    HWND first = document(RECT{10, 10, 310, 210});
    HWND second = document(RECT{400, 10, 700, 210});
    ASSERT_EQ(active(), second);
    log.clear();
    host.click(at(first, 100, 100));
    pump();
    EXPECT_NE(last(first, WM_MOUSEACTIVATE), nullptr);
    EXPECT_EQ(active(), first);
    EXPECT_EQ(GetFocus(), first);
    // A click on the active child asks nothing more.
    log.clear();
    host.click(at(first, 120, 100));
    pump();
    EXPECT_EQ(last(first, WM_MOUSEACTIVATE), nullptr);
}

TEST_F(ClientTest, RequestsNamingAForeignWindowAreIgnored)
{
    HWND document1 = document(RECT{10, 10, 310, 210});
    HWND stranger = createChild(frame, RECT{0, 0, 10, 10});
    for (const HWND named : {stranger, frame, client, static_cast<HWND>(nullptr)})
    {
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(named), 0);
        SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(named), 0);
    }
    EXPECT_TRUE(IsWindow(stranger));
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_TRUE(IsWindow(client));
    EXPECT_EQ(active(), document1);
}

TEST_F(ClientTest, AMaximizedChildFillsTheClientWithItsFrameOutside)
{
    HWND document1 = document(RECT{10, 10, 310, 210});
    ShowWindow(document1, SW_SHOWMAXIMIZED);
    RECT inside;
    GetClientRect(document1, &inside);
    EXPECT_EQ(inside, (RECT{0, 0, 900, 600}));
    POINT origin{0, 0};
    ClientToScreen(document1, &origin);
    ScreenToClient(client, &origin);
    EXPECT_EQ(origin, (POINT{0, 0}));
    EXPECT_EQ(placeOf(document1), (RECT{-border, -border - caption, 900 + border, 600 + border}));
    BOOL maximized = FALSE;
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))),
              document1);
    EXPECT_TRUE(maximized);
    // The client follows the frame, and the child the client.
    setClientSize(700, 500);
    GetClientRect(document1, &inside);
    EXPECT_EQ(inside, (RECT{0, 0, 700, 500}));
    ShowWindow(document1, SW_RESTORE);
    EXPECT_EQ(placeOf(document1), (RECT{10, 10, 310, 210}));
}

TEST_F(ClientTest, AMaximizedChildHandsItsStateToTheChildTakingItsPlace)
{
    HWND first = document(RECT{10, 10, 310, 210});
    HWND second = document(RECT{50, 50, 350, 250});
    ShowWindow(second, SW_SHOWMAXIMIZED);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_EQ(active(), first);
    EXPECT_TRUE(IsZoomed(first));
    EXPECT_FALSE(IsZoomed(second));
    EXPECT_EQ(placeOf(second), (RECT{50, 50, 350, 250}));
    // Destroyed, the maximized child leaves the next one maximized.
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_EQ(active(), second);
    EXPECT_TRUE(IsZoomed(second));
    // A child that cannot be maximized is activated as it is, and the maximized one is restored.
    HWND fixed = document(RECT{100, 100, 300, 200}, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    EXPECT_EQ(active(), fixed);
    EXPECT_FALSE(IsZoomed(fixed));
    EXPECT_FALSE(IsZoomed(second));
}

TEST_F(ClientTest, MinimizedChildrenLineUpAlongTheBottom)
{
    const int width = GetSystemMetrics(SM_CXMINIMIZED);
    const int height = GetSystemMetrics(SM_CYMINIMIZED);
    HWND children[3];
    for (int i = 0; i < 3; ++i)
        children[i] = document(RECT{10 * i, 10 * i, 300, 200});
    for (HWND child : children)
        ShowWindow(child, SW_MINIMIZE);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(placeOf(children[i]), (RECT{i * width, 600 - height, (i + 1) * width, 600})) << i;
    // A restored child leaves its slot to the next child minimized.
    ShowWindow(children[1], SW_RESTORE);
    HWND fourth = document(RECT{0, 0, 300, 200});
    ShowWindow(fourth, SW_MINIMIZE);
    EXPECT_EQ(placeOf(fourth), (RECT{width, 600 - height, 2 * width, 600}));
    // They keep to the bottom when the client changes size.
    setClientSize(900, 400);
    EXPECT_EQ(placeOf(children[0]).top, 400 - height);
    // The active child minimized hands the activation on to a restored child, and keeps it when there is none.
    EXPECT_EQ(active(), children[1]);
    ShowWindow(children[1], SW_MINIMIZE);
    EXPECT_EQ(active(), children[1]);
    EXPECT_EQ(GetFocus(), client);
}

TEST_F(ClientTest, DestroyActivatesTheNextChildAndTheLastLeavesTheFocusFree)
{
    HWND first = document(RECT{10, 10, 310, 210});
    HWND second = document(RECT{30, 30, 330, 230});
    HWND third = document(RECT{50, 50, 350, 250});
    ASSERT_EQ(GetFocus(), third);
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(third), 0);
    EXPECT_FALSE(IsWindow(third));
    EXPECT_EQ(active(), second);
    EXPECT_EQ(GetFocus(), second);
    // Closing through the system command goes through the client as well.
    SendMessage(second, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(active(), first);
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_EQ(active(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    SetFocus(frame);
    EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), frame);
}

// Injects keys, then offers every message to the accelerators before dispatching it; answers how many were taken.
int acceleratorsTaken(ClientTest& test, const std::vector<std::pair<int, bool>>& keys)
{
    for (const auto& [key, down] : keys)
        down ? test.host.keyDown(key) : test.host.keyUp(key);
    int taken = 0;
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (TranslateMDISysAccel(test.client, &message))
        {
            ++taken;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return taken;
}

std::vector<std::pair<int, bool>> chord(std::initializer_list<int> modifiers, int key)
{
    std::vector<std::pair<int, bool>> keys;
    for (int modifier : modifiers)
        keys.emplace_back(modifier, true);
    keys.emplace_back(key, true);
    keys.emplace_back(key, false);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        keys.emplace_back(*it, false);
    return keys;
}

TEST_F(ClientTest, SystemAcceleratorsCloseCycleAndOpenTheMenu)
{
    HWND first = document(RECT{10, 10, 310, 210});
    HWND second = document(RECT{30, 30, 330, 230});
    HWND third = document(RECT{50, 50, 350, 250});
    ASSERT_EQ(active(), third);

    EXPECT_EQ(acceleratorsTaken(*this, chord({VK_CONTROL}, VK_F6)), 1);
    EXPECT_EQ(active(), second);
    EXPECT_EQ(acceleratorsTaken(*this, chord({VK_CONTROL}, VK_F6)), 1);
    EXPECT_EQ(active(), first);
    EXPECT_EQ(acceleratorsTaken(*this, chord({VK_CONTROL}, VK_F6)), 1);
    EXPECT_EQ(active(), third); // round the cycle
    EXPECT_EQ(acceleratorsTaken(*this, chord({VK_CONTROL, VK_SHIFT}, VK_F6)), 1);
    EXPECT_EQ(active(), first);

    log.clear();
    auto altMinus = chord({VK_MENU}, VK_OEM_MINUS);
    altMinus.insert(altMinus.end(), {{VK_ESCAPE, true}, {VK_ESCAPE, false}}); // closes the menu it opens
    EXPECT_EQ(acceleratorsTaken(*this, altMinus), 1);
    const LoggedMessage* menu = last(first, WM_SYSCOMMAND);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->wParam & 0xFFF0, SC_KEYMENU);
    EXPECT_EQ(menu->lParam, '-');

    for (const auto& keys : {chord({}, VK_F4), chord({VK_CONTROL}, VK_F5), chord({VK_CONTROL, VK_MENU}, VK_F4),
                             chord({}, 'A'), chord({VK_MENU}, VK_F6)})
        EXPECT_EQ(acceleratorsTaken(*this, keys), 0);
    EXPECT_TRUE(IsWindow(first));

    EXPECT_EQ(acceleratorsTaken(*this, chord({VK_CONTROL}, VK_F4)), 1);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(active(), third);
}

TEST_F(ClientTest, AcceleratorsLeaveOtherTopLevelWindowsAlone)
{
    HWND document1 = document(RECT{10, 10, 310, 210});
    HWND dialog = createTop(RECT{100, 100, 300, 200}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, frame);
    SetFocus(dialog);
    EXPECT_EQ(acceleratorsTaken(*this, chord({VK_CONTROL}, VK_F4)), 0);
    EXPECT_TRUE(IsWindow(document1));
}

TEST_F(ClientTest, ScrollBarsReachChildrenOutsideAndScrollingMovesThem)
{
    HWND document1 = document(RECT{100, 100, 400, 300});
    EXPECT_FALSE(styleOf(client) & (WS_HSCROLL | WS_VSCROLL));
    SetWindowPos(document1, nullptr, 100, 500, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(styleOf(client) & WS_VSCROLL);
    EXPECT_FALSE(styleOf(client) & WS_HSCROLL);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(client, SB_VERT, &info);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 699);
    EXPECT_EQ(info.nPage, 600u);
    EXPECT_EQ(info.nPos, 0);

    SendMessage(client, WM_VSCROLL, SB_LINEDOWN, 0);
    const int afterLine = placeOf(document1).top;
    EXPECT_LT(afterLine, 500);
    SendMessage(client, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(placeOf(document1).top, 400); // the child's bottom meets the client's
    SendMessage(client, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_FALSE(styleOf(client) & WS_VSCROLL);

    // Above and to the left: the range reaches below zero.
    SetWindowPos(document1, nullptr, -150, 50, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    info.fMask = SIF_ALL;
    GetScrollInfo(client, SB_HORZ, &info);
    EXPECT_EQ(info.nMin, -150);
    EXPECT_EQ(info.nPos, 0);
    SendMessage(client, WM_HSCROLL, SB_TOP, 0);
    EXPECT_EQ(placeOf(document1).left, 0);

    // A maximized child needs no scroll bars.
    SetWindowPos(document1, nullptr, 700, 500, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(styleOf(client) & (WS_HSCROLL | WS_VSCROLL));
    ShowWindow(document1, SW_SHOWMAXIMIZED);
    EXPECT_FALSE(styleOf(client) & (WS_HSCROLL | WS_VSCROLL));
}

} // namespace
} // namespace mdi_test
