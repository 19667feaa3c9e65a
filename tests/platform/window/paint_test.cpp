// Painting: the paint bracket, paints that come back until validated, clipping by children and siblings, and the
// update region's way through invalidation and validation.

#include "tests/support/window_test.h"

using ardevorz::testing::WindowTest;

namespace
{

constexpr QRgb red = 0xFF0000;
constexpr QRgb blue = 0x0000FF;
constexpr QRgb white = 0xFFFFFF;

class PaintTest : public WindowTest
{
protected:
    // Windows answer WM_PAINT by filling their paint rectangle with their colour, unless told to leave it.
    void SetUp() override
    {
        handler = [this](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message != WM_PAINT)
                return std::nullopt;
            if (window == ignoring)
                return 0;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            lastPaint = paint.rcPaint;
            HBRUSH brush = CreateSolidBrush(colors.count(window) ? colors[window] : RGB(255, 0, 0));
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            return 0;
        };
    }

    std::map<HWND, COLORREF> colors;
    HWND ignoring = nullptr;
    RECT lastPaint{};
};

TEST_F(PaintTest, BeginPaintAnswersTheUpdateRectangleAndValidatesIt)
{
    HWND window = createTop(RECT{0, 0, 300, 200}, WS_POPUP | WS_VISIBLE);
    pump();
    RECT area{10, 20, 30, 40};
    InvalidateRect(window, &area, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update, area);
    pump();
    EXPECT_EQ(lastPaint, area);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(pixel(window, 10, 20), red);
    EXPECT_EQ(pixel(window, 29, 39), red);
    // Inverted rectangles are empty: nothing to paint.
    RECT inverted{50, 50, 40, 60};
    InvalidateRect(window, &inverted, FALSE);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EXPECT_TRUE(IsRectEmpty(&inverted));
}

TEST_F(PaintTest, APaintThatIsNeverValidatedComesBack)
{
    HWND window = createTop(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    pump();
    ignoring = window;
    InvalidateRect(window, nullptr, FALSE);
    MSG message;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_PAINT);
        DispatchMessage(&message);
    }
    ignoring = nullptr;
    DispatchMessage(&message);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PaintTest, HiddenWindowsGetNoPaint)
{
    HWND window = createTop(RECT{0, 0, 100, 100}, WS_POPUP);
    InvalidateRect(window, nullptr, FALSE);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    ShowWindow(window, SW_SHOWNA);
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, ClipChildrenKeepsParentPaintOffTheChildren)
{
    struct Case
    {
        DWORD parentStyle;
        bool childInvalidated;
        QRgb underChild;
    };
    const Case cases[] = {
        {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, false, blue},
        {WS_POPUP | WS_VISIBLE, true, blue}, // the child repaints after its parent
    };
    for (const Case& c : cases)
    {
        HWND parent = createTop(RECT{0, 0, 200, 200}, c.parentStyle);
        HWND child = createChild(parent, RECT{50, 50, 100, 100});
        colors[parent] = RGB(255, 0, 0);
        colors[child] = RGB(0, 0, 255);
        pump();
        EXPECT_EQ(pixel(child, 10, 10), blue);
        InvalidateRect(parent, nullptr, FALSE);
        RECT update;
        EXPECT_EQ(GetUpdateRect(child, &update, FALSE) != FALSE, c.childInvalidated);
        // Only the parent paints now: with WS_CLIPCHILDREN its fill stops at the child.
        MSG message;
        ASSERT_TRUE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
        ASSERT_EQ(message.hwnd, parent);
        DispatchMessage(&message);
        EXPECT_EQ(pixel(child, 10, 10), c.childInvalidated ? red : blue);
        pump();
        EXPECT_EQ(pixel(child, 10, 10), c.underChild);
        EXPECT_EQ(pixel(parent, 10, 10), red);
        DestroyWindow(parent);
    }
}

TEST_F(PaintTest, ClipSiblingsKeepsALowerSiblingUnderTheUpperOne)
{
    HWND parent = createTop(RECT{0, 0, 200, 200}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND upper = createChild(parent, RECT{0, 0, 100, 100}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND lower = createChild(parent, RECT{50, 50, 150, 150}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    colors[parent] = RGB(255, 255, 255);
    colors[upper] = RGB(0, 0, 255);
    colors[lower] = RGB(255, 0, 0);
    pump();
    InvalidateRect(lower, nullptr, FALSE);
    pump();
    EXPECT_EQ(pixel(upper, 75, 75), blue); // the overlap belongs to the upper sibling
    EXPECT_EQ(pixel(lower, 75, 75), red);
    // Without the style the lower sibling paints over the overlap.
    SetWindowLongPtr(lower, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    InvalidateRect(lower, nullptr, FALSE);
    pump();
    EXPECT_EQ(pixel(upper, 75, 75), red);
    EXPECT_EQ(pixel(parent, 160, 160), white);
}

TEST_F(PaintTest, ErasingUsesTheClassBackground)
{
    handler = nullptr; // the default procedure paints: erase only
    HWND window = createTop(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    pump();
    EXPECT_EQ(pixel(window, 50, 50), white);
    EXPECT_EQ(pixel(window, 99, 99), white);
}

TEST_F(PaintTest, ValidationAndUpdateWindow)
{
    HWND window = createTop(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    pump();
    RECT left{0, 0, 50, 100};
    InvalidateRect(window, nullptr, FALSE);
    ValidateRect(window, &left);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update, (RECT{50, 0, 100, 100}));
    log.clear();
    UpdateWindow(window);
    EXPECT_EQ(messagesOf(window), std::vector<UINT>{WM_PAINT});
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    UpdateWindow(window); // nothing to paint: nothing sent
    EXPECT_EQ(messagesOf(window), std::vector<UINT>{WM_PAINT});
}

TEST_F(PaintTest, DirtyPartsArePresentedBeforeWaiting)
{
    HWND window = createTop(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    pump();
    host.clearPresented();
    RECT area{10, 10, 20, 20};
    InvalidateRect(window, &area, FALSE);
    pump();
    const auto* surface = host.surface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->presented, QRegion(10, 10, 10, 10));
}

} // namespace
