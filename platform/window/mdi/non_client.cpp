// The non-client hook: hit testing and painting of the caption strip, and the presses and double clicks on the
// caption, its buttons and the sizing border.

#include "platform/window/mdi/non_client.h"

#include "platform/window/host.h"
#include "platform/window/menus/menu.h"

namespace platform::mdi
{

namespace
{

QPoint windowPoint(HWND window, POINT screen)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return QPoint(screen.x - rect.left, screen.y - rect.top);
}

POINT pointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The caption's own hit codes; HTNOWHERE outside the caption strip.
LRESULT captionHit(HWND window, POINT screen)
{
    const CaptionLayout layout = captionLayout(window);
    const QPoint point = windowPoint(window, screen);
    if (!layout.caption.contains(point))
        return HTNOWHERE;
    switch (layout.buttonAt(point))
    {
        case CaptionButton::Minimize:
            return HTMINBUTTON;
        case CaptionButton::Maximize:
            return HTMAXBUTTON;
        case CaptionButton::Close:
            return HTCLOSE;
        case CaptionButton::None:
            break;
    }
    return layout.icon.contains(point) ? HTSYSMENU : HTCAPTION;
}

CaptionButton buttonOfHit(WPARAM hit)
{
    switch (LRESULT(hit))
    {
        case HTMINBUTTON:
            return CaptionButton::Minimize;
        case HTMAXBUTTON:
            return CaptionButton::Maximize;
        case HTCLOSE:
            return CaptionButton::Close;
        default:
            return CaptionButton::None;
    }
}

bool isMouseMove(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
}

bool isLeftUp(UINT message)
{
    return message == WM_LBUTTONUP || message == WM_NCLBUTTONUP;
}

// A caption button follows the pointer while the left button is held: drawn pushed in while the pointer is over it,
// and carried out when released there.
void trackButton(HWND window, CaptionButton button)
{
    if (!buttonEnabled(window, button))
        return;
    SetCapture(window);
    bool inside = true;
    paintCaptionStrip(window, button);
    MSG message;
    POINT last{};
    while (GetCapture() == window)
    {
        if (!GetMessage(&message, nullptr, 0, 0))
        {
            PostQuitMessage(int(message.wParam));
            inside = false;
            break;
        }
        if (isMouseMove(message.message) || isLeftUp(message.message))
        {
            last = message.pt;
            const bool over = captionLayout(window).rectOf(button).contains(windowPoint(window, message.pt));
            if (over != inside)
            {
                inside = over;
                paintCaptionStrip(window, inside ? button : CaptionButton::None);
            }
            if (isLeftUp(message.message))
                break;
            continue;
        }
        if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && message.wParam == VK_ESCAPE)
        {
            inside = false;
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
        if (!IsWindow(window))
            return;
    }
    if (GetCapture() == window)
        ReleaseCapture();
    if (!IsWindow(window))
        return;
    paintCaptionStrip(window);
    if (inside)
        SendMessage(window, WM_SYSCOMMAND, buttonCommand(window, button),
                    MAKELPARAM(WORD(SHORT(last.x)), WORD(SHORT(last.y))));
}

bool isCaptionHit(LRESULT hit)
{
    return hit == HTCAPTION || hit == HTSYSMENU || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE;
}

bool pressed(HWND window, WPARAM hit, LPARAM lParam, bool doubleClick)
{
    const DWORD style = DWORD(GetWindowLongPtr(window, GWL_STYLE));
    if (const CaptionButton button = buttonOfHit(hit); button != CaptionButton::None)
    {
        trackButton(window, button);
        return true;
    }
    switch (LRESULT(hit))
    {
        case HTCAPTION:
            if (!doubleClick)
                SendMessage(window, WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), lParam);
            else if (IsIconic(window) || IsZoomed(window))
                SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, lParam);
            else if (style & WS_MAXIMIZEBOX)
                SendMessage(window, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
            return true;
        case HTSYSMENU:
            if (!(style & WS_SYSMENU))
                return false;
            if (doubleClick)
                SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
            else
                showSystemMenu(window, systemMenuPoint(window));
            return true;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            if (!doubleClick)
                SendMessage(window, WM_SYSCOMMAND, SC_SIZE | WPARAM(hit - HTLEFT + 1), lParam);
            return true;
        default:
            return false;
    }
}

bool nonClientHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message)
    {
        case WM_NCHITTEST:
        {
            const LRESULT hit = captionHit(window, pointOf(lParam));
            if (hit == HTNOWHERE)
                return false;
            *result = hit;
            return true;
        }
        case WM_NCPAINT:
            if (captionLayout(window).caption.isEmpty())
                return false;
            // The caption goes over the frame the rest of DefWindowProc draws.
            *result = defWindowProcWithout(nonClientHook, window, message, wParam, lParam);
            if (IsWindow(window))
                paintCaptionStrip(window);
            return true;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (!pressed(window, wParam, lParam, message == WM_NCLBUTTONDBLCLK))
                return false;
            *result = 0;
            return true;
        case WM_NCRBUTTONUP:
            // A right click on the caption asks for its context menu, which is the system menu.
            if (!isCaptionHit(LRESULT(wParam)))
                return false;
            SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), lParam);
            *result = 0;
            return true;
        case WM_CONTEXTMENU:
        {
            const POINT point = pointOf(lParam);
            if (reinterpret_cast<HWND>(wParam) != window || (point.x == -1 && point.y == -1) ||
                !isCaptionHit(SendMessage(window, WM_NCHITTEST, 0, lParam)))
                return false;
            showSystemMenu(window, point);
            *result = 0;
            return true;
        }
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0)
            {
                case SC_MOVE:
                case SC_SIZE:
                    moveSize(window, wParam, lParam);
                    *result = 0;
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

} // namespace

void showSystemMenu(HWND window, POINT screen)
{
    if (const HMENU menu = GetSystemMenu(window, FALSE))
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, window, nullptr);
}

POINT systemMenuPoint(HWND window)
{
    const CaptionLayout layout = captionLayout(window);
    if (!layout.icon.isEmpty() && !IsZoomed(window))
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return POINT{rect.left + layout.icon.left(), rect.top + layout.caption.top() + layout.caption.height()};
    }
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    return corner;
}

void installNonClient()
{
    addDefWindowProcHook(nonClientHook);
}

} // namespace platform::mdi
