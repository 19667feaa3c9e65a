// The window system's own drawing: filling, edges, focus rectangles, scrolling, the screen device, graphic objects,
// metrics and system colours.

#include "tests/support/window_test.h"

using ardevorz::testing::WindowTest;

namespace
{

class DrawingTest : public WindowTest
{
protected:
    void SetUp() override
    {
        window = createTop(RECT{100, 100, 300, 250}, WS_POPUP | WS_VISIBLE);
        pump(); // painted white by the class background
    }

    void fill(const RECT& rect, COLORREF color)
    {
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }

    QRgb at(int x, int y) const { return pixel(window, x, y); }

    HWND window = nullptr;
};

constexpr QRgb rgb(COLORREF color)
{
    return (QRgb(GetRValue(color)) << 16) | (QRgb(GetGValue(color)) << 8) | GetBValue(color);
}

TEST_F(DrawingTest, FillRectTakesBrushesAndSystemColourIndexes)
{
    fill(RECT{10, 10, 20, 20}, RGB(10, 20, 30));
    EXPECT_EQ(at(10, 10), 0x0A141Eu);
    EXPECT_EQ(at(19, 19), 0x0A141Eu);
    EXPECT_EQ(at(20, 20), 0xFFFFFFu);
    HDC dc = GetDC(window);
    RECT rect{0, 0, 5, 5};
    FillRect(dc, &rect, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    EXPECT_EQ(at(4, 4), rgb(GetSysColor(COLOR_BTNFACE)));
    RECT inverted{30, 30, 25, 40};
    FillRect(dc, &inverted, GetSysColorBrush(COLOR_WINDOWTEXT)); // empty: draws nothing
    EXPECT_EQ(at(27, 35), 0xFFFFFFu);
    ReleaseDC(window, dc);
}

TEST_F(DrawingTest, RaisedEdgeDrawsLightTopLeftAndDarkBottomRight)
{
    HDC dc = GetDC(window);
    RECT rect{10, 10, 30, 30};
    ASSERT_TRUE(DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST));
    ReleaseDC(window, dc);
    EXPECT_EQ(rect, (RECT{12, 12, 28, 28}));
    const QRgb outerLight = rgb(GetSysColor(COLOR_3DLIGHT));
    const QRgb outerDark = rgb(GetSysColor(COLOR_3DDKSHADOW));
    const QRgb innerLight = rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    const QRgb innerDark = rgb(GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(10, 10), outerLight);
    EXPECT_EQ(at(20, 10), outerLight);
    EXPECT_EQ(at(29, 10), outerDark); // the far end of the top row belongs to the dark side
    EXPECT_EQ(at(10, 29), outerDark);
    EXPECT_EQ(at(29, 20), outerDark);
    EXPECT_EQ(at(11, 11), innerLight);
    EXPECT_EQ(at(28, 20), innerDark);
    EXPECT_EQ(at(20, 28), innerDark);
    EXPECT_EQ(at(20, 20), 0xFFFFFFu);
}

TEST_F(DrawingTest, FocusRectangleIsDottedAndDrawingItTwiceRemovesIt)
{
    fill(RECT{0, 0, 200, 150}, RGB(0, 0, 0));
    HDC dc = GetDC(window);
    RECT rect{10, 10, 20, 16};
    DrawFocusRect(dc, &rect);
    EXPECT_EQ(at(10, 10), 0xFFFFFFu);
    EXPECT_EQ(at(11, 10), 0u);
    EXPECT_EQ(at(12, 10), 0xFFFFFFu);
    EXPECT_EQ(at(19, 15), 0xFFFFFFu);
    EXPECT_EQ(at(15, 13), 0u); // inside stays
    DrawFocusRect(dc, &rect);
    ReleaseDC(window, dc);
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(at(x, 10), 0u);
}

TEST_F(DrawingTest, ScrollingMovesPixelsAndInvalidatesTheUncoveredPart)
{
    fill(RECT{0, 0, 200, 150}, RGB(255, 255, 255));
    fill(RECT{0, 0, 200, 10}, RGB(255, 0, 0));
    RECT pending{0, 50, 10, 60};
    InvalidateRect(window, &pending, FALSE);
    RECT uncovered;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ScrollWindowEx(window, 0, 20, nullptr, nullptr, region, &uncovered, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_EQ(uncovered, (RECT{0, 0, 200, 20}));
    EXPECT_EQ(at(5, 20), 0xFF0000u);
    EXPECT_EQ(at(5, 29), 0xFF0000u);
    EXPECT_EQ(at(5, 30), 0xFFFFFFu);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, update, FALSE);
    // The uncovered strip is invalid, and the pending update moved with the content.
    EXPECT_EQ(update->region, QRegion(0, 0, 200, 20) | QRegion(0, 70, 10, 10));
    DeleteObject(region);
    DeleteObject(update);

    // Only the scroll rectangle moves, clipped by the clip rectangle.
    ValidateRect(window, nullptr);
    fill(RECT{0, 0, 200, 150}, RGB(255, 255, 255));
    fill(RECT{50, 50, 60, 60}, RGB(0, 0, 255));
    RECT scroll{40, 40, 100, 100};
    ScrollWindowEx(window, 30, 0, &scroll, &scroll, nullptr, &uncovered, SW_INVALIDATE | SW_ERASE);
    EXPECT_EQ(at(85, 55), 0x0000FFu);
    EXPECT_EQ(at(55, 55), 0x0000FFu); // left behind until the uncovered part is painted
    EXPECT_EQ(uncovered, (RECT{40, 40, 70, 100}));
    pump();
    EXPECT_EQ(at(55, 55), 0xFFFFFFu);
    EXPECT_EQ(at(85, 55), 0x0000FFu);
}

TEST_F(DrawingTest, ScreenDeviceDrawsIntoTheWindowsUnderTheScreen)
{
    HWND front = createTop(RECT{250, 200, 350, 300}, WS_POPUP | WS_VISIBLE);
    pump();
    fill(RECT{0, 0, 200, 150}, RGB(0, 0, 0));
    SetWindowRgn(front, CreateRectRgn(0, 0, 25, 100), FALSE);
    HDC screen = GetDC(nullptr);
    RECT rect{0, 0, 1024, 768};
    InvertRect(screen, &rect);
    // The back window is covered where the front window's shape lies; elsewhere it is inverted.
    EXPECT_EQ(at(10, 10), 0xFFFFFFu);
    EXPECT_EQ(at(160, 110), 0u);        // under the front window's shape: the front window was inverted
    EXPECT_EQ(at(190, 110), 0xFFFFFFu); // beside the shape the back window shows
    EXPECT_EQ(pixel(front, 10, 10), 0u);
    InvertRect(screen, &rect);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(at(10, 10), 0u);
    EXPECT_EQ(pixel(front, 10, 10), 0xFFFFFFu);
}

TEST_F(DrawingTest, ContextsClipToTheirWindowAndPaintsToTheUpdateRegion)
{
    HWND child = createChild(window, RECT{50, 50, 100, 100});
    pump();
    fill(RECT{0, 0, 200, 150}, RGB(0, 0, 0)); // the parent does not clip its children: all black
    HDC dc = GetDC(child);
    RECT all{-100, -100, 500, 500};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    ReleaseDC(child, dc);
    EXPECT_EQ(at(50, 50), 0xFF0000u);
    EXPECT_EQ(at(49, 49), 0u);
    EXPECT_EQ(at(100, 100), 0u);
    RECT box;
    dc = GetDC(child);
    IntersectClipRect(dc, 0, 0, 10, 10);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
    ReleaseDC(child, dc);
    DeleteObject(red);
    // A context whose window is gone draws nothing.
    dc = GetDC(child);
    DestroyWindow(child);
    EXPECT_TRUE(platform::drawTargets(dc).empty());
    ReleaseDC(nullptr, dc);
}

TEST_F(DrawingTest, GraphicObjectsSurviveMisuse)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(result, &box);
    EXPECT_EQ(box, (RECT{5, 5, 10, 10}));
    EXPECT_EQ(CombineRgn(result, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_EQ(CombineRgn(result, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(result, 7, 7));
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_FALSE(DeleteObject(a)); // a second delete is refused, not a crash
    EXPECT_EQ(CombineRgn(result, a, b, RGN_OR), ERROR);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects stay
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(uintptr_t(COLOR_WINDOW + 1))));
    DeleteObject(b);
    DeleteObject(result);

    QFont face("DejaVu Sans");
    face.setPixelSize(12);
    HFONT font = platform::createFont(face);
    HDC dc = GetDC(window);
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(platform::liveObject(font), font);
    ReleaseDC(window, dc);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(platform::liveObject(font), nullptr);
}

TEST(MetricsTest, TheFixedTableAndTheFrames)
{
    const std::pair<int, int> table[] = {{SM_CXHSCROLL, 16}, {SM_CYCAPTION, 19}, {SM_CXFRAME, 4}, {SM_CXBORDER, 1},
                                         {SM_CYFRAME, 4},    {SM_CXVSCROLL, 16}, {SM_CYBORDER, 1}};
    for (const auto& [index, value] : table)
        EXPECT_EQ(GetSystemMetrics(index), value) << index;
    struct Case
    {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT expected;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 104, 104}},
        {WS_POPUP | WS_CAPTION, 0, FALSE, {-3, -22, 103, 103}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, FALSE, {-3, -18, 103, 103}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 101, 101}},
        {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 102, 102}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 104, 104}},
        {WS_POPUP, 0, FALSE, {0, 0, 100, 100}},
    };
    for (const Case& c : cases)
    {
        RECT rect{0, 0, 100, 100};
        AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle);
        EXPECT_EQ(rect, c.expected) << std::hex << c.style << " " << c.exStyle;
    }
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_COUNT), 0u);
}

TEST_F(DrawingTest, ScreenMetricsFollowTheHostsScreens)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    host.setScreens({platform::ScreenInfo{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1000), true},
                     platform::ScreenInfo{QRect(-1024, 0, 1024, 768), QRect(-1024, 0, 1024, 768), false}});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1280);
    EXPECT_NE(last(window, WM_DISPLAYCHANGE), nullptr);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{-10, 10}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(info.rcMonitor, (RECT{-1024, 0, 0, 768}));
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTOPRIMARY), &info));
    EXPECT_EQ(info.rcWork, (RECT{0, 0, 1280, 1000}));
}

TEST(RectTest, InvertedRectanglesAreEmpty)
{
    const RECT inverted{10, 10, 5, 20};
    const RECT normal{0, 0, 20, 20};
    RECT out{1, 1, 1, 1};
    EXPECT_TRUE(IsRectEmpty(&inverted));
    EXPECT_FALSE(PtInRect(&inverted, POINT{7, 15}));
    EXPECT_FALSE(IntersectRect(&out, &inverted, &normal));
    EXPECT_EQ(out, RECT{});
    EXPECT_TRUE(UnionRect(&out, &inverted, &normal));
    EXPECT_EQ(out, normal);
    const RECT lowerHalf{0, 10, 20, 20};
    EXPECT_TRUE(SubtractRect(&out, &normal, &lowerHalf));
    EXPECT_EQ(out, (RECT{0, 0, 20, 10}));
}

} // namespace
