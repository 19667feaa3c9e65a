// Captions: DrawCaption into any device, the caption strip of MDI children with its hit codes and buttons.

#include "platform/window/icon.h"
#include "platform/window/paint.h"
#include "tests/platform/window/mdi/mdi_fixture.h"

namespace mdi_test
{
namespace
{

using CaptionTest = MdiTest;

// Draws a caption of the window into a fresh image, filled white first.
QImage drawn(HWND window, UINT flags, QSize size = QSize(240, 19))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    HDC dc = platform::createImageDC(&image);
    const RECT rect{0, 0, size.width(), size.height()};
    EXPECT_TRUE(DrawCaption(window, dc, &rect, flags));
    DeleteDC(dc);
    return image;
}

// The bounding box of the pixels in `area` that are not the colour at its top-left corner.
QRect ink(const QImage& image, const QRect& area)
{
    const QRgb background = image.pixel(area.topLeft());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(CaptionTest, DrawCaptionPaintsTheWindowsTitleInActiveOrInactiveColours)
{
    HWND child = document(RECT{10, 10, 310, 210});
    const QImage active = drawn(child, DC_ACTIVE | DC_TEXT);
    const QImage inactive = drawn(child, DC_TEXT);
    EXPECT_TRUE(near(QColor(active.pixel(1, 1)), GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_TRUE(near(QColor(inactive.pixel(1, 1)), GetSysColor(COLOR_INACTIVECAPTION)));
    EXPECT_FALSE(ink(active, QRect(0, 0, 240, 19)).isEmpty());
    // The title is the window's own: no title, no ink.
    SetWindowText(child, "");
    EXPECT_TRUE(ink(drawn(child, DC_ACTIVE | DC_TEXT), QRect(0, 0, 240, 19)).isEmpty());
    // A gradient runs towards the second caption colour.
    const QImage gradient = drawn(child, DC_ACTIVE | DC_GRADIENT);
    EXPECT_TRUE(near(QColor(gradient.pixel(0, 1)), GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_TRUE(near(QColor(gradient.pixel(239, 1)), GetSysColor(COLOR_GRADIENTACTIVECAPTION)));
}

TEST_F(CaptionTest, DrawCaptionShowsTheIconAndTheSmallForm)
{
    HWND child = document(RECT{10, 10, 310, 210}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "A long enough title");
    // Without an icon: a plain window picture; with the class icon: the icon.
    EXPECT_TRUE(near(QColor(drawn(child, DC_ACTIVE | DC_ICON).pixel(9, 12)), GetSysColor(COLOR_WINDOW)));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    HICON icon = platform::createIcon(red);
    SetClassLongPtr(child, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    EXPECT_EQ(QColor(drawn(child, DC_ACTIVE | DC_ICON).pixel(9, 9)), QColor(Qt::red));
    SetClassLongPtr(child, GCLP_HICON, 0);
    DestroyIcon(icon);
    EXPECT_EQ(platform::iconImage(icon), nullptr);

    // The small form writes smaller.
    const QRect normal = ink(drawn(child, DC_ACTIVE | DC_TEXT, QSize(240, 30)), QRect(0, 0, 240, 30));
    const QRect small = ink(drawn(child, DC_ACTIVE | DC_TEXT | DC_SMALLCAP, QSize(240, 30)), QRect(0, 0, 240, 30));
    ASSERT_FALSE(normal.isEmpty());
    ASSERT_FALSE(small.isEmpty());
    EXPECT_LT(small.width(), normal.width());
    EXPECT_LE(small.height(), normal.height());
    EXPECT_FALSE(DrawCaption(nullptr, nullptr, nullptr, DC_TEXT));
}

TEST_F(CaptionTest, ChildrenShowTheirCaptionActiveOrInactive)
{
    const DWORD plain = WS_CAPTION | WS_THICKFRAME | WS_VISIBLE; // no icon or buttons
    HWND first = document(RECT{10, 10, 310, 210}, plain);
    HWND second = document(RECT{400, 10, 700, 210}, plain);
    HWND tool = document(RECT{10, 300, 310, 500}, plain, "tool", WS_EX_TOOLWINDOW);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second), 0);
    pump();
    EXPECT_TRUE(near(windowPixel(second, border, border), GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_TRUE(near(windowPixel(first, border, border), GetSysColor(COLOR_INACTIVECAPTION)));
    // A tool window's caption has the small height; the client begins below it.
    const int small = GetSystemMetrics(SM_CYSMCAPTION);
    EXPECT_TRUE(near(windowPixel(tool, border, border + small - 1), GetSysColor(COLOR_INACTIVECAPTION)));
    EXPECT_TRUE(near(windowPixel(tool, border, border + small), GetSysColor(COLOR_WINDOW)));
    // Minimized, a child is a caption strip.
    ShowWindow(first, SW_MINIMIZE);
    pump();
    const RECT strip = placeOf(first);
    EXPECT_EQ(strip.right - strip.left, GetSystemMetrics(SM_CXMINIMIZED));
    EXPECT_TRUE(near(windowPixel(first, border, border), GetSysColor(COLOR_INACTIVECAPTION)));
}

TEST_F(CaptionTest, HitCodesFindTheIconTheButtonsAndTheCaption)
{
    HWND child = document(RECT{10, 10, 310, 210});
    HWND tool = document(RECT{400, 10, 700, 210}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "tool", WS_EX_TOOLWINDOW);
    const int right = 300 - border;
    const int middle = border + caption / 2;
    struct Case
    {
        HWND window;
        POINT at;
        LRESULT hit;
    };
    const Case cases[] = {
        {child, {border + 5, middle}, HTSYSMENU},
        {child, {right - 10, middle}, HTCLOSE},
        {child, {right - 28, middle}, HTMAXBUTTON},
        {child, {right - 44, middle}, HTMINBUTTON},
        {child, {150, middle}, HTCAPTION},
        {child, {150, 100}, HTCLIENT},
        {child, {1, 100}, HTLEFT},
        {tool, {border + 5, border + 5}, HTCAPTION},
        {tool, {right - 8, border + 7}, HTCLOSE},
        {tool, {right - 28, border + 7}, HTCAPTION},
    };
    for (const Case& c : cases)
    {
        const POINT point = at(c.window, c.at.x, c.at.y);
        EXPECT_EQ(SendMessage(c.window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), c.hit)
            << c.at.x << "," << c.at.y;
    }
}

TEST_F(CaptionTest, ButtonsActWhenReleasedOverThem)
{
    HWND child = document(RECT{10, 10, 310, 210});
    const int middle = border + caption / 2;
    const POINT maximize = at(child, 300 - border - 28, middle);
    // Pressed, moved off and released elsewhere: nothing.
    drag(maximize, at(child, 150, 100));
    EXPECT_FALSE(IsZoomed(child));
    host.click(maximize);
    pump();
    EXPECT_TRUE(IsZoomed(child));
    ShowWindow(child, SW_RESTORE);
    host.click(at(child, 300 - border - 44, middle));
    pump();
    EXPECT_TRUE(IsIconic(child));
    ShowWindow(child, SW_RESTORE);
    host.click(at(child, 300 - border - 10, middle));
    pump();
    EXPECT_FALSE(IsWindow(child));
}

} // namespace
} // namespace mdi_test
