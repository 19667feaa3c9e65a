// Frames a host's window manager draws around captioned windows: they belong to the window rectangle, the window
// system leaves them out of the client area, and the real frame of a mapped window replaces the guess.

#include "tests/platform/window/menus/menu_fixture.h"

using ardevorz::testing::MenuTest;
using ardevorz::testing::WindowTest;

namespace
{

RECT clientOnScreen(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

TEST_F(WindowTest, HostFramesLieInsideTheWindowRectangle)
{
    host.setDecoration(QMargins(2, 20, 2, 3));
    RECT adjusted{0, 0, 100, 100};
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(adjusted, (RECT{-2, -20, 102, 103}));
    // Windows without a caption keep the frame the window system draws.
    RECT popup{0, 0, 100, 100};
    AdjustWindowRectEx(&popup, WS_POPUP | WS_BORDER, FALSE, 0);
    EXPECT_EQ(popup, (RECT{-1, -1, 101, 101}));

    HWND window = createTop(RECT{100, 100, 400, 300});
    EXPECT_EQ(clientOnScreen(window), (RECT{102, 120, 398, 297}));
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(150, 105)), HTCAPTION);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(100, 200)), HTBORDER);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(150, 150)), HTCLIENT);

    // Mapped, the window gets its real frame; the window rectangle stays and the client area follows.
    log.clear();
    host.frameSurface(window, QMargins(1, 25, 1, 5));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect, (RECT{100, 100, 400, 300}));
    EXPECT_EQ(clientOnScreen(window), (RECT{101, 125, 399, 295}));
    EXPECT_NE(last(window, WM_SIZE), nullptr);
    // Maximized, the frame stays within the work area.
    ShowWindow(window, SW_MAXIMIZE);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect, (RECT{0, 0, 1024, 736}));
}

TEST_F(MenuTest, MenuBarsLieInsideTheHostFrame)
{
    host.setDecoration(QMargins(2, 20, 2, 3));
    HWND window = createTop(RECT{100, 100, 400, 300});
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "File");
    SetMenu(window, bar);
    const RECT client = clientOnScreen(window);
    EXPECT_EQ(client.left, 102);
    EXPECT_GT(client.top, 120);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(150, 121)), HTMENU);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(150, 119)), HTCAPTION);
}

} // namespace
