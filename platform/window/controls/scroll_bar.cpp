#include "platform/window/controls/scroll_bar.h"

#include "platform/window/api.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_state.h"
#include "platform/window/controls/scroll_state.h"
#include "platform/window/host.h"

#include <map>

namespace platform
{

namespace
{

using controls::toQRect;
using controls::toRECT;

// Auto-repeat of arrow and track presses: a first delay, then a steady rate.
constexpr UINT firstRepeatDelay = 200;
constexpr UINT repeatInterval = 50;
constexpr UINT_PTR repeatTimer = 0x5C01;

constexpr const char* trackerClass = "ScrollBarTracking";

struct Bar
{
    ScrollState state;
    UINT disabledArrows = ESB_ENABLE_BOTH;
};

// A SCROLLBAR control: its bar, or its size-grip drag.
struct Control
{
    Bar bar;
    bool gripping = false;
    HWND sizing = nullptr;
    POINT gripStart;
    SIZE startSize;
};

controls::ControlStates<Control>& controlStates()
{
    static controls::ControlStates<Control> states;
    return states;
}

std::map<std::pair<HWND, int>, Bar>& windowBars()
{
    static std::map<std::pair<HWND, int>, Bar> bars;
    return bars;
}

std::shared_ptr<Control> control(HWND window)
{
    return controlStates().find(window);
}

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_STYLE));
}

bool isGrip(HWND window)
{
    return (styleOf(window) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

// The bar a call names, or null; window bars are made on first use.
Bar* findBar(HWND window, int bar)
{
    if (!IsWindow(window))
        return nullptr;
    if (bar == SB_CTL)
    {
        const std::shared_ptr<Control> c = control(window);
        return c ? &c->bar : nullptr;
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return nullptr;
    return &windowBars()[{window, bar}];
}

bool isVertical(HWND window, int bar)
{
    return bar == SB_VERT || (bar == SB_CTL && (styleOf(window) & SBS_VERT) != 0);
}

bool barShown(HWND window, int bar)
{
    if (bar == SB_CTL)
        return true;
    return (styleOf(window) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// Where the client area lies inside the window rectangle.
QRect clientInWindow(HWND window)
{
    RECT windowRect, clientRect;
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &clientRect);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return QRect(origin.x - windowRect.left, origin.y - windowRect.top, clientRect.right, clientRect.bottom);
}

// The bar's rectangle in the coordinates it is drawn in: client coordinates for a control, window coordinates for a
// window bar (which lies beside the client area).
QRect barRect(HWND window, int bar)
{
    if (bar == SB_CTL)
    {
        RECT client;
        GetClientRect(window, &client);
        return toQRect(client);
    }
    const QRect client = clientInWindow(window);
    if (bar == SB_VERT)
        return QRect(client.right() + 1, client.top(), GetSystemMetrics(SM_CXVSCROLL), client.height());
    return QRect(client.left(), client.bottom() + 1, client.width(), GetSystemMetrics(SM_CYHSCROLL));
}

QPoint toScreenOrigin(HWND window, int bar)
{
    if (bar == SB_CTL)
    {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return QPoint(origin.x, origin.y);
    }
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    return QPoint(windowRect.left, windowRect.top);
}

// The one gesture on a scroll bar that can run at a time (there is one pointer).
struct Tracking
{
    HWND window = nullptr;
    int bar = SB_CTL;
    HWND capture = nullptr;
    ScrollPart part = ScrollPart::None;
    bool over = false; // the pointer is over the pressed part
    int grab = 0;      // pointer minus thumb start, along the bar
    QPoint pointer;    // bar coordinates
    bool active = false;
};

Tracking& tracking()
{
    static Tracking current;
    return current;
}

ScrollLayout layoutOf(HWND window, int bar, const Bar& data)
{
    const bool enabled = IsWindowEnabled(window) && data.disabledArrows != ESB_DISABLE_BOTH;
    const Tracking& t = tracking();
    const bool dragging = t.active && t.window == window && t.bar == bar && t.part == ScrollPart::Thumb;
    return layoutScrollBar(barRect(window, bar), isVertical(window, bar), data.state, enabled,
                           dragging ? data.state.trackPosition : data.state.position);
}

void drawGrip(HDC dc, const QRect& rect, bool grip)
{
    RECT r = toRECT(rect);
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    if (!grip)
        return;
    controls::paintOn(dc,
                      [&](QPainter& painter)
                      {
                          const QColor light = controls::systemColor(COLOR_3DHIGHLIGHT);
                          const QColor dark = controls::systemColor(COLOR_3DSHADOW);
                          const int right = rect.right();
                          const int bottom = rect.bottom();
                          // Three ridges across the corner, each a light line beside two dark ones.
                          for (int ridge = 0; ridge < 3; ++ridge)
                          {
                              const int offset = 3 + ridge * 4;
                              if (offset + 2 > std::min(rect.width(), rect.height()))
                                  break;
                              painter.setPen(light);
                              painter.drawLine(right - offset, bottom, right, bottom - offset);
                              painter.setPen(dark);
                              painter.drawLine(right - offset + 1, bottom, right, bottom - offset + 1);
                              painter.drawLine(right - offset + 2, bottom, right, bottom - offset + 2);
                          }
                      });
}

void drawBar(HDC dc, HWND window, int bar, const Bar& data)
{
    const ScrollLayout layout = layoutOf(window, bar, data);
    const bool enabled = IsWindowEnabled(window);
    const Tracking& t = tracking();
    const bool mine = t.active && t.window == window && t.bar == bar;
    const auto pressed = [&](ScrollPart part) { return mine && t.part == part && t.over; };

    RECT track = toRECT(layout.track);
    FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    if (!layout.thumb.isEmpty() && (pressed(ScrollPart::PageUp) || pressed(ScrollPart::PageDown)))
    {
        QRect page = layout.track;
        if (layout.vertical)
            pressed(ScrollPart::PageUp) ? page.setBottom(layout.thumb.top() - 1)
                                        : page.setTop(layout.thumb.bottom() + 1);
        else
            pressed(ScrollPart::PageUp) ? page.setRight(layout.thumb.left() - 1)
                                        : page.setLeft(layout.thumb.right() + 1);
        RECT r = toRECT(page);
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    for (const auto& [rect, part] :
         {std::pair{layout.lineUp, ScrollPart::LineUp}, {layout.lineDown, ScrollPart::LineDown}})
    {
        RECT r = toRECT(rect);
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        DrawEdge(dc, &r, pressed(part) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    if (!layout.thumb.isEmpty())
    {
        RECT r = toRECT(layout.thumb);
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    }
    const bool upEnabled = enabled && (data.disabledArrows & ESB_DISABLE_LTUP) == 0;
    const bool downEnabled = enabled && (data.disabledArrows & ESB_DISABLE_RTDN) == 0;
    controls::paintOn(
        dc,
        [&](QPainter& painter)
        {
            using controls::ArrowDirection;
            const QColor on = controls::systemColor(COLOR_BTNTEXT);
            const QColor off = controls::systemColor(COLOR_GRAYTEXT);
            const QPoint shift = pressed(ScrollPart::LineUp) ? QPoint(1, 1) : QPoint();
            const QPoint shiftDown = pressed(ScrollPart::LineDown) ? QPoint(1, 1) : QPoint();
            controls::drawArrow(painter, layout.lineUp.translated(shift),
                                layout.vertical ? ArrowDirection::Up : ArrowDirection::Left, upEnabled ? on : off);
            controls::drawArrow(painter, layout.lineDown.translated(shiftDown),
                                layout.vertical ? ArrowDirection::Down : ArrowDirection::Right, downEnabled ? on : off);
        });
}

// Window bars are drawn at once into the window's frame.
void drawWindowBars(HWND window)
{
    const DWORD style = styleOf(window);
    if (!(style & (WS_HSCROLL | WS_VSCROLL)) || !IsWindowVisible(window))
        return;
    HDC dc = GetWindowDC(window);
    if (dc == nullptr)
        return;
    for (int bar : {SB_HORZ, SB_VERT})
        if (barShown(window, bar))
            drawBar(dc, window, bar, *findBar(window, bar));
    ReleaseDC(window, dc);
}

void redrawBar(HWND window, int bar)
{
    if (bar == SB_CTL)
        InvalidateRect(window, nullptr, FALSE);
    else
        drawWindowBars(window);
}

void sendScroll(HWND window, int bar, WORD code, int position)
{
    const UINT message = isVertical(window, bar) ? WM_VSCROLL : WM_HSCROLL;
    const HWND target = bar == SB_CTL ? GetParent(window) : window;
    const LPARAM sender = bar == SB_CTL ? reinterpret_cast<LPARAM>(window) : 0;
    if (target != nullptr)
        SendMessage(target, message, MAKEWPARAM(code, WORD(position)), sender);
}

WORD codeFor(ScrollPart part)
{
    switch (part)
    {
        case ScrollPart::LineUp:
            return SB_LINEUP;
        case ScrollPart::LineDown:
            return SB_LINEDOWN;
        case ScrollPart::PageUp:
            return SB_PAGEUP;
        case ScrollPart::PageDown:
            return SB_PAGEDOWN;
        default:
            return SB_ENDSCROLL;
    }
}

void endTracking(bool notify)
{
    Tracking& t = tracking();
    if (!t.active)
        return;
    const Tracking ended = t;
    t.active = false;
    KillTimer(ended.capture, repeatTimer);
    if (GetCapture() == ended.capture)
        ReleaseCapture();
    if (!IsWindow(ended.window))
        return;
    if (notify)
    {
        if (ended.part == ScrollPart::Thumb)
        {
            if (Bar* data = findBar(ended.window, ended.bar))
                sendScroll(ended.window, ended.bar, SB_THUMBPOSITION, data->state.trackPosition);
        }
        if (IsWindow(ended.window))
            sendScroll(ended.window, ended.bar, SB_ENDSCROLL, 0);
    }
    if (Bar* data = findBar(ended.window, ended.bar))
        data->state.trackPosition = data->state.position;
    if (IsWindow(ended.window))
        redrawBar(ended.window, ended.bar);
}

// The pointer (in bar coordinates) moved or the repeat timer fired: follow the pressed part.
void follow(QPoint pointer, bool repeat)
{
    Tracking& t = tracking();
    Bar* data = findBar(t.window, t.bar);
    if (data == nullptr)
    {
        endTracking(false);
        return;
    }
    t.pointer = pointer;
    const ScrollLayout layout = layoutOf(t.window, t.bar, *data);
    if (t.part == ScrollPart::Thumb)
    {
        const int position = layout.positionForThumb(data->state, layout.along(pointer) - t.grab);
        if (position != data->state.trackPosition)
        {
            data->state.trackPosition = position;
            redrawBar(t.window, t.bar);
            sendScroll(t.window, t.bar, SB_THUMBTRACK, position);
        }
        return;
    }
    const bool over = layout.hit(pointer) == t.part;
    if (over != t.over)
    {
        t.over = over;
        redrawBar(t.window, t.bar);
    }
    if (repeat && over)
        sendScroll(t.window, t.bar, codeFor(t.part), 0);
}

void beginTracking(HWND window, int bar, HWND capture, QPoint pointer)
{
    endTracking(true);
    Bar* data = findBar(window, bar);
    if (data == nullptr)
        return;
    const ScrollLayout layout = layoutOf(window, bar, *data);
    const ScrollPart part = layout.hit(pointer);
    const bool upDisabled = (data->disabledArrows & ESB_DISABLE_LTUP) != 0;
    const bool downDisabled = (data->disabledArrows & ESB_DISABLE_RTDN) != 0;
    if (part == ScrollPart::None || (part == ScrollPart::LineUp && upDisabled) ||
        (part == ScrollPart::LineDown && downDisabled))
        return;
    Tracking& t = tracking();
    t = Tracking{window, bar, capture, part, true, layout.along(pointer) - layout.thumbStart(), pointer, true};
    data->state.trackPosition = data->state.position;
    SetCapture(capture);
    redrawBar(window, bar);
    if (part != ScrollPart::Thumb)
    {
        sendScroll(window, bar, codeFor(part), 0);
        if (tracking().active)
            SetTimer(capture, repeatTimer, firstRepeatDelay, nullptr);
    }
}

// Mouse and timer messages that reach the window holding the capture during a gesture.
bool trackingMessage(HWND capture, UINT message, LPARAM lParam)
{
    Tracking& t = tracking();
    if (!t.active || t.capture != capture)
        return false;
    const auto pointer = [&]()
    {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(capture, &p);
        return QPoint(p.x, p.y) - toScreenOrigin(t.window, t.bar);
    };
    switch (message)
    {
        case WM_MOUSEMOVE:
            follow(pointer(), false);
            return true;
        case WM_LBUTTONUP:
            follow(pointer(), false);
            endTracking(true);
            return true;
        case WM_TIMER:
            SetTimer(capture, repeatTimer, repeatInterval, nullptr);
            follow(t.pointer, true);
            return true;
        case WM_CAPTURECHANGED:
            endTracking(true);
            return true;
        default:
            return false;
    }
}

LRESULT trackerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam != repeatTimer)
        return DefWindowProc(window, message, wParam, lParam);
    if (trackingMessage(window, message, lParam))
        return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

// The hidden window that holds the capture while a window bar is dragged, so the window's own procedure never sees
// the gesture's mouse messages.
HWND trackerWindow()
{
    static HWND tracker = nullptr;
    if (IsWindow(tracker))
        return tracker;
    WNDCLASS windowClass;
    if (!GetClassInfo(nullptr, trackerClass, &windowClass))
    {
        windowClass = WNDCLASS{};
        windowClass.lpfnWndProc = trackerProcedure;
        windowClass.lpszClassName = trackerClass;
        RegisterClass(&windowClass);
    }
    tracker = CreateWindowEx(WS_EX_TOOLWINDOW, trackerClass, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                             nullptr);
    return tracker;
}

void applyInfo(HWND window, int bar, Bar& data, const SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE)
        data.state.setRange(info.nMin, info.nMax);
    if (info.fMask & SIF_PAGE)
        data.state.setPage(info.nPage);
    if (info.fMask & SIF_POS)
        data.state.setPosition(info.nPos);
    const Tracking& t = tracking();
    if (!(t.active && t.window == window && t.bar == bar && t.part == ScrollPart::Thumb))
        data.state.trackPosition = data.state.position;
    if (info.fMask & SIF_DISABLENOSCROLL)
        data.disabledArrows = data.state.isScrollable() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
}

void fillInfo(const Bar& data, SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE)
    {
        info.nMin = data.state.minimum;
        info.nMax = data.state.maximum;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = UINT(data.state.page);
    if (info.fMask & SIF_POS)
        info.nPos = data.state.position;
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = data.state.trackPosition;
}

// The window a size grip sizes: the nearest top-level window or MDI child at or above its parent.
HWND sizingTarget(HWND grip)
{
    for (HWND window = GetParent(grip); window != nullptr; window = GetParent(window))
    {
        if (!(styleOf(window) & WS_CHILD) || (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_MDICHILD))
            return window;
    }
    return nullptr;
}

void gripPress(HWND grip, Control& c)
{
    const HWND target = sizingTarget(grip);
    if (target == nullptr || IsZoomed(target) || IsIconic(target))
        return;
    RECT rect;
    GetWindowRect(target, &rect);
    c.gripping = true;
    c.sizing = target;
    GetCursorPos(&c.gripStart);
    c.startSize = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    SetCapture(grip);
    SendMessage(target, WM_ENTERSIZEMOVE, 0, 0);
}

void gripMove(HWND grip, Control& c, LPARAM lParam)
{
    if (!c.gripping || !IsWindow(c.sizing))
        return;
    POINT pointer{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(grip, &pointer);
    MINMAXINFO limits;
    limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    limits.ptMaxSize = limits.ptMaxTrackSize;
    SendMessage(c.sizing, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const auto clampSize = [](LONG size, LONG low, LONG high) { return std::max(low, std::min(size, high)); };
    const int width = clampSize(c.startSize.cx + pointer.x - c.gripStart.x, limits.ptMinTrackSize.x,
                                std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    const int height = clampSize(c.startSize.cy + pointer.y - c.gripStart.y, limits.ptMinTrackSize.y,
                                 std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    RECT current;
    GetWindowRect(c.sizing, &current);
    if (current.right - current.left != width || current.bottom - current.top != height)
        SetWindowPos(c.sizing, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void gripEnd(HWND grip, Control& c)
{
    if (!c.gripping)
        return;
    c.gripping = false;
    const HWND target = c.sizing;
    c.sizing = nullptr;
    if (GetCapture() == grip)
        ReleaseCapture();
    if (IsWindow(target))
        SendMessage(target, WM_EXITSIZEMOVE, 0, 0);
}

WORD keyCode(WPARAM key)
{
    switch (key)
    {
        case VK_HOME:
            return SB_TOP;
        case VK_END:
            return SB_BOTTOM;
        case VK_PRIOR:
            return SB_PAGEUP;
        case VK_NEXT:
            return SB_PAGEDOWN;
        case VK_LEFT:
        case VK_UP:
            return SB_LINEUP;
        case VK_RIGHT:
        case VK_DOWN:
            return SB_LINEDOWN;
        default:
            return SB_ENDSCROLL;
    }
}

LRESULT scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        controlStates().add(window, std::make_shared<Control>());
    const std::shared_ptr<Control> c = control(window);
    if (!c)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message)
    {
        case WM_NCDESTROY:
            if (tracking().active && tracking().window == window)
                endTracking(false);
            return controlStates().destroy(window, wParam, lParam);
        case WM_PAINT:
        {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (dc != nullptr)
            {
                if (isGrip(window))
                    drawGrip(dc, barRect(window, SB_CTL), (styleOf(window) & SBS_SIZEGRIP) != 0);
                else
                    drawBar(dc, window, SB_CTL, c->bar);
            }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_ENABLE:
        case WM_SIZE:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_SETCURSOR:
            if ((styleOf(window) & SBS_SIZEGRIP) && LOWORD(lParam) == HTCLIENT)
            {
                SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (isGrip(window))
                gripPress(window, *c);
            else
                beginTracking(window, SB_CTL, window, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            if (c->gripping)
                gripMove(window, *c, lParam);
            else
                trackingMessage(window, message, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (c->gripping)
            {
                gripMove(window, *c, lParam);
                gripEnd(window, *c);
            }
            else
                trackingMessage(window, message, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            gripEnd(window, *c);
            trackingMessage(window, message, lParam);
            return 0;
        case WM_TIMER:
            if (wParam == repeatTimer)
            {
                if (!trackingMessage(window, message, lParam))
                    KillTimer(window, repeatTimer);
                return 0;
            }
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
        {
            const WORD code = keyCode(wParam);
            if (code == SB_ENDSCROLL || isGrip(window))
                break;
            if (message == WM_KEYDOWN)
                sendScroll(window, SB_CTL, code, 0);
            else
                sendScroll(window, SB_CTL, SB_ENDSCROLL, 0);
            return 0;
        }
        case SBM_SETSCROLLINFO:
        {
            const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (info == nullptr)
                return c->bar.state.position;
            applyInfo(window, SB_CTL, c->bar, *info);
            if (wParam)
                InvalidateRect(window, nullptr, FALSE);
            return c->bar.state.position;
        }
        case SBM_GETSCROLLINFO:
        {
            auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
            if (info == nullptr)
                return FALSE;
            fillInfo(c->bar, *info);
            return TRUE;
        }
        case SBM_ENABLE_ARROWS:
            if (c->bar.disabledArrows == UINT(wParam & ESB_DISABLE_BOTH))
                return FALSE;
            c->bar.disabledArrows = UINT(wParam & ESB_DISABLE_BOTH);
            InvalidateRect(window, nullptr, FALSE);
            return TRUE;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Non-client handling of WS_HSCROLL and WS_VSCROLL in front of DefWindowProc, which leaves room for the bars and
// hit-tests them. The bars are painted after the frame (the rest of DefWindowProc runs first), and a press on one
// starts a gesture.
bool windowBarHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NCDESTROY)
    {
        windowBars().erase({window, SB_HORZ});
        windowBars().erase({window, SB_VERT});
        if (tracking().active && tracking().window == window)
            endTracking(false);
        return false;
    }
    const DWORD style = styleOf(window);
    if (!(style & (WS_HSCROLL | WS_VSCROLL)))
        return false;
    switch (message)
    {
        case WM_NCPAINT:
            *result = defWindowProcWithout(windowBarHook, window, message, wParam, lParam);
            drawWindowBars(window);
            return true;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        {
            if (wParam != WPARAM(HTHSCROLL) && wParam != WPARAM(HTVSCROLL))
                return false;
            const int bar = wParam == WPARAM(HTVSCROLL) ? SB_VERT : SB_HORZ;
            RECT windowRect;
            GetWindowRect(window, &windowRect);
            const QPoint point =
                QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) - QPoint(windowRect.left, windowRect.top);
            if (HWND tracker = trackerWindow())
                beginTracking(window, bar, tracker, point);
            *result = 0;
            return true;
        }
        default:
            return false;
    }
}

void setBarShown(HWND window, int bar, bool show)
{
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : WS_HSCROLL | WS_VSCROLL;
    const DWORD style = styleOf(window);
    const DWORD changed = show ? style | flag : style & ~flag;
    if (changed == style)
        return;
    SetWindowLongPtr(window, GWL_STYLE, LONG_PTR(changed));
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void registerScrollBarClass()
{
    WNDCLASS windowClass;
    windowClass.style = CS_DBLCLKS | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = scrollBarProcedure;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = SCROLLBAR_CLASS;
    RegisterClass(&windowClass);
    addDefWindowProcHook(windowBarHook);
}

} // namespace platform

using namespace platform;

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (info == nullptr || !IsWindow(window))
        return 0;
    if (bar == SB_CTL)
        return int(SendMessage(window, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
    Bar* data = findBar(window, bar);
    if (data == nullptr)
        return 0;
    applyInfo(window, bar, *data, *info);
    const int position = data->state.position;
    if (info->fMask & (SIF_RANGE | SIF_PAGE))
    {
        if (data->state.isScrollable())
            setBarShown(window, bar, true);
        else if (!(info->fMask & SIF_DISABLENOSCROLL))
            setBarShown(window, bar, false);
    }
    if (redraw)
        drawWindowBars(window);
    return position;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info)
{
    if (info == nullptr || !IsWindow(window))
        return FALSE;
    if (bar == SB_CTL)
        return BOOL(SendMessage(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    const Bar* data = findBar(window, bar);
    if (data == nullptr)
        return FALSE;
    fillInfo(*data, *info);
    return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (!IsWindow(window))
        return FALSE;
    if (bar == SB_CTL)
        return BOOL(SendMessage(window, SBM_ENABLE_ARROWS, WPARAM(arrows), 0));
    bool changed = false;
    for (int each : {SB_HORZ, SB_VERT})
    {
        if (int(bar) != each && bar != SB_BOTH)
            continue;
        Bar* data = findBar(window, each);
        if (data && data->disabledArrows != (arrows & ESB_DISABLE_BOTH))
        {
            data->disabledArrows = arrows & ESB_DISABLE_BOTH;
            changed = true;
        }
    }
    if (changed)
        drawWindowBars(window);
    return changed ? TRUE : FALSE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (!IsWindow(window))
        return FALSE;
    if (bar == SB_CTL)
    {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH)
        return FALSE;
    setBarShown(window, bar, show != FALSE);
    return TRUE;
}
