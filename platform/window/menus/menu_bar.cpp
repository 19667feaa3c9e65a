// The menu bar of a top-level window: its strip in the non-client area, its drawing, and the DefWindowProc hooks
// that start tracking from the bar and from the keyboard.

#include "platform/window/menus/menu_bar.h"

#include "platform/window/api.h"
#include "platform/window/host.h"
#include "platform/window/menus/menu_tracker.h"
#include "platform/window/system.h"

namespace platform::menus
{

namespace
{

detail::FrameInsets insetsWithoutMenu(HWND window)
{
    if (const detail::Window* record = detail::find(window))
    {
        detail::FrameInsets insets = detail::frameInsetsOf(record); // with the window manager's frame, if any
        insets.menu = 0;
        return insets;
    }
    return detail::frameInsets(DWORD(GetWindowLongPtr(window, GWL_STYLE)), DWORD(GetWindowLongPtr(window, GWL_EXSTYLE)),
                               false);
}

// The strip's height for the frame: as many rows as the bar needs at that width.
int stripHeight(HWND window, int width)
{
    const Menu* menu = find(GetMenu(window));
    return menu != nullptr ? layoutBar(*menu, window, width).height : metrics().barRowHeight;
}

void paintStrip(HWND window, HDC dc, const RECT& strip)
{
    const Menu* menu = find(GetMenu(window));
    if (menu == nullptr)
        return;
    const int width = strip.right - strip.left;
    paintBar(dc, QPoint(strip.left, strip.top), width, *menu, layoutBar(*menu, window, width),
             tracker::barHighlight(window), window);
}

bool hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message)
    {
        case WM_NCLBUTTONDOWN:
            if (wParam != WPARAM(HTMENU))
                return false;
            SendMessage(window, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
            *result = 0;
            return true;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0)
            {
                case SC_KEYMENU:
                    tracker::trackKeyboard(window, char32_t(lParam));
                    *result = 0;
                    return true;
                case SC_MOUSEMENU:
                    tracker::trackMouse(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                    *result = 0;
                    return true;
                default:
                    return false;
            }
        case WM_INITMENUPOPUP:
            if (HIWORD(lParam) != 0)
                updateSystemMenu(window, reinterpret_cast<HMENU>(wParam));
            return false;
        default:
            return false;
    }
}

} // namespace

BarGeometry barGeometry(HWND window)
{
    BarGeometry geometry;
    Menu* menu = find(GetMenu(window));
    if (menu == nullptr || IsIconic(window))
        return geometry;
    RECT rect{};
    GetWindowRect(window, &rect);
    const detail::FrameInsets insets = insetsWithoutMenu(window);
    const QMargins& decoration = insets.decoration;
    const int width =
        std::max(0, int(rect.right - rect.left) - 2 * insets.border - decoration.left() - decoration.right());
    geometry.menu = menu;
    geometry.layout = layoutBar(*menu, window, width);
    geometry.windowOrigin =
        QPoint(decoration.left() + insets.border, decoration.top() + insets.border + insets.caption);
    geometry.strip = QRect(QPoint(rect.left, rect.top) + geometry.windowOrigin, QSize(width, geometry.layout.height));
    return geometry;
}

void paintBarNow(HWND window)
{
    const BarGeometry geometry = barGeometry(window);
    if (geometry.menu == nullptr)
        return;
    HDC dc = GetWindowDC(window);
    if (dc == nullptr)
        return;
    paintBar(dc, geometry.windowOrigin, geometry.strip.width(), *geometry.menu, geometry.layout,
             tracker::barHighlight(window), window);
    ReleaseDC(window, dc);
}

void ensureInstalled()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    addDefWindowProcHook(hook);
    detail::setMenuBarService({stripHeight, paintStrip});
}

} // namespace platform::menus

using namespace platform::menus;

BOOL DrawMenuBar(HWND window)
{
    ensureInstalled();
    if (!IsWindow(window) || find(GetMenu(window)) == nullptr)
        return FALSE;
    // The frame is measured again, so a bar that now wraps into more or fewer rows moves the client area.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    paintBarNow(window);
    return TRUE;
}

BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    if (tracker::popupItemRect(window, menu, position, rect))
        return TRUE;
    const BarGeometry geometry = barGeometry(window);
    if (geometry.menu == nullptr || geometry.menu->handle != menu || position >= geometry.layout.items.size())
        return FALSE;
    const QRect r = geometry.layout.items[position].rect.translated(geometry.strip.topLeft());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}
