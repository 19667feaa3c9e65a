// Moving and sizing by the caption, the border and the keyboard, and the maximize and restore gestures.

#include "tests/platform/window/mdi/mdi_fixture.h"

namespace mdi_test
{
namespace
{

using MoveSizeTest = MdiTest;

TEST_F(MoveSizeTest, DraggingTheCaptionMovesTheChildBetweenEnterAndExit)
{
    HWND child = document(RECT{100, 100, 400, 300});
    log.clear();
    drag(at(child, 60, border + 5), at(child, 100, border + 35));
    EXPECT_EQ(placeOf(child), (RECT{140, 130, 440, 330}));
    const auto steps = sequence({WM_ENTERSIZEMOVE, WM_MOVE, WM_EXITSIZEMOVE});
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), std::make_pair(child, WM_ENTERSIZEMOVE));
    EXPECT_EQ(steps[1], std::make_pair(child, WM_MOVE));
    EXPECT_EQ(steps.back(), std::make_pair(child, WM_EXITSIZEMOVE));
}

TEST_F(MoveSizeTest, DraggingTheBorderSizesWithinTheTrackingLimits)
{
    handler = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message != WM_GETMINMAXINFO)
            return std::nullopt;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{200, 150};
        info->ptMaxTrackSize = POINT{450, 350};
        return 0;
    };
    HWND child = document(RECT{100, 100, 400, 300});
    // Releases land on a window: the memory host reads them before the loop takes the capture.
    struct Case
    {
        POINT grab; // from the window's top-left
        POINT by;
        RECT expected;
    };
    const Case cases[] = {
        {{299, 100}, {50, 0}, {100, 100, 450, 300}},     // right edge
        {{349, 100}, {200, 0}, {100, 100, 550, 300}},    // stops at the maximum width
        {{0, 100}, {400, 0}, {350, 100, 550, 300}},      // left edge, stopped by the minimum width
        {{199, 199}, {-300, -100}, {350, 100, 550, 250}} // bottom-right corner to the minimum
    };
    for (const Case& c : cases)
    {
        const POINT from = at(child, c.grab.x, c.grab.y);
        drag(from, POINT{from.x + c.by.x, from.y + c.by.y});
        EXPECT_EQ(placeOf(child), c.expected) << c.grab.x << "," << c.grab.y;
    }
}

TEST_F(MoveSizeTest, TheKeyboardMovesAndSizesAndEscapePutsItBack)
{
    HWND child = document(RECT{100, 100, 400, 300});
    host.pressKey(VK_RIGHT);
    host.pressKey(VK_RIGHT);
    host.pressKey(VK_DOWN);
    host.pressKey(VK_RETURN);
    SendMessage(child, WM_SYSCOMMAND, SC_SIZE, 0);
    EXPECT_EQ(placeOf(child), (RECT{100, 100, 416, 308}));

    host.pressKey(VK_LEFT);
    host.pressKey(VK_ESCAPE);
    SendMessage(child, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(placeOf(child), (RECT{100, 100, 416, 308}));

    host.pressKey(VK_LEFT);
    host.pressKey(VK_UP);
    host.pressKey(VK_RETURN);
    SendMessage(child, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(placeOf(child), (RECT{92, 92, 408, 300}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MoveSizeTest, ADoubleClickOnTheCaptionMaximizesAndAnotherRestores)
{
    HWND child = document(RECT{100, 100, 400, 300});
    host.click(at(child, 60, border + 5));
    host.click(at(child, 60, border + 5));
    pump();
    EXPECT_TRUE(IsZoomed(child));
    // Its caption now lies above the client; a double click there comes to it as before.
    SendMessage(child, WM_NCLBUTTONDBLCLK, WPARAM(HTCAPTION), 0);
    EXPECT_FALSE(IsZoomed(child));
    EXPECT_EQ(placeOf(child), (RECT{100, 100, 400, 300}));
    // A maximized child neither moves nor sizes.
    ShowWindow(child, SW_SHOWMAXIMIZED);
    const RECT maximized = placeOf(child);
    log.clear();
    SendMessage(child, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(placeOf(child), maximized);
    EXPECT_TRUE(sequence({WM_ENTERSIZEMOVE}).empty());
}

TEST_F(MoveSizeTest, TopLevelWindowsAskTheHostFirst)
{
    HWND top = createTop(RECT{100, 100, 400, 300});
    const POINT from{200, 110};
    host.moveMouse(POINT{230, 130});
    host.releaseButton(VK_LBUTTON, POINT{230, 130});
    SendMessage(top, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(from.x, from.y));
    ASSERT_EQ(host.moveSizeRequests.size(), 1u);
    EXPECT_EQ(host.moveSizeRequests[0].first, host.surfaceId(top));
    EXPECT_EQ(host.moveSizeRequests[0].second, HTCAPTION);
    // The memory host leaves it to the window system's own loop.
    RECT rect;
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect, (RECT{130, 120, 430, 320}));
}

} // namespace
} // namespace mdi_test
