// How a window looks beside its views: the opacity submenu of its system menu, the top-most band, its tool tips
// and its outline.

#include "frame/gui/draw/scheme.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/window.h"
#include "frame/gui/view/window_region.h"
#include "platform/window/api.h"
#include "platform/window/controls/tooltip.h"
#include "platform/window/menus/menu.h"

#include <cstdio>

namespace
{

const UTranslatedString kOpacity("Opacity");

} // namespace

void UWindow::addOpacityMenu()
{
    if (!handle_ || !(style_ & kAdjustableOpacity))
        return;
    HMENU system = GetSystemMenu(handle_, FALSE);
    HMENU opacity = CreatePopupMenu();
    if (!system || !opacity)
    {
        if (opacity)
            DestroyMenu(opacity);
        return;
    }
    for (UINT command = kFirstOpacityCommand; command <= kLastOpacityCommand; ++command)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%d %%", int(100 - 10 * (command - kFirstOpacityCommand)));
        AppendMenu(opacity, MF_STRING, command, text);
    }
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_POPUP, reinterpret_cast<UINT_PTR>(opacity), kOpacity.text());
}

void UWindow::setTopMost(bool topMost)
{
    state_ = topMost ? (state_ | kTopMost) : (state_ & ~kTopMost);
    if (handle_)
        SetWindowPos(handle_, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void UWindow::createToolTip()
{
    if (!handle_ || toolTip_)
        return;
    toolTip_ =
        CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, handle_, nullptr, nullptr, nullptr);
}

void UWindow::addToolTip(UView* view, const char* text)
{
    if (!toolTip_ || !view || view->getWindow() != this)
        return;
    UPoint origin;
    view->localToWindow(origin);
    TOOLINFO tool;
    tool.hwnd = handle_;
    tool.uId = reinterpret_cast<UINT_PTR>(view);
    tool.rect = RECT{origin.x, origin.y, origin.x + view->getWidth(), origin.y + view->getHeight()};
    tool.lpszText = text ? text : "";
    SendMessage(toolTip_, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    if (UScheme* scheme = view->getScheme())
    {
        SendMessage(toolTip_, TTM_SETTIPBKCOLOR, scheme->getColor(31).getEncoded(), 0);
        SendMessage(toolTip_, TTM_SETTIPTEXTCOLOR, scheme->getColor(32).getEncoded(), 0);
    }
}

void UWindow::removeToolTip(UView* view)
{
    if (!toolTip_ || !view)
        return;
    TOOLINFO tool;
    tool.hwnd = handle_;
    tool.uId = reinterpret_cast<UINT_PTR>(view);
    SendMessage(toolTip_, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
}

void UWindow::activateToolTips(bool active)
{
    if (toolTip_)
        SendMessage(toolTip_, TTM_ACTIVATE, active ? TRUE : FALSE, 0);
}

void UWindow::relayToolTipEvent()
{
    UController* controller = UController::instance();
    if (!toolTip_ || !controller)
        return;
    MSG message = controller->getCurrentMessage();
    SendMessage(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

void UWindow::setShape(IWindowRegion* shape)
{
    if (shape == shape_)
        return;
    const bool hadShape = shape_ != nullptr;
    if (shape_)
        shape_->Release();
    shape_ = shape;
    if (shape_)
    {
        shape_->AddRef();
        shape_->applyTo(this);
    }
    else if (hadShape && handle_)
        SetWindowRgn(handle_, nullptr, TRUE);
}
