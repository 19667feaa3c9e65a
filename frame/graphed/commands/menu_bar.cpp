#include "frame/graphed/commands/menu_bar.h"

#include "platform/window/menus/menu.h"
#include "platform/window/window.h"

// A menu bar belongs to a live window system: never made from stored data.
FCLASS_DEFINE_NOT_FROM_DATA(UMenuBar, FShared, 0)

UMenuBar::UMenuBar() : menu_(CreateMenu())
{
}

UMenuBar::~UMenuBar()
{
    detach();
    if (menu_)
        DestroyMenu(menu_);
}

bool UMenuBar::attach(HWND window)
{
    if (!menu_ || !window)
        return false;
    if (window_ == window)
        return true;
    detach();
    if (!SetMenu(window, menu_))
        return false;
    window_ = window;
    return true;
}

void UMenuBar::detach()
{
    if (!window_)
        return;
    if (GetMenu(window_) == menu_)
        SetMenu(window_, nullptr);
    window_ = nullptr;
}

void UMenuBar::refresh()
{
    flags_ &= ~kRefreshQueued;
    if (window_)
        DrawMenuBar(window_);
}
