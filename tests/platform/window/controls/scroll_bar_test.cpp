#include "tests/platform/window/controls/control_fixture.h"

namespace
{

using controls_test::ControlTest;

const QColor track(200, 200, 200); // the scroll bar colour of the fixed palette
const QColor face(212, 208, 200);
const QColor buttonText(0, 0, 0);
const QColor grey(128, 128, 128);

class ScrollBarTest : public ControlTest
{
protected:
    // A horizontal bar 232 x 16: two 16-pixel arrows and a 200-pixel track.
    HWND bar(int minimum = 0, int maximum = 499, UINT page = 100, int position = 50)
    {
        HWND window = child(SCROLLBAR_CLASS, nullptr, SBS_HORZ, QRect(20, 20, 232, 16), 9);
        set(window, minimum, maximum, page, position);
        return window;
    }

    void set(HWND window, int minimum, int maximum, UINT page, int position, UINT extra = 0)
    {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
        info.nMin = minimum;
        info.nMax = maximum;
        info.nPage = page;
        info.nPos = position;
        SetScrollInfo(window, SB_CTL, &info, TRUE);
        pump();
    }

    static SCROLLINFO info(HWND window, int which = SB_CTL)
    {
        SCROLLINFO result;
        result.fMask = SIF_ALL;
        GetScrollInfo(window, which, &result);
        return result;
    }

    // The scroll codes the parent heard, with the position for the two thumb codes.
    std::vector<std::pair<WORD, int>> codes()
    {
        std::vector<std::pair<WORD, int>> found;
        for (const auto& sent : received(0))
            if (sent.message == WM_HSCROLL || sent.message == WM_VSCROLL)
            {
                const WORD code = LOWORD(sent.wParam);
                found.push_back({code, code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? HIWORD(sent.wParam) : -1});
            }
        clearReceived();
        return found;
    }

    // The parent moves the bar as asked, as scrolling owners do.
    void followRequests(HWND window, int line, int page)
    {
        onParentMessage = [=](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            if (message != WM_HSCROLL)
                return std::nullopt;
            SCROLLINFO current = info(window);
            int position = current.nPos;
            switch (LOWORD(wParam))
            {
                case SB_LINEUP:
                    position -= line;
                    break;
                case SB_LINEDOWN:
                    position += line;
                    break;
                case SB_PAGEUP:
                    position -= page;
                    break;
                case SB_PAGEDOWN:
                    position += page;
                    break;
                case SB_THUMBPOSITION:
                    position = HIWORD(wParam);
                    break;
                default:
                    return 0;
            }
            SCROLLINFO update;
            update.fMask = SIF_POS;
            update.nPos = position;
            SetScrollInfo(window, SB_CTL, &update, TRUE);
            return 0;
        };
    }
};

TEST_F(ScrollBarTest, ThumbIsThePageShareOfTheTrack)
{
    HWND window = bar();
    const SCROLLINFO state = info(window);
    EXPECT_EQ(state.nMax, 499);
    EXPECT_EQ(state.nPage, 100u);
    EXPECT_EQ(state.nPos, 50);
    // Along the middle row, the thumb is what is not track colour between the arrows.
    int first = -1, last = -1;
    for (int x = 16; x < 216; ++x)
        if (pixel(window, x, 8) != track)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    EXPECT_EQ(last - first + 1, 40);
    EXPECT_EQ(first, 16 + 20);
    EXPECT_EQ(pixel(window, 7, 7), buttonText); // the middle of the left arrow's glyph
}

TEST_F(ScrollBarTest, AnEmptyRangeWithDisableNoScrollDrawsTheBarDisabled)
{
    HWND window = bar();
    set(window, 0, 0, 0, 0, SIF_DISABLENOSCROLL);
    for (int x = 16; x < 216; ++x)
        ASSERT_EQ(pixel(window, x, 8), track) << x;
    EXPECT_EQ(pixel(window, 7, 7), grey);
    EXPECT_EQ(pixel(window, 223, 7), grey);
    // Presses on a disabled bar start nothing.
    host.click(screen(window, 8, 8));
    pump();
    EXPECT_TRUE(codes().empty());
    set(window, 0, 99, 10, 0, SIF_DISABLENOSCROLL);
    EXPECT_EQ(pixel(window, 7, 7), buttonText);
}

TEST_F(ScrollBarTest, SetScrollInfoClampsAsThePlatformDoes)
{
    HWND window = bar();
    set(window, 10, 5, 3, 7);
    SCROLLINFO state = info(window);
    EXPECT_EQ(std::make_tuple(state.nMin, state.nMax, state.nPage, state.nPos), std::make_tuple(0, 0, 1u, 0));
    set(window, 0, 99, 1000, 50);
    state = info(window);
    EXPECT_EQ(std::make_tuple(state.nMin, state.nMax, state.nPage, state.nPos), std::make_tuple(0, 99, 100u, 0));
    set(window, 0, 99, 10, 500);
    EXPECT_EQ(info(window).nPos, 90);
}

TEST_F(ScrollBarTest, ArrowsRepeatWhileHeldAndEveryGestureEnds)
{
    HWND window = bar();
    host.pressButton(VK_LBUTTON, screen(window, 8, 8));
    pump();
    pump();
    EXPECT_EQ(codes(), (std::vector<std::pair<WORD, int>>{{SB_LINELEFT, -1}}));
    wait(190);
    EXPECT_TRUE(codes().empty());
    wait(10 + 50 * 3);
    EXPECT_EQ(codes(), (std::vector<std::pair<WORD, int>>(4, {SB_LINELEFT, -1})));
    // Away from the arrow the repeat pauses.
    host.moveMouse(screen(window, 100, 40));
    pump();
    wait(200);
    EXPECT_TRUE(codes().empty());
    host.releaseButton(VK_LBUTTON, screen(window, 100, 40));
    pump();
    EXPECT_EQ(codes(), (std::vector<std::pair<WORD, int>>{{SB_ENDSCROLL, -1}}));

    host.click(screen(window, 228, 8));
    pump();
    EXPECT_EQ(codes(), (std::vector<std::pair<WORD, int>>{{SB_LINERIGHT, -1}, {SB_ENDSCROLL, -1}}));
}

TEST_F(ScrollBarTest, TrackPressesPageUntilTheThumbReachesThePointer)
{
    HWND window = bar(0, 499, 100, 0);
    followRequests(window, 1, 100);
    // Position 0: the thumb covers 16..55; a press at 200 pages right until the thumb lies under it.
    host.pressButton(VK_LBUTTON, screen(window, 200, 8));
    pump();
    pump();
    wait(1000);
    host.releaseButton(VK_LBUTTON, screen(window, 200, 8));
    pump();
    const auto heard = codes();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), std::make_pair(SB_ENDSCROLL, -1));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), std::make_pair(SB_PAGERIGHT, -1)),
              std::ptrdiff_t(heard.size()) - 1);
    // Positions 0, 100, 200, 300, 400: the thumb starts at 16 + 40 * n and covers x = 200 from n = 4 on.
    EXPECT_EQ(info(window).nPos, 400);
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(ScrollBarTest, ThumbDragTracksThenSetsThePosition)
{
    HWND window = bar(0, 499, 100, 0);
    followRequests(window, 1, 100);
    host.pressButton(VK_LBUTTON, screen(window, 20, 8));
    pump();
    host.moveMouse(screen(window, 60, 8));
    pump();
    SCROLLINFO during;
    during.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(window, SB_CTL, &during);
    EXPECT_EQ(during.nTrackPos, 100);
    EXPECT_EQ(during.nPos, 0);
    host.moveMouse(screen(window, 100, 8));
    host.releaseButton(VK_LBUTTON, screen(window, 100, 8));
    pump();
    EXPECT_EQ(codes(), (std::vector<std::pair<WORD, int>>{
                           {SB_THUMBTRACK, 100}, {SB_THUMBTRACK, 200}, {SB_THUMBPOSITION, 200}, {SB_ENDSCROLL, -1}}));
    EXPECT_EQ(info(window).nPos, 200);
}

TEST_F(ScrollBarTest, KeysScrollAndEndTheirGesture)
{
    HWND window = bar();
    SetFocus(window);
    pump();
    press(VK_HOME);
    press(VK_END);
    press(VK_RIGHT);
    EXPECT_EQ(codes(), (std::vector<std::pair<WORD, int>>{{SB_TOP, -1},
                                                          {SB_ENDSCROLL, -1},
                                                          {SB_BOTTOM, -1},
                                                          {SB_ENDSCROLL, -1},
                                                          {SB_LINERIGHT, -1},
                                                          {SB_ENDSCROLL, -1}}));
}

TEST_F(ScrollBarTest, ABarDestroyedDuringItsGestureEndsIt)
{
    HWND window = bar();
    onParentMessage = [window](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_HSCROLL)
            DestroyWindow(window);
        return std::nullopt;
    };
    host.pressButton(VK_LBUTTON, screen(window, 8, 8));
    pump();
    pump();
    wait(500);
    host.releaseButton(VK_LBUTTON, screen(window, 8, 8));
    pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetCapture(), nullptr);
}

// A window with its own bars: they take room from the client area, appear when there is something to scroll and
// send their codes to the window itself with no sender.
TEST_F(ScrollBarTest, WindowBarsLiveInTheFrame)
{
    std::vector<std::pair<WORD, LPARAM>> heard;
    static std::vector<std::pair<WORD, LPARAM>>* sink = nullptr;
    sink = &heard;
    WNDCLASS recording;
    recording.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT
    {
        if (message == WM_VSCROLL)
            sink->push_back({LOWORD(wParam), lParam});
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    recording.lpszClassName = "RecordingBarHolder";
    RegisterClass(&recording);
    HWND holder = CreateWindowEx(0, "RecordingBarHolder", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 300, 20, 100,
                                 100, parent, nullptr, nullptr, nullptr);
    pump();
    RECT client;
    GetClientRect(holder, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));

    SCROLLINFO range;
    range.fMask = SIF_RANGE | SIF_PAGE;
    range.nMax = 50;
    range.nPage = 100;
    SetScrollInfo(holder, SB_VERT, &range, TRUE);
    GetClientRect(holder, &client);
    EXPECT_EQ(client.right, 100);
    range.nPage = 10;
    SetScrollInfo(holder, SB_VERT, &range, TRUE);
    pump();
    GetClientRect(holder, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(pixel(holder, client.right + 7, 7), buttonText); // the middle of the up arrow's glyph

    const POINT arrow = screen(holder, client.right + 8, 92);
    host.pressButton(VK_LBUTTON, arrow);
    pump();
    host.releaseButton(VK_LBUTTON, arrow);
    pump();
    EXPECT_EQ(heard, (std::vector<std::pair<WORD, LPARAM>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(holder);
}

// Dragging the grip sizes the top-level window it sits in, inside the limits that window gives.
TEST_F(ScrollBarTest, SizeGripSizesItsWindow)
{
    RECT before;
    GetWindowRect(parent, &before);
    const int s = GetSystemMetrics(SM_CXHSCROLL);
    HWND grip = child(SCROLLBAR_CLASS, nullptr, SBS_SIZEGRIP | SBS_SIZEBOX, QRect(600 - s, 400 - s, s, s), 2);
    onParentMessage = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message != WM_GETMINMAXINFO)
            return std::nullopt;
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = POINT{300, 200};
        limits->ptMaxTrackSize = POINT{700, 450};
        return 0;
    };
    clearReceived();
    host.pressButton(VK_LBUTTON, screen(grip, 4, 4));
    pump();
    host.moveMouse(screen(grip, 54, 34));
    pump();
    RECT during;
    GetWindowRect(parent, &during);
    EXPECT_EQ(during.right - during.left, 650);
    EXPECT_EQ(during.bottom - during.top, 430);
    host.moveMouse(screen(grip, -1000, 4));
    host.releaseButton(VK_LBUTTON, screen(grip, -1000, 4));
    pump();
    RECT after;
    GetWindowRect(parent, &after);
    EXPECT_EQ(after.right - after.left, 300);
    EXPECT_EQ(after.left, before.left);

    std::vector<UINT> order;
    for (const auto& sent : received(0))
        if (sent.message == WM_ENTERSIZEMOVE || sent.message == WM_EXITSIZEMOVE || sent.message == WM_SIZE ||
            sent.message == WM_GETMINMAXINFO)
            if (order.empty() || order.back() != sent.message)
                order.push_back(sent.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_GETMINMAXINFO, WM_SIZE, WM_GETMINMAXINFO, WM_SIZE,
                                        WM_GETMINMAXINFO, WM_EXITSIZEMOVE}));
}

// Inside a document window of the multiple-document client, the grip sizes that window and leaves the frame alone.
TEST_F(ScrollBarTest, SizeGripSizesItsDocumentWindow)
{
    WNDCLASS document;
    document.lpfnWndProc = DefWindowProc;
    document.lpszClassName = "GripDocument";
    RegisterClass(&document);
    HWND inner = CreateWindowEx(WS_EX_MDICHILD, "GripDocument", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 200, 150,
                                parent, nullptr, nullptr, nullptr);
    const int s = GetSystemMetrics(SM_CXHSCROLL);
    HWND grip = CreateWindowEx(0, SCROLLBAR_CLASS, nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | SBS_SIZEBOX, 200 - s,
                               150 - s, s, s, inner, nullptr, nullptr, nullptr);
    pump();
    RECT frame;
    GetWindowRect(parent, &frame);
    host.pressButton(VK_LBUTTON, screen(grip, 2, 2));
    pump();
    host.moveMouse(screen(grip, 32, 12));
    host.releaseButton(VK_LBUTTON, screen(grip, 32, 12));
    pump();
    RECT sized, unchanged;
    GetWindowRect(inner, &sized);
    GetWindowRect(parent, &unchanged);
    EXPECT_EQ(sized.right - sized.left, 230);
    EXPECT_EQ(sized.bottom - sized.top, 160);
    EXPECT_EQ(unchanged, frame);
}

} // namespace
