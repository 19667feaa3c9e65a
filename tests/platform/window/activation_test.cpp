// Activation, focus and capture: the messages and their order, click activation and its answers, disabled owners,
// and the application's activation.

#include "tests/support/window_test.h"

using ardevorz::testing::LoggedMessage;
using ardevorz::testing::WindowTest;

namespace
{

class ActivationTest : public WindowTest
{
protected:
    POINT inside(HWND window, int x = 10, int y = 10)
    {
        POINT point{x, y};
        ClientToScreen(window, &point);
        return point;
    }
};

TEST_F(ActivationTest, ActivatingSendsNonClientActivationActivationAndFocus)
{
    HWND first = createTop(RECT{0, 0, 200, 200}, WS_OVERLAPPEDWINDOW);
    HWND second = createTop(RECT{300, 0, 500, 200}, WS_OVERLAPPEDWINDOW);
    log.clear();
    ShowWindow(first, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    // The application became active: every top-level window hears it before the window activates.
    const std::vector<std::pair<HWND, UINT>> activation{{first, WM_ACTIVATEAPP},
                                                        {second, WM_ACTIVATEAPP},
                                                        {first, WM_NCACTIVATE},
                                                        {first, WM_ACTIVATE},
                                                        {first, WM_SETFOCUS}};
    EXPECT_EQ(sequence({WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}), activation);
    EXPECT_EQ(LOWORD(last(first, WM_ACTIVATE)->wParam), WA_ACTIVE);

    log.clear();
    ShowWindow(second, SW_SHOW);
    const std::vector<std::pair<HWND, UINT>> switching{{first, WM_NCACTIVATE},  {first, WM_ACTIVATE},
                                                       {second, WM_NCACTIVATE}, {second, WM_ACTIVATE},
                                                       {first, WM_KILLFOCUS},   {second, WM_SETFOCUS}};
    EXPECT_EQ(sequence({WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}), switching);
    EXPECT_EQ(LOWORD(last(first, WM_ACTIVATE)->wParam), WA_INACTIVE);
    EXPECT_EQ(reinterpret_cast<HWND>(last(first, WM_ACTIVATE)->lParam), second);
    EXPECT_EQ(last(first, WM_NCACTIVATE)->wParam, WPARAM(FALSE));
    EXPECT_EQ(reinterpret_cast<HWND>(last(second, WM_SETFOCUS)->wParam), first);
}

TEST_F(ActivationTest, ClicksActivateThroughMouseActivation)
{
    HWND first = createTop(RECT{0, 0, 200, 200});
    HWND second = createTop(RECT{300, 0, 500, 200});
    HWND child = createChild(second, RECT{0, 0, 50, 50});
    SetActiveWindow(first);
    pump();
    log.clear();
    host.click(inside(child));
    const LoggedMessage* asked = last(child, WM_MOUSEACTIVATE);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(asked->wParam), second);
    EXPECT_EQ(asked->lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_NE(last(second, WM_MOUSEACTIVATE), nullptr); // the default procedure asks the parent first
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(LOWORD(last(second, WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
    pump();
    EXPECT_EQ(messagesOf(child).back(), WM_LBUTTONUP);
    EXPECT_NE(last(child, WM_LBUTTONDOWN), nullptr);
    // A click in the active window asks nothing.
    log.clear();
    host.click(inside(child));
    EXPECT_EQ(last(child, WM_MOUSEACTIVATE), nullptr);
}

TEST_F(ActivationTest, MouseActivationAnswersDecideActivationAndTheClick)
{
    struct Case
    {
        LRESULT answer;
        bool activates;
        bool delivered;
    };
    const Case cases[] = {{MA_ACTIVATE, true, true},
                          {MA_ACTIVATEANDEAT, true, false},
                          {MA_NOACTIVATE, false, true},
                          {MA_NOACTIVATEANDEAT, false, false}};
    for (const Case& c : cases)
    {
        HWND first = createTop(RECT{0, 0, 200, 200});
        HWND second = createTop(RECT{300, 0, 500, 200});
        SetActiveWindow(first);
        pump();
        handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == WM_MOUSEACTIVATE)
                return c.answer;
            return std::nullopt;
        };
        log.clear();
        host.click(inside(second));
        pump();
        EXPECT_EQ(GetActiveWindow() == second, c.activates) << c.answer;
        EXPECT_EQ(last(second, WM_LBUTTONDOWN) != nullptr, c.delivered) << c.answer;
        handler = nullptr;
        DestroyWindow(first);
        DestroyWindow(second);
    }
}

TEST_F(ActivationTest, AClickOnADisabledOwnerActivatesItsEnabledOwnedWindow)
{
    HWND owner = createTop(RECT{0, 0, 400, 400});
    HWND dialog = createTop(RECT{500, 0, 700, 200}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, owner);
    HWND other = createTop(RECT{800, 0, 900, 100});
    EnableWindow(owner, FALSE);
    SetActiveWindow(other);
    pump();
    log.clear();
    host.click(inside(owner));
    pump();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(LOWORD(last(dialog, WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
    EXPECT_EQ(last(owner, WM_LBUTTONDOWN), nullptr);
    EXPECT_EQ(last(owner, WM_MOUSEACTIVATE), nullptr);
    EXPECT_EQ(GetWindow(owner, GW_ENABLEDPOPUP), dialog);
}

TEST_F(ActivationTest, FocusMovesWithKillAndSetFocus)
{
    HWND top = createTop(RECT{0, 0, 200, 200});
    HWND a = createChild(top, RECT{0, 0, 50, 50});
    HWND b = createChild(top, RECT{50, 0, 100, 50});
    pump();
    log.clear();
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    const std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_KILLFOCUS}, {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
    EXPECT_EQ(sequence({WM_SETFOCUS, WM_KILLFOCUS}), expected);
    EXPECT_EQ(reinterpret_cast<HWND>(last(a, WM_KILLFOCUS)->wParam), b);
    // Keys go to the focus window.
    host.pressKey('Q');
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(message.hwnd, b);
    // Disabling the focus window's parent takes the focus away; keys then go to the active window as system keys.
    EnableWindow(top, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    pump();
    host.pressKey('Q');
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(message.message, WM_SYSKEYDOWN);
    EXPECT_EQ(message.hwnd, top);
}

TEST_F(ActivationTest, FocusInAnotherTopLevelWindowActivatesIt)
{
    HWND first = createTop(RECT{0, 0, 200, 200});
    HWND second = createTop(RECT{300, 0, 500, 200});
    HWND child = createChild(second, RECT{0, 0, 50, 50});
    SetActiveWindow(first);
    SetFocus(child);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), child);
    // A procedure that places the focus itself on activation keeps it there.
    handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_ACTIVATE && window == second && LOWORD(wParam) != WA_INACTIVE)
        {
            SetFocus(child);
            return 0;
        }
        return std::nullopt;
    };
    SetActiveWindow(first);
    SetActiveWindow(second);
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(ActivationTest, CaptureTakesEveryMouseMessageAndReportsItsLoss)
{
    HWND first = createTop(RECT{0, 0, 200, 200});
    HWND second = createTop(RECT{300, 0, 500, 200});
    pump();
    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(GetCapture(), first);
    log.clear();
    host.moveMouse(POINT{350, 50}); // over the second window
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(message.hwnd, first);
    POINT expected{350, 50};
    ScreenToClient(first, &expected);
    EXPECT_EQ(GET_X_LPARAM(message.lParam), expected.x);
    EXPECT_EQ(GET_Y_LPARAM(message.lParam), expected.y);
    EXPECT_EQ(host.capturedSurface() != 0, true);

    EXPECT_EQ(SetCapture(second), first);
    EXPECT_EQ(reinterpret_cast<HWND>(last(first, WM_CAPTURECHANGED)->lParam), second);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(last(second, WM_CAPTURECHANGED)->lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(host.capturedSurface(), 0u);
}

TEST_F(ActivationTest, LeavingAndReturningToTheApplication)
{
    HWND first = createTop(RECT{0, 0, 200, 200});
    HWND second = createTop(RECT{300, 0, 500, 200});
    HWND child = createChild(second, RECT{0, 0, 50, 50});
    SetFocus(child);
    log.clear();
    host.switchToOtherApplication();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(last(first, WM_ACTIVATEAPP)->wParam, WPARAM(FALSE));
    EXPECT_EQ(last(second, WM_ACTIVATEAPP)->wParam, WPARAM(FALSE));
    EXPECT_EQ(LOWORD(last(second, WM_ACTIVATE)->wParam), WA_INACTIVE);
    EXPECT_NE(last(child, WM_KILLFOCUS), nullptr);

    log.clear();
    host.returnToApplication(second);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(last(first, WM_ACTIVATEAPP)->wParam, WPARAM(TRUE));
}

TEST_F(ActivationTest, HidingOrDestroyingTheActiveWindowActivatesAnother)
{
    HWND owner = createTop(RECT{0, 0, 200, 200});
    HWND owned = createTop(RECT{300, 0, 500, 200}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, owner);
    EXPECT_EQ(GetActiveWindow(), owned);
    ShowWindow(owned, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner); // the owner comes first
    ShowWindow(owned, SW_SHOW);
    DestroyWindow(owned);
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

} // namespace
