// The move and size loops of SC_MOVE and SC_SIZE: the window follows the pointer (or the arrow keys) until the
// button is released (or Return is pressed), within its tracking size, and Escape puts it back.

#include "platform/window/host.h"
#include "platform/window/mdi/non_client.h"
#include "platform/window/system.h"

#include <algorithm>

namespace platform::mdi
{

namespace
{

constexpr int keyStep = 8;

// Edges a size loop moves, from the WMSZ-style number in the low bits of SC_SIZE (1 left ... 8 bottom right).
struct Edges
{
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
};

Edges edgesOf(int edge)
{
    Edges edges;
    edges.left = edge == 1 || edge == 4 || edge == 7;
    edges.right = edge == 2 || edge == 5 || edge == 8;
    edges.top = edge == 3 || edge == 4 || edge == 5;
    edges.bottom = edge == 6 || edge == 7 || edge == 8;
    return edges;
}

int limited(int size, int minimum, int maximum)
{
    return std::max(minimum, std::min(size, maximum)); // a minimum above the maximum wins
}

class Loop
{
public:
    Loop(HWND window, bool sizing, Edges edges) : window_(window), sizing_(sizing), edges_(edges)
    {
        GetWindowRect(window, &start_);
        if (const HWND parent = (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr)
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&start_), 2);
        info_.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        info_.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info_));
    }

    // The window placed `dx`, `dy` away from where the loop began.
    void apply(int dx, int dy)
    {
        RECT r = start_;
        if (!sizing_)
            OffsetRect(&r, dx, dy);
        else
        {
            const int width = start_.right - start_.left;
            const int height = start_.bottom - start_.top;
            const auto horizontal = [&](int size)
            { return limited(size, info_.ptMinTrackSize.x, info_.ptMaxTrackSize.x); };
            const auto vertical = [&](int size)
            { return limited(size, info_.ptMinTrackSize.y, info_.ptMaxTrackSize.y); };
            if (edges_.left)
                r.left = start_.right - horizontal(width - dx);
            else if (edges_.right)
                r.right = start_.left + horizontal(width + dx);
            if (edges_.top)
                r.top = start_.bottom - vertical(height - dy);
            else if (edges_.bottom)
                r.bottom = start_.top + vertical(height + dy);
        }
        SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void cancel() { apply(0, 0); }

    // An arrow key moves the window, or the edge it chooses, by a step.
    void arrow(WPARAM key)
    {
        const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
        const int sign = key == VK_LEFT || key == VK_UP ? -1 : 1;
        if (sizing_ && horizontal && !edges_.left && !edges_.right)
            (sign < 0 ? edges_.left : edges_.right) = true;
        if (sizing_ && !horizontal && !edges_.top && !edges_.bottom)
            (sign < 0 ? edges_.top : edges_.bottom) = true;
        (horizontal ? keyOffset_.x : keyOffset_.y) += sign * keyStep;
        apply(keyOffset_.x, keyOffset_.y);
    }

private:
    HWND window_;
    bool sizing_;
    Edges edges_;
    RECT start_{};
    MINMAXINFO info_;
    POINT keyOffset_{};
};

bool isArrow(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

} // namespace

void moveSize(HWND window, WPARAM command, LPARAM lParam)
{
    const bool sizing = (command & 0xFFF0) == SC_SIZE;
    const int detail = int(command & 0x000F);
    const bool byMouse = detail != 0;
    const DWORD style = DWORD(GetWindowLongPtr(window, GWL_STYLE));
    if (IsZoomed(window) || (sizing && (IsIconic(window) || !(style & WS_THICKFRAME))))
        return;

    // A top-level window is moved or sized by the host's window manager when the host offers it.
    if (!(style & WS_CHILD))
    {
        const detail::Window* record = detail::find(window);
        Host* host = currentHost();
        const LRESULT hit = !sizing ? HTCAPTION : byMouse ? HTLEFT + detail - 1 : HTBOTTOMRIGHT;
        if (record != nullptr && record->surface != 0 && host != nullptr && host->beginMoveSize(record->surface, hit))
            return;
    }

    Loop loop(window, sizing, edgesOf(byMouse ? detail : 0));
    POINT origin{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!byMouse)
        GetCursorPos(&origin);
    SetCapture(window);
    SendMessage(window, WM_ENTERSIZEMOVE, 0, 0);
    MSG message;
    while (IsWindow(window) && GetCapture() == window)
    {
        if (!GetMessage(&message, nullptr, 0, 0))
        {
            PostQuitMessage(int(message.wParam));
            break;
        }
        const UINT kind = message.message;
        if (kind == WM_MOUSEMOVE || kind == WM_NCMOUSEMOVE || kind == WM_LBUTTONUP || kind == WM_NCLBUTTONUP)
        {
            if (!byMouse)
                continue;
            loop.apply(message.pt.x - origin.x, message.pt.y - origin.y);
            if (kind == WM_LBUTTONUP || kind == WM_NCLBUTTONUP)
                break;
            continue;
        }
        if (kind == WM_LBUTTONDOWN || kind == WM_NCLBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_NCRBUTTONDOWN)
        {
            if (!byMouse) // a click ends a loop begun from the keyboard
                break;
            continue;
        }
        if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN)
        {
            if (message.wParam == VK_RETURN)
                break;
            if (message.wParam == VK_ESCAPE)
            {
                loop.cancel();
                break;
            }
            if (isArrow(message.wParam))
                loop.arrow(message.wParam);
            continue;
        }
        if (kind == WM_KEYUP || kind == WM_SYSKEYUP || kind == WM_CHAR || kind == WM_SYSCHAR)
            continue;
        DispatchMessage(&message);
    }
    if (IsWindow(window) && GetCapture() == window)
        ReleaseCapture();
    if (IsWindow(window))
        SendMessage(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace platform::mdi
