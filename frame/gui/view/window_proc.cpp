#include "frame/gui/view/window.h"

#include "frame/base/handler.h"
#include "frame/collect/message.h"
#include "platform/window/api.h"
#include "platform/window/mdi/mdi.h"

LRESULT UWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_MDICHILD)
        return DefMDIChildProc(window, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

void UWindow::onEnterSizeMove()
{
    if (controller_)
    {
        FMessage message(int32_t(3));
        controller_->handleMessage(message);
    }
}

void UWindow::onExitSizeMove()
{
    if (controller_)
    {
        FMessage message(int32_t(4));
        controller_->handleMessage(message);
    }
}
