// The MDI client: the window class that holds the children, their activation, destruction and cycling, the row of
// minimized children and the scroll bars that reach children lying outside.

#include "platform/window/mdi/client.h"

#include "platform/window/controls/control_state.h"
#include "platform/window/controls/scroll_bar.h"
#include "platform/window/mdi/frame_menu.h"
#include "platform/window/mdi/mdi.h"
#include "platform/window/mdi/non_client.h"

#include <QRect>
#include <algorithm>
#include <vector>

namespace platform::mdi
{

namespace
{

constexpr int lineStep = 16;

struct Client
{
    HWND active = nullptr;
    int deferred = 0;       // DeferScrollBars alive
    bool adjusting = false; // the scroll bars are being set
    bool scrolling = false; // the children move for a scroll
};

controls::ControlStates<Client>& clients()
{
    static controls::ControlStates<Client> states;
    return states;
}

std::shared_ptr<Client> stateOf(HWND client)
{
    return clients().find(client);
}

// Activation without bringing the frame's menu bar in line.
void activateNow(HWND client, HWND child);

bool isChildOf(HWND client, HWND window)
{
    return window != nullptr && IsWindow(window) && GetAncestor(window, GA_PARENT) == client;
}

// The client's children, top of the z-order first.
std::vector<HWND> children(HWND client)
{
    std::vector<HWND> list;
    for (HWND child = GetWindow(client, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        list.push_back(child);
    return list;
}

bool selectable(HWND child)
{
    return (GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(child);
}

QRect rectInClient(HWND client, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rect), 2);
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

QSize clientSize(HWND client)
{
    RECT rect{};
    GetClientRect(client, &rect);
    return QSize(rect.right, rect.bottom);
}

QPoint iconSlot(HWND client, int index)
{
    const int width = GetSystemMetrics(SM_CXMINIMIZED);
    const int height = GetSystemMetrics(SM_CYMINIMIZED);
    const QSize size = clientSize(client);
    const int perRow = std::max(1, size.width() / width);
    return QPoint((index % perRow) * width, std::max(0, size.height() - (index / perRow + 1) * height));
}

std::vector<HWND> minimizedChildren(HWND client)
{
    std::vector<HWND> list;
    for (HWND child : children(client))
        if (IsIconic(child) && (GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE))
            list.push_back(child);
    return list;
}

// Puts the minimized children back into the rows along the bottom, in the order they show now.
void arrangeIcons(HWND client)
{
    std::vector<std::pair<QPoint, HWND>> icons;
    for (HWND child : minimizedChildren(client))
        icons.emplace_back(rectInClient(client, child).topLeft(), child);
    std::stable_sort(icons.begin(), icons.end(),
                     [](const auto& a, const auto& b)
                     { return a.first.y() != b.first.y() ? a.first.y() > b.first.y() : a.first.x() < b.first.x(); });
    DeferScrollBars defer(client);
    for (size_t i = 0; i < icons.size(); ++i)
    {
        const QPoint slot = iconSlot(client, int(i));
        SetWindowPos(icons[i].second, nullptr, slot.x(), slot.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void placeMaximized(HWND client)
{
    DeferScrollBars defer(client);
    for (HWND child : children(client))
        if (IsZoomed(child))
        {
            const RECT rect = maximizedRect(child);
            SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
}

void setBar(HWND client, int bar, int minimum, int maximum, int page)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = minimum;
    info.nMax = maximum;
    info.nPage = UINT(std::max(0, page));
    info.nPos = 0;
    SetScrollInfo(client, bar, &info, TRUE);
}

void adjustScrollBars(HWND client, Client& state)
{
    state.adjusting = true;
    // Showing one bar narrows the client for the other; a few passes settle it.
    for (int pass = 0; pass < 3; ++pass)
    {
        const QSize size = clientSize(client);
        QRect bounds(QPoint(0, 0), size);
        bool maximized = false;
        for (HWND child : children(client))
        {
            if (!(GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE))
                continue;
            maximized = maximized || IsZoomed(child);
            bounds |= rectInClient(client, child);
        }
        // Position 0 is always where the client shows now; the range reaches the children on either side.
        if (maximized)
        {
            setBar(client, SB_HORZ, 0, 0, 0);
            setBar(client, SB_VERT, 0, 0, 0);
        }
        else
        {
            setBar(client, SB_HORZ, bounds.left(), bounds.left() + bounds.width() - 1, size.width());
            setBar(client, SB_VERT, bounds.top(), bounds.top() + bounds.height() - 1, size.height());
        }
        if (clientSize(client) == size)
            break;
    }
    state.adjusting = false;
}

void scroll(HWND client, Client& state, int bar, WORD code)
{
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(client, bar, &info))
        return;
    const int page = int(info.nPage);
    const int last = std::max(info.nMin, info.nMax - std::max(page, 1) + 1);
    int target = info.nPos;
    switch (code)
    {
        case SB_LINEUP:
            target -= lineStep;
            break;
        case SB_LINEDOWN:
            target += lineStep;
            break;
        case SB_PAGEUP:
            target -= std::max(page, 1);
            break;
        case SB_PAGEDOWN:
            target += std::max(page, 1);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            target = info.nTrackPos;
            break;
        case SB_TOP:
            target = info.nMin;
            break;
        case SB_BOTTOM:
            target = last;
            break;
        case SB_ENDSCROLL:
            // The range is measured again from where the children lie, with the position back at 0.
            updateScrollBars(client);
            return;
        default:
            return;
    }
    target = std::clamp(target, info.nMin, last);
    const int delta = target - info.nPos;
    if (delta == 0)
        return;
    state.scrolling = true;
    for (HWND child : children(client))
    {
        const QRect rect = rectInClient(client, child);
        const QPoint to = rect.topLeft() - (bar == SB_HORZ ? QPoint(delta, 0) : QPoint(0, delta));
        SetWindowPos(child, nullptr, to.x(), to.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    state.scrolling = false;
    SCROLLINFO position;
    position.fMask = SIF_POS;
    position.nPos = target;
    SetScrollInfo(client, bar, &position, TRUE);
}

void destroyChild(HWND client, HWND child)
{
    if (child == activeChild(client))
    {
        const HWND next = nextChild(client, child, false);
        activateChild(client, next);
        // Without another child the focus leaves the client's children for the frame's owner to place.
        const HWND focus = GetFocus();
        if (next == nullptr && focus != nullptr && (focus == child || IsChild(child, focus)))
            SetFocus(nullptr);
    }
    DestroyWindow(child);
    if (IsWindow(client))
        updateScrollBars(client);
}

void next(HWND client, HWND from, bool previous)
{
    const HWND current = from != nullptr ? from : activeChild(client);
    if (!isChildOf(client, current))
        return;
    const std::vector<HWND> list = children(client);
    HWND target = nullptr;
    if (previous)
    {
        for (auto it = list.rbegin(); it != list.rend() && target == nullptr; ++it)
            if (*it != current && selectable(*it))
                target = *it;
    }
    else
    {
        const auto at = std::find(list.begin(), list.end(), current);
        for (size_t step = 1; step < list.size() && target == nullptr; ++step)
        {
            const HWND candidate = list[size_t((at - list.begin()) + long(step)) % list.size()];
            if (selectable(candidate))
                target = candidate;
        }
    }
    if (target == nullptr)
        return;
    activateChild(client, target);
    if (!previous && IsWindow(current))
        SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT clientProcedure(HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        clients().add(client, std::make_shared<Client>());
    const std::shared_ptr<Client> state = stateOf(client);
    if (!state)
        return DefWindowProc(client, message, wParam, lParam);
    const HWND named = reinterpret_cast<HWND>(wParam);
    switch (message)
    {
        case WM_NCDESTROY:
            forgetFrameMenu(client);
            return clients().destroy(client, wParam, lParam);
        case WM_CREATE:
            updateScrollBars(client);
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
            {
                DeferScrollBars defer(client);
                placeMaximized(client);
                arrangeIcons(client);
            }
            return 0;
        case WM_SETFOCUS:
        {
            const HWND active = activeChild(client);
            if (active != nullptr && !IsIconic(active))
                SetFocus(active);
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (!state->scrolling)
                scroll(client, *state, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MDIACTIVATE:
            if (isChildOf(client, named))
                activateChild(client, named);
            return 0;
        case WM_MDIDESTROY:
            if (isChildOf(client, named))
                destroyChild(client, named);
            return 0;
        case WM_MDIGETACTIVE:
        {
            const HWND active = activeChild(client);
            if (auto* maximized = reinterpret_cast<BOOL*>(lParam))
                *maximized = active != nullptr && IsZoomed(active);
            return reinterpret_cast<LRESULT>(active);
        }
        case WM_MDINEXT:
            next(client, named, lParam != 0);
            return 0;
        case WM_MDIMAXIMIZE:
            if (isChildOf(client, named))
                ShowWindow(named, SW_SHOWMAXIMIZED);
            return 0;
        case WM_MDIRESTORE:
            if (isChildOf(client, named))
                ShowWindow(named, SW_RESTORE);
            return 0;
        case WM_MDIICONARRANGE:
            arrangeIcons(client);
            return 0;
        default:
            return DefWindowProc(client, message, wParam, lParam);
    }
}

} // namespace

HWND clientOf(HWND child)
{
    const HWND parent = (GetWindowLongPtr(child, GWL_STYLE) & WS_CHILD) ? GetParent(child) : nullptr;
    return parent != nullptr && isClient(parent) ? parent : nullptr;
}

bool isClient(HWND window)
{
    return window != nullptr && stateOf(window) != nullptr;
}

HWND activeChild(HWND client)
{
    const std::shared_ptr<Client> state = stateOf(client);
    if (!state)
        return nullptr;
    if (state->active != nullptr && !isChildOf(client, state->active))
        state->active = nullptr;
    return state->active;
}

void activateChild(HWND client, HWND child)
{
    activateNow(client, child);
    if (isClient(client))
        updateFrameMenu(client);
}

namespace
{

void activateNow(HWND client, HWND child)
{
    const std::shared_ptr<Client> state = stateOf(client);
    if (!state || (child != nullptr && !isChildOf(client, child)))
        return;
    const HWND previous = activeChild(client);
    if (child == previous)
        return;
    state->active = child;
    const HWND frame = GetAncestor(client, GA_ROOT);
    const bool frameActive = GetActiveWindow() == frame;
    const bool wasMaximized = previous != nullptr && IsZoomed(previous);
    if (previous != nullptr)
    {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous), reinterpret_cast<LPARAM>(child));
    }
    if (child == nullptr || state->active != child)
        return;
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A maximized child hands its state on to the child taking its place.
    if (wasMaximized)
    {
        DeferScrollBars defer(client);
        if ((GetWindowLongPtr(child, GWL_STYLE) & WS_MAXIMIZEBOX) && !IsZoomed(child))
            ShowWindow(child, SW_SHOWMAXIMIZED);
        if (IsWindow(previous) && IsZoomed(previous))
            ShowWindow(previous, SW_SHOWNOACTIVATE);
    }
    if (!IsWindow(child) || state->active != child)
        return;
    SendMessage(child, WM_NCACTIVATE, frameActive ? TRUE : FALSE, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous), reinterpret_cast<LPARAM>(child));
    if (frameActive && IsWindow(child) && state->active == child)
        SetFocus(IsIconic(child) ? client : child);
}

} // namespace

HWND nextChild(HWND client, HWND leaving, bool restoredOnly)
{
    HWND minimized = nullptr;
    for (HWND child : children(client))
    {
        if (child == leaving || !selectable(child))
            continue;
        if (!IsIconic(child))
            return child;
        if (minimized == nullptr)
            minimized = child;
    }
    return restoredOnly ? nullptr : minimized;
}

QPoint freeIconSlot(HWND client, HWND child)
{
    std::vector<QPoint> taken;
    for (HWND other : minimizedChildren(client))
        if (other != child)
            taken.push_back(rectInClient(client, other).topLeft());
    // Among as many slots as there are icons and one more, one is free unless the client is too small to tell
    // them apart; then the icons overlap.
    const int count = int(taken.size());
    for (int index = 0; index < count; ++index)
    {
        const QPoint slot = iconSlot(client, index);
        if (std::find(taken.begin(), taken.end(), slot) == taken.end())
            return slot;
    }
    return iconSlot(client, count);
}

RECT maximizedRect(HWND child)
{
    // The frame lies outside the client: as far left as half its width, and above by the rest of its height.
    RECT outer{0, 0, 0, 0};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtr(child, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtr(child, GWL_EXSTYLE)));
    const int fx = outer.right - outer.left;
    const int fy = outer.bottom - outer.top;
    const HWND client = GetParent(child);
    const QSize size = clientSize(client);
    const int x = -(fx / 2);
    const int y = fx / 2 - fy;
    return RECT{x, y, x + size.width() + fx, y + size.height() + fy};
}

void updateScrollBars(HWND client)
{
    const std::shared_ptr<Client> state = stateOf(client);
    if (!state || state->deferred > 0 || state->adjusting || state->scrolling)
        return;
    adjustScrollBars(client, *state);
}

DeferScrollBars::DeferScrollBars(HWND client) : client_(client)
{
    if (const std::shared_ptr<Client> state = stateOf(client))
        ++state->deferred;
}

DeferScrollBars::~DeferScrollBars()
{
    if (const std::shared_ptr<Client> state = stateOf(client_))
    {
        --state->deferred;
        updateScrollBars(client_);
    }
}

} // namespace platform::mdi

namespace platform
{

void registerMdiClasses()
{
    WNDCLASS windowClass;
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = mdi::clientProcedure;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_APPWORKSPACE + 1));
    windowClass.lpszClassName = MDICLIENT_CLASS;
    RegisterClass(&windowClass);
    mdi::installNonClient();
}

} // namespace platform
