// The default window procedure: the platform's answers and actions for messages a window does not handle itself.
// Built-in services may put hooks in front of it (platform/window/host.h).

#include "platform/window/system.h"

#include <algorithm>
#include <cstring>

using namespace platform;
using namespace platform::detail;

namespace
{

LONG width(const RECT& rect)
{
    return std::max<LONG>(0, rect.right - rect.left);
}
LONG height(const RECT& rect)
{
    return std::max<LONG>(0, rect.bottom - rect.top);
}

// The insets of a window `windowWidth` pixels wide: a menu bar may wrap into several rows.
FrameInsets insetsOf(const Window* window, LONG windowWidth)
{
    FrameInsets insets = frameInsetsOf(window);
    const LONG inside = windowWidth - 2 * insets.border - insets.decoration.left() - insets.decoration.right();
    if (insets.menu && menuBarService().height)
        insets.menu = menuBarService().height(window->handle, std::max<LONG>(0, inside));
    return insets;
}

// The client rectangle inside a window rectangle (both in the same coordinates).
RECT clientWithin(const Window* window, RECT rect)
{
    if (window->style & WS_MINIMIZE)
        return RECT{rect.left, rect.top, rect.left, rect.top};
    const FrameInsets insets = insetsOf(window, width(rect));
    const int outer = insets.border + insets.edge;
    rect.left += insets.decoration.left();
    rect.top += insets.decoration.top();
    rect.right -= insets.decoration.right();
    rect.bottom -= insets.decoration.bottom();
    rect.left += outer;
    rect.right -= outer;
    rect.top += outer + insets.caption + insets.menu;
    rect.bottom -= outer;
    if (window->style & WS_VSCROLL)
        rect.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (window->style & WS_HSCROLL)
        rect.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    return rect;
}

LRESULT hitTest(Window* window, POINT screen)
{
    const RECT rect = screenWindowRect(window);
    if (!PtInRect(&rect, screen))
        return HTNOWHERE;
    const RECT client = screenClientRect(window);
    if (PtInRect(&client, screen))
        return HTCLIENT;
    if (window->style & WS_MINIMIZE)
        return HTCAPTION;
    const FrameInsets insets = insetsOf(window, width(rect));
    const QMargins& decoration = insets.decoration;
    int x = screen.x - rect.left;
    int y = screen.y - rect.top;
    int w = width(rect);
    int h = height(rect);
    if (x < decoration.left() || y < decoration.top() || x >= w - decoration.right() || y >= h - decoration.bottom())
        return y < decoration.top() ? HTCAPTION : HTBORDER; // the window manager's frame
    x -= decoration.left();
    y -= decoration.top();
    w -= decoration.left() + decoration.right();
    h -= decoration.top() + decoration.bottom();
    if (insets.border > 0 &&
        (x < insets.border || y < insets.border || x >= w - insets.border || y >= h - insets.border))
    {
        if (!(window->style & WS_THICKFRAME))
            return HTBORDER;
        const int corner = GetSystemMetrics(SM_CXSIZE);
        const bool left = x < corner;
        const bool right = x >= w - corner;
        const bool top = y < insets.border || (y < corner && (x < insets.border || x >= w - insets.border));
        const bool bottom =
            y >= h - insets.border || (y >= h - corner && (x < insets.border || x >= w - insets.border));
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        return x < insets.border ? (y < corner        ? HTTOPLEFT
                                    : y >= h - corner ? HTBOTTOMLEFT
                                                      : HTLEFT)
                                 : (y < corner        ? HTTOPRIGHT
                                    : y >= h - corner ? HTBOTTOMRIGHT
                                                      : HTRIGHT);
    }
    const int captionTop = insets.border;
    if (insets.caption && y >= captionTop && y < captionTop + insets.caption)
    {
        if ((window->style & WS_SYSMENU) && x < insets.border + insets.caption)
            return HTSYSMENU;
        return HTCAPTION;
    }
    if (insets.menu && y >= captionTop + insets.caption && y < captionTop + insets.caption + insets.menu)
        return HTMENU;
    const RECT clientRect = screenClientRect(window);
    if ((window->style & WS_VSCROLL) && screen.x >= clientRect.right && screen.y < clientRect.bottom)
        return HTVSCROLL;
    if ((window->style & WS_HSCROLL) && screen.y >= clientRect.bottom)
        return HTHSCROLL;
    return HTBORDER;
}

void paintFrame(Window* window)
{
    // The layer's plain frame: border, caption strip, menu strip and client edge in the system colours.
    const FrameInsets insets = insetsOf(window, width(window->window));
    if (!insets.border && !insets.caption && !insets.menu && !insets.edge &&
        !(window->style & (WS_VSCROLL | WS_HSCROLL)))
        return;
    HDC dc = GetWindowDC(window->handle);
    if (!dc)
        return;
    RECT rect{insets.decoration.left(), insets.decoration.top(), width(window->window) - insets.decoration.right(),
              height(window->window) - insets.decoration.bottom()};
    if (window->style & WS_THICKFRAME)
    {
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
        for (int i = 2; i < insets.border; ++i)
        {
            FrameRect(dc, &rect, GetSysColorBrush(window->ncActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
            InflateRect(&rect, -1, -1);
        }
    }
    else if (insets.border >= 3)
    {
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
        for (int i = 2; i < insets.border; ++i)
        {
            FrameRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
            InflateRect(&rect, -1, -1);
        }
    }
    else if (insets.border > 0)
    {
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rect, -1, -1);
    }
    if (insets.caption)
    {
        RECT caption{rect.left, rect.top, rect.right, rect.top + insets.caption};
        FillRect(dc, &caption, GetSysColorBrush(window->ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        rect.top += insets.caption;
    }
    if (insets.menu)
    {
        RECT menu{rect.left, rect.top, rect.right, rect.top + insets.menu};
        FillRect(dc, &menu, GetSysColorBrush(COLOR_MENU));
        if (menuBarService().paint)
            menuBarService().paint(window->handle, dc, menu);
        rect.top += insets.menu;
    }
    if (insets.edge)
        DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    const RECT client = clientWithin(window, RECT{0, 0, width(window->window), height(window->window)});
    if ((window->style & WS_VSCROLL) && (window->style & WS_HSCROLL))
    {
        RECT corner{client.right, client.bottom, rect.right, rect.bottom};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(window->handle, dc);
}

LRESULT toParent(Window* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((window->style & WS_CHILD) && window->parent && window->parent->parent)
        return send(window->parent, message, wParam, lParam);
    return 0;
}

HCURSOR sizingCursor(LRESULT hit)
{
    switch (hit)
    {
        case HTLEFT:
        case HTRIGHT:
            return LoadCursor(nullptr, IDC_SIZEWE);
        case HTTOP:
        case HTBOTTOM:
            return LoadCursor(nullptr, IDC_SIZENS);
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return LoadCursor(nullptr, IDC_SIZENWSE);
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            return LoadCursor(nullptr, IDC_SIZENESW);
        default:
            return LoadCursor(nullptr, IDC_ARROW);
    }
}

WORD appCommandOf(WPARAM key)
{
    switch (key)
    {
        case VK_MEDIA_PLAY_PAUSE:
            return APPCOMMAND_MEDIA_PLAY_PAUSE;
        case VK_MEDIA_STOP:
            return APPCOMMAND_MEDIA_STOP;
        case VK_MEDIA_PREV_TRACK:
            return APPCOMMAND_MEDIA_PREVIOUSTRACK;
        case VK_MEDIA_NEXT_TRACK:
            return APPCOMMAND_MEDIA_NEXTTRACK;
        case VK_VOLUME_UP:
            return APPCOMMAND_VOLUME_UP;
        case VK_VOLUME_DOWN:
            return APPCOMMAND_VOLUME_DOWN;
        default:
            return 0;
    }
}

WORD mouseKeyState()
{
    WORD state = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        state |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        state |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        state |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0)
        state |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        state |= MK_CONTROL;
    return state;
}

} // namespace

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = lookup(handle);
    if (!window)
        return 0;
    LRESULT hooked = 0;
    if (runDefWindowProcHooks(handle, message, wParam, lParam, &hooked))
        return hooked;
    if (!find(handle))
        return 0;
    State& s = state();

    switch (message)
    {
        case WM_NCCREATE:
        {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (create && create->lpszName)
                window->text = create->lpszName;
            return TRUE;
        }
        case WM_NCCALCSIZE:
        {
            RECT* rect =
                wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
            if (rect)
                *rect = clientWithin(window, *rect);
            return 0;
        }
        case WM_NCHITTEST:
            return hitTest(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_NCPAINT:
            paintFrame(window);
            return 0;
        case WM_NCACTIVATE:
            window->ncActive = wParam != 0;
            window->frameDirty = true;
            return TRUE;
        case WM_PAINT:
        {
            PAINTSTRUCT paint;
            BeginPaint(handle, &paint);
            EndPaint(handle, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
        {
            const BrushObject* brush = resolveBrush(window->windowClass->background);
            if (!brush)
                return 0;
            RECT rect;
            GetClipBox(reinterpret_cast<HDC>(wParam), &rect);
            FillRect(reinterpret_cast<HDC>(wParam), &rect, window->windowClass->background);
            return 1;
        }
        case WM_CLOSE:
            DestroyWindow(handle);
            return 0;
        case WM_SETTEXT:
        {
            const char* text = reinterpret_cast<const char*>(lParam);
            window->text = text ? text : "";
            if (window->surface)
                s.host->setSurfaceTitle(window->surface, window->text);
            if ((window->style & WS_CAPTION) == WS_CAPTION)
                window->frameDirty = true;
            return TRUE;
        }
        case WM_GETTEXT:
        {
            char* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || wParam == 0)
                return 0;
            size_t count = std::min<size_t>(wParam - 1, window->text.size());
            // Never cut a UTF-8 sequence in two.
            while (count > 0 && count < window->text.size() && (uint8_t(window->text[count]) & 0xC0) == 0x80)
                --count;
            std::memcpy(buffer, window->text.data(), count);
            buffer[count] = 0;
            return LRESULT(count);
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(window->text.size());
        case WM_WINDOWPOSCHANGED:
        {
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            const UINT flags = position ? position->flags : 0;
            const RECT client = window->client;
            if (!(flags & SWP_NOCLIENTMOVE))
            {
                send(window, WM_MOVE, 0, MAKELPARAM(WORD(SHORT(client.left)), WORD(SHORT(client.top))));
                if (!find(handle))
                    return 0;
            }
            if (!(flags & SWP_NOCLIENTSIZE) || (flags & SWP_STATECHANGED))
            {
                const WPARAM type = (window->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                                    : (window->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                                    : SIZE_RESTORED;
                send(window, WM_SIZE, type, MAKELPARAM(WORD(width(window->client)), WORD(height(window->client))));
            }
            return 0;
        }
        case WM_MOUSEACTIVATE:
        {
            if (const LRESULT answer = toParent(window, message, wParam, lParam))
                return answer;
            return (window->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !(window->style & WS_MINIMIZE))
                SetFocus(handle);
            return 0;
        case WM_SETCURSOR:
        {
            if (toParent(window, message, wParam, lParam))
                return TRUE;
            const LRESULT hit = LRESULT(SHORT(LOWORD(lParam)));
            if (hit == HTCLIENT)
            {
                if (window->windowClass->cursor)
                {
                    SetCursor(window->windowClass->cursor);
                    return TRUE;
                }
                return FALSE;
            }
            SetCursor(sizingCursor(hit));
            return FALSE;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_APPCOMMAND:
            return toParent(window, message, wParam, lParam);
        case WM_CONTEXTMENU:
            toParent(window, message, wParam, lParam);
            return 0;
        case WM_RBUTTONUP:
        {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(handle, &point);
            send(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle),
                 MAKELPARAM(WORD(SHORT(point.x)), WORD(SHORT(point.y))));
            return 0;
        }
        case WM_KEYDOWN:
            if (const WORD command = appCommandOf(wParam))
                send(window, WM_APPCOMMAND, reinterpret_cast<WPARAM>(handle),
                     MAKELPARAM(mouseKeyState(), WORD(FAPPCOMMAND_KEY | command)));
            return 0;
        case WM_SYSKEYDOWN:
            s.altAlone = wParam == VK_MENU && !(lParam & KF_REPEAT_BIT);
            if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT))
                send(root(window), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSKEYUP:
            if ((wParam == VK_MENU && s.altAlone) || wParam == VK_F10)
                send(root(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
            s.altAlone = false;
            return 0;
        case WM_SYSCHAR:
            s.altAlone = false;
            send(root(window), WM_SYSCOMMAND, SC_KEYMENU, wParam);
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0)
            {
                case SC_CLOSE:
                    send(window, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MINIMIZE:
                    ShowWindow(handle, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(handle, SW_MAXIMIZE);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(handle, SW_RESTORE);
                    return 0;
                default:
                    return 0;
            }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        {
            HDC dc = reinterpret_cast<HDC>(wParam);
            const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
            const int background = field ? COLOR_WINDOW : COLOR_BTNFACE;
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(background));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
        }
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN:
            return TRUE;
        case WM_GETFONT:
        case WM_GETDLGCODE:
        default:
            return 0;
    }
}
