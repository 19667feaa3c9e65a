#include "frame/gui/view/full_screen_window.h"

#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "platform/window/api.h"

// Made by name with style 0 by the code that shows something full screen; never from stored data.
FCLASS_DEFINE_NOT_FROM_DATA(UFullScreenWindow, UWindow, 0)

namespace
{

URect screenRect()
{
    UDesktop* desktop = UDesktop::current();
    return desktop ? desktop->getScreenRect() : URect();
}

} // namespace

UFullScreenWindow::UFullScreenWindow(int32_t style) : UWindow(screenRect(), uint32_t(style) & 0xFFFFu, "FullScreen")
{
    UController* controller = UController::instance();
    const HWND handle = CreateWindowEx(0, UController::kFullScreenClass, getName(), WS_POPUP, 0, 0,
                                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                       controller ? controller->getInstanceHandle() : nullptr, nullptr);
    if (!handle)
        return;
    setNativeHandle(handle);
    UController::registerDropTarget(handle, true);
    BringWindowToTop(handle);
    SendMessage(handle, WM_NCACTIVATE, TRUE, 0);
    if (controller)
        controller->addFullScreenWindow(this);
}

UFullScreenWindow::~UFullScreenWindow()
{
    removed(nullptr);
    if (const HWND handle = getNativeHandle())
    {
        SetWindowLongPtr(handle, GWLP_USERDATA, 0);
        UController::registerDropTarget(handle, false);
        DestroyWindow(handle);
        setNativeHandle(nullptr);
    }
}

LRESULT UFullScreenWindow::fullScreenProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = reinterpret_cast<UWindow*>(GetWindowLongPtr(handle, GWLP_USERDATA));
    switch (message)
    {
        case WM_SETCURSOR:
            if (window && (window->getStyle() & kHideCursor))
            {
                SetCursor(nullptr);
                return 1;
            }
            break;
        case WM_GETMINMAXINFO:
        {
            // Maximized or dragged, never larger than the primary screen.
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            const POINT screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            info->ptMaxSize = screen;
            info->ptMaxTrackSize = screen;
            info->ptMaxPosition = POINT{0, 0};
            return 0;
        }
        case WM_QUERYNEWPALETTE:
            // The screen shows true colour: there is no palette to realize.
            return 0;
        default:
            break;
    }
    return classWindowProc(handle, message, wParam, lParam);
}
