// Geometry: show commands with their WM_SIZE types, placement, position changes, the z-order with the top-most band
// and owners, and the window under a point.

#include "tests/support/window_test.h"

using ardevorz::testing::LoggedMessage;
using ardevorz::testing::WindowTest;

namespace
{

using GeometryTest = WindowTest;

RECT windowRect(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

TEST_F(GeometryTest, ShowCommandsSendTheirSizeTypes)
{
    struct Step
    {
        int command;
        WPARAM sizeType; // ~0: no WM_SIZE
        bool visible;
        bool iconic;
        bool zoomed;
        bool activates;
    };
    const WPARAM none = ~WPARAM(0);
    const Step steps[] = {
        {SW_SHOWNOACTIVATE, none, true, false, false, false},
        {SW_SHOWMAXIMIZED, SIZE_MAXIMIZED, true, false, true, true},
        {SW_SHOWMINIMIZED, SIZE_MINIMIZED, true, true, false, true},
        {SW_RESTORE, SIZE_MAXIMIZED, true, false, true, true}, // back to the state before minimizing
        {SW_RESTORE, SIZE_RESTORED, true, false, false, true},
        {SW_SHOWMINNOACTIVE, SIZE_MINIMIZED, true, true, false, false},
        {SW_SHOWNOACTIVATE, SIZE_RESTORED, true, false, false, false},
        {SW_HIDE, none, false, false, false, false},
        {SW_SHOW, none, true, false, false, true},
        {SW_HIDE, none, false, false, false, false},
        {SW_SHOWNA, none, true, false, false, false},
    };
    HWND other = createTop(RECT{600, 0, 700, 100});
    HWND window = createTop(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW);
    for (const Step& step : steps)
    {
        SetActiveWindow(other);
        log.clear();
        ShowWindow(window, step.command);
        const LoggedMessage* size = last(window, WM_SIZE);
        SCOPED_TRACE(step.command);
        EXPECT_EQ(size ? size->wParam : none, step.sizeType);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, step.visible);
        EXPECT_EQ(IsIconic(window) != FALSE, step.iconic);
        EXPECT_EQ(IsZoomed(window) != FALSE, step.zoomed);
        if (step.command != SW_HIDE)
        {
            EXPECT_EQ(GetActiveWindow() == window, step.activates);
        }
        EXPECT_EQ(host.surface(window)->state, !step.visible ? platform::SurfaceState::Hidden
                                               : step.iconic ? platform::SurfaceState::Minimized
                                               : step.zoomed ? platform::SurfaceState::Maximized
                                                             : platform::SurfaceState::Normal);
    }
    EXPECT_EQ(windowRect(window), (RECT{100, 100, 400, 300}));
}

TEST_F(GeometryTest, MaximizingFillsTheWorkAreaWithTheBorderOutside)
{
    HWND window = createTop(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(windowRect(window), (RECT{-frame, -frame, 1024 + frame, 736 + frame}));
    // A procedure can choose the maximized size.
    ShowWindow(window, SW_RESTORE);
    handler = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message != WM_GETMINMAXINFO)
            return std::nullopt;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxSize = {600, 400};
        info->ptMaxPosition = {10, 20};
        return 0;
    };
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(windowRect(window), (RECT{10, 20, 610, 420}));
}

TEST_F(GeometryTest, PlacementKeepsTheNormalRectangleOfZoomedAndIconicWindows)
{
    HWND window = createTop(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (int command : {SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED})
    {
        ShowWindow(window, command);
        WINDOWPLACEMENT placement;
        ASSERT_TRUE(GetWindowPlacement(window, &placement));
        EXPECT_EQ(placement.rcNormalPosition, (RECT{100, 100, 400, 300}));
        EXPECT_EQ(placement.showCmd, UINT(command));
        ShowWindow(window, SW_RESTORE);
        ShowWindow(window, SW_RESTORE);
    }

    // Setting the placement of a zoomed window with SW_SHOWNA changes only where it restores to.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    const RECT zoomed = windowRect(window);
    WINDOWPLACEMENT placement;
    GetWindowPlacement(window, &placement);
    placement.rcNormalPosition = RECT{50, 60, 250, 260};
    placement.showCmd = SW_SHOWNA;
    placement.flags = 0;
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(windowRect(window), zoomed);
    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(windowRect(window), (RECT{50, 60, 250, 260}));

    // A normal window moves to the placement at once; a minimized window keeps "restore to maximized".
    placement.rcNormalPosition = RECT{0, 0, 200, 100};
    placement.showCmd = SW_SHOWNORMAL;
    SetWindowPlacement(window, &placement);
    EXPECT_EQ(windowRect(window), (RECT{0, 0, 200, 100}));
    ShowWindow(window, SW_SHOWMAXIMIZED);
    ShowWindow(window, SW_MINIMIZE);
    GetWindowPlacement(window, &placement);
    EXPECT_TRUE(placement.flags & WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(placement.rcNormalPosition, (RECT{0, 0, 200, 100}));
}

TEST_F(GeometryTest, PositionChangesReportMovesAndSizes)
{
    HWND window = createTop(RECT{0, 0, 300, 200}, WS_POPUP | WS_VISIBLE);
    pump();
    log.clear();
    MoveWindow(window, 10, 20, 300, 200, TRUE);
    EXPECT_EQ(messagesOf(window),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE}));
    EXPECT_EQ(last(window, WM_MOVE)->lParam, MAKELPARAM(10, 20));
    log.clear();
    SetWindowPos(window, nullptr, 0, 0, 350, 250, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(last(window, WM_SIZE)->lParam, MAKELPARAM(350, 250));
    EXPECT_EQ(last(window, WM_MOVE), nullptr);
    EXPECT_EQ(host.surface(window)->desc.geometry, QRect(10, 20, 350, 250));
    // Growing invalidates only the uncovered strips.
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    QRegion expected = QRegion(0, 0, 350, 250) - QRegion(0, 0, 300, 200);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, region, FALSE);
    EXPECT_EQ(region->region, expected);
    DeleteObject(region);
    // A procedure may change the position on its way.
    handler = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(lParam)->cx = 123;
        return std::nullopt;
    };
    MoveWindow(window, 0, 0, 500, 500, TRUE);
    EXPECT_EQ(windowRect(window), (RECT{0, 0, 123, 500}));
}

TEST_F(GeometryTest, TheTopMostBandAndOwnersOrderTheWindows)
{
    HWND a = createTop(RECT{0, 0, 100, 100});
    HWND b = createTop(RECT{0, 0, 100, 100});
    HWND pinned = createTop(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    HWND owned = createTop(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, 0, a);
    EXPECT_EQ(host.stackedWindows(), (std::vector<HWND>{pinned, owned, b, a}));

    BringWindowToTop(a); // the owner rises with its owned window above it, under the top-most band
    EXPECT_EQ(host.stackedWindows(), (std::vector<HWND>{pinned, owned, a, b}));
    SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(host.stackedWindows(), (std::vector<HWND>{pinned, owned, a, b})); // never below its owner
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(host.stackedWindows(), (std::vector<HWND>{b, pinned, owned, a}));
    EXPECT_TRUE(GetWindowLongPtr(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(host.stackedWindows(), (std::vector<HWND>{pinned, b, owned, a}));
    EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
    EXPECT_EQ(GetParent(owned), a);
}

TEST_F(GeometryTest, DestroyingAnOwnerDestroysItsOwnedWindowsFirst)
{
    HWND owner = createTop(RECT{0, 0, 100, 100});
    HWND owned = createTop(RECT{0, 0, 100, 100}, WS_POPUP, 0, owner);
    HWND ownedByOwned = createTop(RECT{0, 0, 100, 100}, WS_POPUP, 0, owned);
    log.clear();
    DestroyWindow(owner);
    const std::vector<std::pair<HWND, UINT>> expected{
        {ownedByOwned, WM_DESTROY}, {owned, WM_DESTROY}, {owner, WM_DESTROY}};
    EXPECT_EQ(sequence({WM_DESTROY}), expected);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(GeometryTest, WindowFromPointHonoursOrderVisibilityStateAndChildren)
{
    HWND back = createTop(RECT{0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
    HWND front = createTop(RECT{200, 200, 400, 400}, WS_POPUP | WS_VISIBLE);
    HWND child = createChild(back, RECT{10, 10, 110, 110});
    HWND grandchild = createChild(child, RECT{0, 0, 20, 20});
    HWND hidden = createChild(back, RECT{150, 10, 200, 60}, WS_CHILD);
    HWND disabled = createChild(back, RECT{150, 100, 200, 150}, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    struct Case
    {
        POINT point;
        HWND expected;
    };
    const Case cases[] = {
        {{250, 250}, front},    {{150, 250}, back}, {{50, 50}, child},
        {{15, 15}, grandchild}, {{160, 20}, back}, // hidden child
        {{160, 110}, back},                        // disabled child: its parent
        {{500, 500}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFromPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
    (void)hidden;
    (void)disabled;

    // Shapes and minimized windows let the point through.
    SetWindowRgn(front, CreateRectRgn(100, 100, 200, 200), FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), back);
    EXPECT_EQ(WindowFromPoint(POINT{350, 350}), front);
    ShowWindow(front, SW_MINIMIZE);
    EXPECT_EQ(WindowFromPoint(POINT{350, 350}), nullptr);
    EXPECT_EQ(ChildWindowFromPoint(back, POINT{160, 20}), hidden);
    EXPECT_EQ(ChildWindowFromPoint(back, POINT{299, 299}), back);
    EXPECT_EQ(ChildWindowFromPoint(back, POINT{300, 300}), nullptr);
}

TEST_F(GeometryTest, CoordinatesMapBetweenWindows)
{
    HWND top = createTop(RECT{100, 50, 400, 350}, WS_POPUP | WS_BORDER);
    HWND child = createChild(top, RECT{10, 20, 60, 70});
    POINT point{0, 0};
    ClientToScreen(child, &point);
    EXPECT_EQ(point, (POINT{111, 71}));
    ScreenToClient(top, &point);
    EXPECT_EQ(point, (POINT{10, 20}));
    POINT points[2] = {{0, 0}, {5, 5}};
    MapWindowPoints(child, top, points, 2);
    EXPECT_EQ(points[1], (POINT{15, 25}));
    EXPECT_EQ(GetAncestor(child, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsChild(top, child));
}

} // namespace
