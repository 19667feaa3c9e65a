#include "tests/platform/window/controls/control_fixture.h"

#include "platform/window/controls/control_paint.h"

#include <QFontMetrics>

namespace
{

using controls_test::ControlTest;

class ToolTipTest : public ControlTest
{
protected:
    HWND tip(DWORD style = TTS_NOPREFIX | TTS_ALWAYSTIP)
    {
        return CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
    }

    void addTool(HWND window, UINT_PTR id, const char* text, RECT rect = RECT{10, 10, 110, 40})
    {
        TOOLINFO info;
        info.hwnd = parent;
        info.uId = id;
        info.rect = rect;
        info.lpszText = text;
        SendMessage(window, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    }

    void relay(HWND window, UINT message, int x, int y)
    {
        MSG relayed;
        relayed.hwnd = parent;
        relayed.message = message;
        relayed.lParam = MAKELPARAM(WORD(x), WORD(y));
        SendMessage(window, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        pump();
    }

    // Rests the pointer in the tool until the tip shows.
    void showTip(HWND window)
    {
        relay(window, WM_MOUSEMOVE, 20, 20);
        wait(GetDoubleClickTime());
        ASSERT_TRUE(IsWindowVisible(window));
    }
};

TEST_F(ToolTipTest, ShowsAfterTheDoubleClickTimeInATopMostPopupAndHidesAfterTenTimesThat)
{
    HWND window = tip();
    addTool(window, 1, "Save");
    SendMessage(window, TTM_SETTIPBKCOLOR, RGB(10, 20, 30), 0);
    SendMessage(window, TTM_SETTIPTEXTCOLOR, RGB(250, 240, 0), 0);
    relay(window, WM_MOUSEMOVE, 20, 20);
    wait(GetDoubleClickTime() - 10);
    EXPECT_FALSE(IsWindowVisible(window));
    wait(10);
    ASSERT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(host.stackedWindows().front(), window);
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(pixel(window, 2, 2), QColor(10, 20, 30));
    bool text = false;
    RECT client;
    GetClientRect(window, &client);
    for (int y = 0; y < client.bottom && !text; ++y)
        for (int x = 2; x < client.right - 2 && !text; ++x)
            text = pixel(window, x, y) == QColor(250, 240, 0);
    EXPECT_TRUE(text);

    wait(GetDoubleClickTime() * 10 - 10);
    EXPECT_TRUE(IsWindowVisible(window));
    wait(10);
    EXPECT_FALSE(IsWindowVisible(window));
    // Resting on in the same tool does not bring it back; leaving and coming back does.
    relay(window, WM_MOUSEMOVE, 30, 20);
    wait(GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(window));
    relay(window, WM_MOUSEMOVE, 300, 300);
    showTip(window);
}

TEST_F(ToolTipTest, HidesOnPressLeaveDeactivationAndDeletion)
{
    const std::vector<std::function<void(HWND)>> actions = {
        [this](HWND window) { relay(window, WM_LBUTTONDOWN, 20, 20); },
        [this](HWND window) { relay(window, WM_MOUSEMOVE, 200, 200); },
        [](HWND window) { SendMessage(window, TTM_ACTIVATE, FALSE, 0); },
        [](HWND window)
        {
            TOOLINFO info;
            info.hwnd = GetParent(window);
            info.uId = 1;
            SendMessage(window, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
        },
    };
    for (size_t i = 0; i < actions.size(); ++i)
    {
        HWND window = tip();
        addTool(window, 1, "Save");
        showTip(window);
        actions[i](window);
        pump();
        EXPECT_FALSE(IsWindowVisible(window)) << "action " << i;
        wait(GetDoubleClickTime() * 2);
        EXPECT_FALSE(IsWindowVisible(window)) << "action " << i;
        DestroyWindow(window);
    }
}

TEST_F(ToolTipTest, InactiveOwnersShowTipsOnlyWithAlwaysTip)
{
    HWND other = CreateWindowEx(0, "ControlTestParent", "other", WS_POPUP | WS_VISIBLE, 700, 100, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    pump();
    HWND quiet = tip(TTS_NOPREFIX);
    HWND always = tip(TTS_NOPREFIX | TTS_ALWAYSTIP);
    for (HWND window : {quiet, always})
    {
        addTool(window, 1, "Save");
        relay(window, WM_MOUSEMOVE, 20, 20);
    }
    wait(GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(quiet));
    EXPECT_TRUE(IsWindowVisible(always));
    DestroyWindow(other);
}

TEST_F(ToolTipTest, NoPrefixKeepsTheTextAsGiven)
{
    const QFontMetrics metrics(platform::controls::controlFont(nullptr));
    struct Case
    {
        DWORD style;
        QString shown;
    } cases[] = {{TTS_ALWAYSTIP | TTS_NOPREFIX, QStringLiteral("A&&B&C")}, {TTS_ALWAYSTIP, QStringLiteral("A&BC")}};
    for (const Case& c : cases)
    {
        HWND window = tip(c.style);
        addTool(window, 1, c.style & TTS_NOPREFIX ? "A&&B&C" : "A&&B&C\tD");
        showTip(window);
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.right - rect.left, metrics.horizontalAdvance(c.shown) + 10) << c.shown.toStdString();
        DestroyWindow(window);
    }
}

TEST_F(ToolTipTest, ToolsOfDestroyedWindowsAndBadRequestsAreHarmless)
{
    HWND window = tip();
    HWND area = child(EDIT_CLASS, "", 0, QRect(200, 200, 50, 20));
    TOOLINFO info;
    info.hwnd = area;
    info.uId = 5;
    info.rect = RECT{0, 0, 50, 20};
    info.lpszText = "gone";
    SendMessage(window, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    DestroyWindow(area);
    relay(window, WM_MOUSEMOVE, 210, 210);
    wait(GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(window));
    SendMessage(window, TTM_ADDTOOL, 0, 0);
    SendMessage(window, TTM_DELTOOL, 0, 0);
    SendMessage(window, TTM_RELAYEVENT, 0, 0);
    EXPECT_EQ(SendMessage(window, TTM_GETTOOLCOUNT, 0, 0), 1);
}

} // namespace
