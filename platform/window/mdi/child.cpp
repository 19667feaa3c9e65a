// The default procedures of MDI children and of the frame, and the keys of the MDI system accelerators.

#include "platform/window/mdi/client.h"
#include "platform/window/mdi/frame_menu.h"
#include "platform/window/mdi/mdi.h"
#include "platform/window/mdi/non_client.h"
#include "platform/window/system.h"

#include <algorithm>

using namespace platform::mdi;

namespace
{

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_STYLE));
}

// Sizes outside the tracking limits are brought inside them, the minimum winning over the maximum.
void keepWithinTracking(HWND child, WINDOWPOS& position)
{
    MINMAXINFO info;
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(child, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    position.cx = std::max<int>(info.ptMinTrackSize.x, std::min<int>(position.cx, info.ptMaxTrackSize.x));
    position.cy = std::max<int>(info.ptMinTrackSize.y, std::min<int>(position.cy, info.ptMaxTrackSize.y));
}

} // namespace

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND client = clientOf(child);
    if (client == nullptr)
        return DefWindowProc(child, message, wParam, lParam);
    switch (message)
    {
        case WM_GETMINMAXINFO:
            if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
            {
                const RECT rect = maximizedRect(child);
                info->ptMaxPosition = {rect.left, rect.top};
                info->ptMaxSize = {rect.right - rect.left, rect.bottom - rect.top};
            }
            return 0;
        case WM_WINDOWPOSCHANGING:
            if (auto* position = reinterpret_cast<WINDOWPOS*>(lParam))
            {
                const DWORD style = styleOf(child);
                if ((style & WS_MINIMIZE) && (position->flags & SWP_STATECHANGED) && !(position->flags & SWP_NOMOVE))
                {
                    const QPoint slot = freeIconSlot(client, child);
                    position->x = slot.x();
                    position->y = slot.y();
                }
                else if (!(style & (WS_MINIMIZE | WS_MAXIMIZE)) && !(position->flags & SWP_NOSIZE))
                    keepWithinTracking(child, *position);
            }
            break;
        case WM_WINDOWPOSCHANGED:
        {
            const LRESULT result = DefWindowProc(child, message, wParam, lParam);
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!IsWindow(child) || !IsWindow(client))
                return result;
            if (position != nullptr && (position->flags & SWP_HIDEWINDOW) && activeChild(client) == child)
                activateChild(client, nextChild(client, child, false));
            updateScrollBars(client);
            updateFrameMenu(client);
            return result;
        }
        case WM_SIZE:
            // A minimized active child gives the activation to a child that is not; keeping it, it leaves the
            // focus to the client, so that the keys still reach the frame's window.
            if (wParam == SIZE_MINIMIZED && activeChild(client) == child)
            {
                if (const HWND next = nextChild(client, child, true))
                    activateChild(client, next);
                else if (const HWND focus = GetFocus(); focus == child || IsChild(child, focus))
                    SetFocus(client);
            }
            break;
        case WM_CHILDACTIVATE:
            activateChild(client, child);
            return 0;
        case WM_MOUSEACTIVATE:
        {
            const LRESULT answer = DefWindowProc(child, message, wParam, lParam);
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(child) &&
                activeChild(client) != child)
                activateChild(client, child);
            return answer;
        }
        case WM_SETFOCUS:
            if (activeChild(client) != child)
                activateChild(client, child);
            break;
        case WM_CLOSE:
            SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        case WM_NCDESTROY:
            if (activeChild(client) == child)
                activateChild(client, nextChild(client, child, false));
            else if (frameMenuChild(client) == child)
                updateFrameMenu(client);
            break;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0)
            {
                case SC_NEXTWINDOW:
                case SC_PREVWINDOW:
                    SendMessage(client, WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW ? 1 : 0);
                    return 0;
                case SC_KEYMENU:
                    // Alt+'-' opens the child's system menu; every other menu key belongs to the frame.
                    if (lParam == '-')
                        showSystemMenu(child, systemMenuPoint(child));
                    else
                        SendMessage(GetAncestor(client, GA_ROOT), WM_SYSCOMMAND, wParam, lParam);
                    return 0;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!isClient(client))
        return DefWindowProc(frame, message, wParam, lParam);
    switch (message)
    {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
            {
                RECT rect{};
                GetClientRect(frame, &rect);
                MoveWindow(client, 0, 0, rect.right, rect.bottom, TRUE);
            }
            break;
        case WM_SETFOCUS:
            SetFocus(client);
            return 0;
        case WM_NCACTIVATE:
            if (const HWND active = activeChild(client))
                SendMessage(active, WM_NCACTIVATE, wParam, 0);
            break;
        case WM_COMMAND:
            // The buttons and system menu of a maximized child in the menu bar: its own system commands.
            if (lParam == 0 && isChildSystemCommand(client, LOWORD(wParam)))
            {
                SendMessage(frameMenuChild(client), WM_SYSCOMMAND, LOWORD(wParam), 0);
                return 0;
            }
            break;
        case WM_MEASUREITEM:
            if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); item && measureFrameMenuEntry(client, *item))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam); item && drawFrameMenuEntry(client, *item))
                return TRUE;
            break;
        case WM_INITMENUPOPUP:
            if (initFrameMenuPopup(client, reinterpret_cast<HMENU>(wParam), lParam))
                return 0;
            break;
        case WM_WINDOWPOSCHANGED:
        {
            // A menu bar set anew takes the maximized child's entries too.
            const LRESULT result = DefWindowProc(frame, message, wParam, lParam);
            if (isClient(client))
                updateFrameMenu(client);
            return result;
        }
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == '-')
            {
                if (const HWND active = activeChild(client))
                    SendMessage(active, WM_SYSCOMMAND, wParam, lParam);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, MSG* message)
{
    if (message == nullptr || !isClient(client) ||
        (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    // Keys of another top-level window (a modal dialog, a panel) are not the documents'.
    if (!IsWindow(message->hwnd) || GetAncestor(message->hwnd, GA_ROOT) != GetAncestor(client, GA_ROOT))
        return FALSE;
    const HWND active = activeChild(client);
    if (active == nullptr || !IsWindowEnabled(active))
        return FALSE;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = (message->lParam & KF_ALTDOWN_BIT) != 0;
    WPARAM command = 0;
    LPARAM parameter = 0;
    if (control && !alt) // a system key while nothing has the focus
    {
        if (message->wParam == VK_F4)
            command = SC_CLOSE;
        else if (message->wParam == VK_F6)
            command = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
    }
    else if (message->message == WM_SYSKEYDOWN && alt && !control &&
             (message->wParam == VK_OEM_MINUS || message->wParam == VK_SUBTRACT))
    {
        command = SC_KEYMENU;
        parameter = '-';
    }
    if (command == 0)
        return FALSE;
    // The key never reaches DefWindowProc, so Alt no longer counts as pressed alone.
    platform::detail::state().altAlone = false;
    SendMessage(active, WM_SYSCOMMAND, command, parameter);
    return TRUE;
}
