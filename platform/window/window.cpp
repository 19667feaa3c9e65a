// Windows and classes: the handle table, creation and destruction, procedures, relations, geometry, show state,
// placement, z-order with the top-most band and owners, enabling, activation, focus and capture.

#include "platform/window/system.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace platform;
using namespace platform::detail;

namespace
{

constexpr int maximumCoordinate = 32767;

WindowClass* findClass(const char* name)
{
    if (!name)
        return nullptr;
    State& s = state();
    for (auto& windowClass : s.classes)
        if (strcasecmp(windowClass->name.c_str(), name) == 0)
            return windowClass.get();
    return nullptr;
}

HWND allocateHandle(std::unique_ptr<Window> window)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    uint32_t slot;
    if (s.freeSlots.size() > 64) // reuse late, so a stale handle rarely meets its slot in use again
    {
        slot = s.freeSlots.front();
        s.freeSlots.pop_front();
    }
    else
    {
        slot = uint32_t(s.slotTable.size());
        if (slot >= (1u << 20))
            return nullptr;
        s.slotTable.emplace_back();
    }
    State::Slot& entry = s.slotTable[slot];
    ++entry.generation;
    const HWND handle = reinterpret_cast<HWND>(uintptr_t((entry.generation << 20) | slot));
    window->handle = handle;
    entry.window = std::move(window);
    return handle;
}

void releaseHandle(Window* window)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const uint64_t slot = reinterpret_cast<uintptr_t>(window->handle) & ((uint64_t(1) << 20) - 1);
    State::Slot& entry = s.slotTable[slot];
    s.graveyard.push_back(std::move(entry.window));
    s.freeSlots.push_back(uint32_t(slot));
}

LONG width(const RECT& rect)
{
    return std::max<LONG>(0, rect.right - rect.left);
}
LONG height(const RECT& rect)
{
    return std::max<LONG>(0, rect.bottom - rect.top);
}

SurfaceState surfaceState(const Window* window)
{
    if (!(window->style & WS_VISIBLE))
        return SurfaceState::Hidden;
    if (window->style & WS_MINIMIZE)
        return SurfaceState::Minimized;
    if (window->style & WS_MAXIMIZE)
        return SurfaceState::Maximized;
    return SurfaceState::Normal;
}

// The kind of a top-level window with a caption (and without WS_EX_NOACTIVATE).
SurfaceKind captionedKind(DWORD style, DWORD exStyle)
{
    if (exStyle & WS_EX_TOOLWINDOW)
        return SurfaceKind::Tool;
    return (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? SurfaceKind::Normal : SurfaceKind::Dialog;
}

SurfaceKind surfaceKind(const Window* window)
{
    if (window->exStyle & WS_EX_NOACTIVATE)
        return SurfaceKind::Menu;
    if ((window->style & WS_CAPTION) == WS_CAPTION)
        return captionedKind(window->style, window->exStyle);
    const QRect geometry = toQRect(window->window);
    for (const ScreenInfo& screen : screens())
        if (screen.geometry == geometry)
            return SurfaceKind::FullScreen;
    return SurfaceKind::Popup;
}

MINMAXINFO defaultMinMax(Window* window)
{
    const FrameInsets insets = frameInsetsOf(window);
    const int border = insets.border;
    MINMAXINFO info;
    if (isTopLevel(window))
    {
        const QRect work = workAreaFor(toQRect(window->normal));
        info.ptMaxSize = {work.width() + 2 * border, work.height() + 2 * border};
        info.ptMaxPosition = {work.left() - border, work.top() - border};
    }
    else
    {
        info.ptMaxSize = {width(window->parent->client) + 2 * border, height(window->parent->client) + 2 * border};
        info.ptMaxPosition = {-border, -border};
    }
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return info;
}

MINMAXINFO minMaxInfo(Window* window)
{
    MINMAXINFO info = defaultMinMax(window);
    send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

void notifyParents(Window* window, UINT event)
{
    // WM_PARENTNOTIFY climbs while the windows are children that did not opt out.
    const WPARAM wParam = MAKEWPARAM(WORD(event), WORD(window->id));
    const HWND handle = window->handle;
    for (Window* child = window; child && !(child->exStyle & WS_EX_NOPARENTNOTIFY) && (child->style & WS_CHILD);)
    {
        Window* parent = child->parent;
        if (!parent || !parent->parent)
            break;
        send(parent, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(handle));
        child = find(parent->handle);
    }
}

void ownedWindows(Window* owner, std::vector<Window*>& out)
{
    for (Window* window : state().desktop->children)
        if (window->owner == owner)
        {
            out.push_back(window);
            ownedWindows(window, out);
        }
}

bool activatable(const Window* window)
{
    return window && !window->destroyed && (window->style & WS_VISIBLE) && !(window->style & WS_DISABLED) &&
           !(window->exStyle & WS_EX_NOACTIVATE);
}

void minimizedRect(Window* window, RECT* target)
{
    const int cx = GetSystemMetrics(SM_CXMINIMIZED);
    const int cy = GetSystemMetrics(SM_CYMINIMIZED);
    POINT at{-32000, -32000};
    if (window->minPosition.x != -1 || window->minPosition.y != -1)
        at = window->minPosition;
    else if (!isTopLevel(window))
        at = {0, std::max<LONG>(0, height(window->parent->client) - cy)};
    *target = RECT{at.x, at.y, at.x + cx, at.y + cy};
}

void maximize(Window* window, RECT* target)
{
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        window->normal = window->window;
    const MINMAXINFO info = minMaxInfo(window);
    window->style = (window->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    *target = RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                   info.ptMaxPosition.y + info.ptMaxSize.y};
}

void minimize(Window* window, RECT* target)
{
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        window->normal = window->window;
    window->restoreMaximized = (window->style & WS_MAXIMIZE) != 0;
    window->style = (window->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    minimizedRect(window, target);
}

void restore(Window* window, RECT* target)
{
    if ((window->style & WS_MINIMIZE) && window->restoreMaximized)
    {
        maximize(window, target);
        return;
    }
    window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    *target = window->normal;
}

Window* childAt(Window* parent, POINT screen, bool skipHidden, bool skipDisabled)
{
    for (Window* child : parent->children)
    {
        if (skipHidden && !(child->style & WS_VISIBLE))
            continue;
        if (child->exStyle & WS_EX_TRANSPARENT)
            continue;
        const RECT rect = screenWindowRect(child);
        if (!PtInRect(&rect, screen))
            continue;
        if (child->shape && !child->shape->contains(QPoint(screen.x - rect.left, screen.y - rect.top)))
            continue;
        if (skipDisabled && (child->style & WS_DISABLED))
            return parent;
        return child;
    }
    return nullptr;
}

} // namespace

namespace platform::detail
{

FrameInsets frameInsets(DWORD style, DWORD exStyle, bool menu)
{
    FrameInsets insets;
    // A host whose window manager decorates captioned top-level windows draws their border and caption.
    if (!(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION && !(exStyle & WS_EX_NOACTIVATE) && state().host)
        insets.decoration = state().host->decoration(captionedKind(style, exStyle));
    if (insets.decoration.isNull())
    {
        if (style & WS_THICKFRAME)
            insets.border = GetSystemMetrics(SM_CXFRAME);
        else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
            insets.border = GetSystemMetrics(SM_CXDLGFRAME);
        else if ((style & WS_BORDER) || (exStyle & WS_EX_STATICEDGE))
            insets.border = GetSystemMetrics(SM_CXBORDER);
        if ((style & WS_CAPTION) == WS_CAPTION)
            insets.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    if (menu && !(style & WS_CHILD))
        insets.menu = GetSystemMetrics(SM_CYMENU);
    if (exStyle & WS_EX_CLIENTEDGE)
        insets.edge = GetSystemMetrics(SM_CXEDGE);
    return insets;
}

FrameInsets frameInsetsOf(const Window* window)
{
    FrameInsets insets = frameInsets(window->style, window->exStyle, window->menu != nullptr);
    if (window->decoration && !insets.decoration.isNull() && isTopLevel(window))
        insets.decoration = *window->decoration;
    return insets;
}

void syncSurfaceStack()
{
    State& s = state();
    if (!s.host || !s.desktop)
        return;
    std::vector<SurfaceId> stack;
    for (Window* window : s.desktop->children)
        if (window->surface && (window->style & WS_VISIBLE))
            stack.push_back(window->surface);
    s.host->restackSurfaces(stack);
}

void restack(Window* window, HWND insertAfter)
{
    std::vector<Window*>& list = window->parent->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    if (!isTopLevel(window))
    {
        size_t at = 0;
        if (insertAfter == HWND_BOTTOM)
            at = list.size();
        else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST)
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i]->handle == insertAfter)
                    at = i + 1;
        list.insert(list.begin() + long(at), window);
        return;
    }

    const bool wasTopMost = window->exStyle & WS_EX_TOPMOST;
    if (insertAfter == HWND_TOPMOST)
        window->exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST)
        window->exStyle &= ~WS_EX_TOPMOST;
    if (window->owner && (window->owner->exStyle & WS_EX_TOPMOST))
        window->exStyle |= WS_EX_TOPMOST;
    const bool topMost = window->exStyle & WS_EX_TOPMOST;
    // The window manager keeps its own band: it hears of every change.
    if (topMost != wasTopMost && window->surface)
        state().host->setSurfaceTopMost(window->surface, topMost);

    // The top-most band comes first; a window moves only within its band.
    const size_t firstOrdinary = size_t(
        std::find_if(list.begin(), list.end(), [](Window* w) { return !(w->exStyle & WS_EX_TOPMOST); }) - list.begin());
    const size_t start = topMost ? 0 : firstOrdinary;
    const size_t end = topMost ? firstOrdinary : list.size();
    size_t at = start;
    if (insertAfter == HWND_BOTTOM)
        at = end;
    else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->handle == insertAfter)
                at = std::clamp(i + 1, start, end);
    // Never below the owner.
    if (window->owner)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == window->owner && at > i)
                at = i;
    list.insert(list.begin() + long(at), window);

    // Owned windows of the same band stay above their owner, in their order; an owner entering the top-most band
    // takes its owned windows along, or they would sink below it.
    std::vector<Window*> owned;
    ownedWindows(window, owned);
    if (owned.empty())
        return;
    if (topMost)
        for (Window* candidate : owned)
            if (!(candidate->exStyle & WS_EX_TOPMOST))
            {
                candidate->exStyle |= WS_EX_TOPMOST;
                if (candidate->surface)
                    state().host->setSurfaceTopMost(candidate->surface, true);
            }
    std::vector<Window*> moving;
    for (Window* candidate : list)
        if (std::find(owned.begin(), owned.end(), candidate) != owned.end() &&
            ((candidate->exStyle & WS_EX_TOPMOST) != 0) == topMost)
            moving.push_back(candidate);
    for (Window* candidate : moving)
        list.erase(std::remove(list.begin(), list.end(), candidate), list.end());
    const auto position = std::find(list.begin(), list.end(), window);
    list.insert(position, moving.begin(), moving.end());
}

Window* enabledPopup(Window* owner)
{
    if (!owner)
        return nullptr;
    Window* last = owner->lastActivePopup;
    if (last && !last->destroyed && last->owner == owner && (last->style & WS_VISIBLE))
    {
        if (!(last->style & WS_DISABLED))
            return last;
        if (Window* deeper = enabledPopup(last))
            return deeper;
    }
    for (Window* window : state().desktop->children)
        if (window->owner == owner && (window->style & WS_VISIBLE))
        {
            if (!(window->style & WS_DISABLED))
                return window;
            if (Window* deeper = enabledPopup(window))
                return deeper;
        }
    return nullptr;
}

void setFocus(Window* window)
{
    State& s = state();
    Window* previous = s.focus;
    if (previous == window)
        return;
    s.focus = window;
    const HWND handle = window ? window->handle : nullptr;
    if (previous && !previous->destroyed)
    {
        send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
        if (s.focus != window) // the message moved the focus elsewhere
            return;
    }
    if (window && !window->destroyed)
        send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous ? previous->handle : nullptr), 0);
}

void activate(Window* window, WORD how)
{
    State& s = state();
    if (window == s.active)
        return;
    Window* previous = s.active;
    const HWND previousHandle = previous ? previous->handle : nullptr;
    const HWND handle = window ? window->handle : nullptr;
    s.active = window;
    if (previous && !previous->destroyed)
    {
        send(previous, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(handle));
        send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (previous->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(handle));
    }
    if (s.active != window) // a handler activated another window
        return;
    if (!window)
    {
        setFocus(nullptr);
        return;
    }
    if (!s.applicationActive)
    {
        s.applicationActive = true;
        std::vector<HWND> tops;
        for (Window* top : s.desktop->children)
            tops.push_back(top->handle);
        for (HWND top : tops)
            send(find(top), WM_ACTIVATEAPP, TRUE, 0);
        if (!find(handle) || s.active != window)
            return;
    }
    if (window->owner)
        window->owner->lastActivePopup = window;
    if (window->style & WS_VISIBLE)
    {
        restack(window, HWND_TOP);
        syncSurfaceStack();
        if (window->surface)
            s.host->activateSurface(window->surface);
    }
    send(window, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(previousHandle));
    if (!find(handle) || s.active != window)
        return;
    send(window, WM_ACTIVATE, MAKEWPARAM(how, (window->style & WS_MINIMIZE) ? 1 : 0),
         reinterpret_cast<LPARAM>(previousHandle));
    if (!find(handle) || s.active != window)
        return;
    // The focus belongs inside the active window; a procedure that did not place it there gets it on the window.
    if (window->style & WS_MINIMIZE)
        setFocus(nullptr);
    else if (!s.focus || root(s.focus) != window)
        setFocus(window);
}

void activateOther(Window* leaving)
{
    State& s = state();
    Window* next = nullptr;
    if (leaving && leaving->owner && activatable(leaving->owner))
        next = leaving->owner;
    if (!next)
        for (Window* window : s.desktop->children)
            if (window != leaving && activatable(window) && !(window->style & WS_MINIMIZE))
            {
                next = window;
                break;
            }
    activate(next, WA_ACTIVE);
}

bool setWindowPos(Window* window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    State& s = state();
    const HWND handle = window->handle;
    const bool topLevel = isTopLevel(window);
    const bool wasVisible = window->style & WS_VISIBLE;
    if ((flags & SWP_SHOWWINDOW) && wasVisible)
        flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !wasVisible)
        flags &= ~SWP_HIDEWINDOW;
    // Child windows are never activated; an MDI child that is not minimized hears of it (WM_CHILDACTIVATE) and has
    // its client activate it.
    const bool childActivation =
        !topLevel && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && (window->exStyle & WS_EX_MDICHILD);
    if (!topLevel)
        flags |= SWP_NOACTIVATE;

    WINDOWPOS position{handle, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE)
    {
        position.x = window->window.left;
        position.y = window->window.top;
    }
    if (flags & SWP_NOSIZE)
    {
        position.cx = width(window->window);
        position.cy = height(window->window);
    }
    if (!(flags & SWP_NOSENDCHANGING))
    {
        send(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        if (!find(handle))
            return false;
        flags = position.flags;
    }
    position.cx = std::clamp(position.cx, 0, maximumCoordinate);
    position.cy = std::clamp(position.cy, 0, maximumCoordinate);
    position.x = std::clamp(position.x, -maximumCoordinate, maximumCoordinate);
    position.y = std::clamp(position.y, -maximumCoordinate, maximumCoordinate);

    const RECT oldWindow = window->window;
    const RECT oldClient = window->client;
    const RECT newWindow{position.x, position.y, position.x + position.cx, position.y + position.cy};
    const bool moved = newWindow.left != oldWindow.left || newWindow.top != oldWindow.top;
    const bool sized = width(newWindow) != width(oldWindow) || height(newWindow) != height(oldWindow);
    if (moved || sized || (flags & SWP_FRAMECHANGED))
    {
        window->window = newWindow;
        NCCALCSIZE_PARAMS params;
        params.rgrc[0] = newWindow;
        params.rgrc[1] = oldWindow;
        params.rgrc[2] = oldClient;
        params.lppos = &position;
        send(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        if (!find(handle))
            return false;
        RECT client = params.rgrc[0];
        client.left = std::clamp(client.left, newWindow.left, newWindow.right);
        client.top = std::clamp(client.top, newWindow.top, newWindow.bottom);
        client.right = std::clamp(client.right, client.left, newWindow.right);
        client.bottom = std::clamp(client.bottom, client.top, newWindow.bottom);
        if (window->style & WS_MINIMIZE)
            client = RECT{newWindow.left, newWindow.top, newWindow.left, newWindow.top};
        window->client = client;
        if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            window->normal = window->window;
    }
    const bool clientMoved = window->client.left != oldClient.left || window->client.top != oldClient.top;
    const bool clientSized = width(window->client) != width(oldClient) || height(window->client) != height(oldClient);

    if (!(flags & SWP_NOZORDER))
        restack(window, position.hwndInsertAfter);
    if (flags & SWP_SHOWWINDOW)
        window->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        window->style &= ~WS_VISIBLE;
    const bool visible = window->style & WS_VISIBLE;

    if (topLevel)
    {
        if (!(window->style & WS_MINIMIZE))
            resizeRaster(window);
        if (window->surface)
        {
            if (!s.hostMoving && (moved || sized) && !(window->style & WS_MINIMIZE))
                s.host->setSurfaceGeometry(window->surface, toQRect(window->window), toQRect(window->client));
            if ((flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_STATECHANGED)) != 0)
                s.host->setSurfaceState(window->surface, surfaceState(window), !(flags & SWP_NOACTIVATE));
            if (!(flags & SWP_NOZORDER) || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
                syncSurfaceStack();
        }
    }

    if (!(flags & SWP_NOREDRAW))
    {
        if (topLevel)
        {
            if ((flags & SWP_SHOWWINDOW) || ((flags & SWP_STATECHANGED) && visible))
            {
                invalidate(window, QRegion(0, 0, width(window->client), height(window->client)), true, true, false);
                window->frameDirty = true;
            }
            else if (visible)
            {
                const UINT classStyle = window->windowClass->style;
                const bool redrawAll = ((classStyle & CS_HREDRAW) && width(window->client) != width(oldClient)) ||
                                       ((classStyle & CS_VREDRAW) && height(window->client) != height(oldClient));
                if (clientSized)
                {
                    QRegion exposed(0, 0, width(window->client), height(window->client));
                    if (!redrawAll)
                        exposed -= QRegion(0, 0, width(oldClient), height(oldClient));
                    invalidate(window, exposed, true, redrawAll, false);
                }
                if (sized || (flags & SWP_FRAMECHANGED))
                    window->frameDirty = true;
            }
        }
        else if (wasVisible != visible || moved || sized || (flags & SWP_FRAMECHANGED))
        {
            QRegion area;
            if (wasVisible)
                area |= toQRect(oldWindow);
            if (visible)
                area |= toQRect(window->window);
            invalidate(window->parent, area, true, true, false);
            if (visible)
                window->frameDirty = true;
        }
    }

    if (flags & SWP_HIDEWINDOW)
    {
        if (topLevel && s.active == window)
            activateOther(window);
        else if (!topLevel && s.focus && isAncestor(window, s.focus))
            setFocus(window->parent);
        if (!find(handle))
            return true;
    }
    if (!(flags & SWP_NOACTIVATE) && topLevel && visible && !(window->exStyle & WS_EX_NOACTIVATE) &&
        !(window->style & WS_DISABLED))
    {
        activate(window, WA_ACTIVE);
        if (!find(handle))
            return true;
    }

    position.hwnd = handle;
    position.x = window->window.left;
    position.y = window->window.top;
    position.cx = width(window->window);
    position.cy = height(window->window);
    position.flags = flags | (clientSized ? 0 : SWP_NOCLIENTSIZE) | (clientMoved ? 0 : SWP_NOCLIENTMOVE);
    send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (childActivation && find(handle) && (window->style & WS_VISIBLE) && !(window->style & WS_MINIMIZE))
        send(window, WM_CHILDACTIVATE, 0, 0);
    return true;
}

} // namespace platform::detail

// ---- Classes -------------------------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* windowClass)
{
    if (!onOwnerThread())
        return 0;
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0 || windowClass->cbClsExtra > 40000 ||
        windowClass->cbWndExtra > 40000)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (findClass(windowClass->lpszClassName))
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    State& s = state();
    auto record = std::make_unique<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->style = windowClass->style;
    record->procedure = windowClass->lpfnWndProc;
    record->windowExtra = windowClass->cbWndExtra;
    record->classExtra.assign(size_t(windowClass->cbClsExtra), 0);
    record->instance = windowClass->hInstance;
    record->icon = windowClass->hIcon;
    record->cursor = windowClass->hCursor;
    record->background = windowClass->hbrBackground;
    record->menuName =
        windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName) ? windowClass->lpszMenuName : "";
    record->atom = s.nextAtom == 0xFFFF ? ATOM(0xC000) : s.nextAtom++;
    const ATOM atom = record->atom;
    s.classes.push_back(std::move(record));
    return atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE)
{
    if (!onOwnerThread())
        return FALSE;
    WindowClass* windowClass = findClass(className);
    if (!windowClass)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (windowClass->windows > 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = state().classes;
    classes.erase(
        std::remove_if(classes.begin(), classes.end(), [&](const auto& record) { return record.get() == windowClass; }),
        classes.end());
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out)
{
    if (!onOwnerThread())
        return FALSE;
    WindowClass* windowClass = findClass(className);
    if (!windowClass || !out)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    out->style = windowClass->style;
    out->lpfnWndProc = windowClass->procedure;
    out->cbClsExtra = int(windowClass->classExtra.size());
    out->cbWndExtra = windowClass->windowExtra;
    out->hInstance = windowClass->instance;
    out->hIcon = windowClass->icon;
    out->hCursor = windowClass->cursor;
    out->hbrBackground = windowClass->background;
    out->lpszMenuName = windowClass->menuName.empty() ? nullptr : windowClass->menuName.c_str();
    out->lpszClassName = windowClass->name.c_str();
    return TRUE;
}

ULONG_PTR GetClassLongPtr(HWND handle, int index)
{
    Window* window = lookup(handle);
    if (!window)
        return 0;
    WindowClass* c = window->windowClass;
    switch (index)
    {
        case GCLP_HBRBACKGROUND:
            return reinterpret_cast<ULONG_PTR>(c->background);
        case GCLP_HCURSOR:
            return reinterpret_cast<ULONG_PTR>(c->cursor);
        case GCLP_HICON:
            return reinterpret_cast<ULONG_PTR>(c->icon);
        case GCLP_HMODULE:
            return reinterpret_cast<ULONG_PTR>(c->instance);
        case GCLP_WNDPROC:
            return reinterpret_cast<ULONG_PTR>(c->procedure);
        case GCL_STYLE:
            return c->style;
        case GCL_CBWNDEXTRA:
            return ULONG_PTR(c->windowExtra);
        case GCL_CBCLSEXTRA:
            return c->classExtra.size();
        default:
            if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c->classExtra.size())
            {
                ULONG_PTR value;
                std::memcpy(&value, c->classExtra.data() + index, sizeof value);
                return value;
            }
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

ULONG_PTR SetClassLongPtr(HWND handle, int index, LONG_PTR value)
{
    Window* window = lookup(handle);
    if (!window)
        return 0;
    WindowClass* c = window->windowClass;
    const ULONG_PTR previous = GetClassLongPtr(handle, index);
    switch (index)
    {
        case GCLP_HBRBACKGROUND:
            c->background = reinterpret_cast<HBRUSH>(value);
            break;
        case GCLP_HCURSOR:
            c->cursor = reinterpret_cast<HCURSOR>(value);
            break;
        case GCLP_HICON:
            c->icon = reinterpret_cast<HICON>(value);
            break;
        case GCLP_WNDPROC:
            c->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GCL_STYLE:
            c->style = UINT(value);
            break;
        default:
            if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c->classExtra.size())
            {
                std::memcpy(c->classExtra.data() + index, &value, sizeof value);
                break;
            }
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
    return previous;
}

int GetClassName(HWND handle, char* buffer, int size)
{
    Window* window = lookup(handle);
    if (!window || !buffer || size <= 0)
        return 0;
    const int count = std::min<int>(size - 1, int(window->windowClass->name.size()));
    std::memcpy(buffer, window->windowClass->name.data(), size_t(count));
    buffer[count] = 0;
    return count;
}

// ---- Creation and destruction ------------------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parentHandle, HMENU menu, HINSTANCE instance, void* param)
{
    if (!onOwnerThread())
        return nullptr;
    State& s = state();
    WindowClass* windowClass = findClass(className);
    if (!windowClass)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // An MDI child is a child window of the client it names, whatever the style says.
    if (exStyle & WS_EX_MDICHILD)
        style = (style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
    Window* parent = s.desktop;
    Window* owner = nullptr;
    if (style & WS_CHILD)
    {
        parent = find(parentHandle);
        if (!parent)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    else if (parentHandle)
    {
        owner = root(find(parentHandle));
        if (!owner || owner == s.desktop)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;
    if ((style & WS_THICKFRAME) || ((style & WS_CAPTION) == WS_CAPTION) || (exStyle & WS_EX_DLGMODALFRAME))
        exStyle |= WS_EX_WINDOWEDGE;
    else
        exStyle &= ~WS_EX_WINDOWEDGE;

    const DWORD requested = style;
    style &= ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);

    if (x == CW_USEDEFAULT)
    {
        const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
        x = y = overlapped ? 50 + 26 * int(s.desktop->children.size() % 8) : 0;
        if (cx == CW_USEDEFAULT && overlapped)
        {
            const QRect work = workAreaFor(QRect(0, 0, 1, 1));
            cx = work.width() * 3 / 4;
            cy = work.height() * 3 / 4;
        }
    }
    if (cx == CW_USEDEFAULT)
        cx = cy = 0;
    cx = std::clamp(cx, 0, maximumCoordinate);
    cy = std::clamp(cy, 0, maximumCoordinate);

    auto record = std::make_unique<Window>();
    Window* window = record.get();
    window->windowClass = windowClass;
    window->procedure = windowClass->procedure;
    window->style = style;
    window->exStyle = exStyle;
    window->instance = instance;
    window->parent = parent;
    window->owner = owner;
    window->extra.assign(size_t(windowClass->windowExtra), 0);
    if (style & WS_CHILD)
        window->id = LONG_PTR(reinterpret_cast<uintptr_t>(menu));
    else
        window->menu = menu;
    window->window = RECT{x, y, x + cx, y + cy};
    window->client = window->window;
    window->normal = window->window;
    const HWND handle = allocateHandle(std::move(record));
    if (!handle)
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return nullptr;
    }
    ++windowClass->windows;
    if (parent == s.desktop)
        restack(window, (exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
    else
        parent->children.push_back(window); // new child windows go to the bottom of their siblings

    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parentHandle;
    create.cx = cx;
    create.cy = cy;
    create.x = x;
    create.y = y;
    create.style = LONG(requested);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    // Overlapped, sizable and MDI windows keep within their tracking size from the start.
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)) || (exStyle & WS_EX_MDICHILD))
    {
        const MINMAXINFO info = minMaxInfo(window);
        if (!find(handle))
            return nullptr;
        cx = std::clamp<int>(cx, std::min(info.ptMinTrackSize.x, info.ptMaxTrackSize.x), info.ptMaxTrackSize.x);
        cy = std::clamp<int>(cy, std::min(info.ptMinTrackSize.y, info.ptMaxTrackSize.y), info.ptMaxTrackSize.y);
        window->window = RECT{x, y, x + cx, y + cy};
        window->client = window->window;
        window->normal = window->window;
    }

    if (parent == s.desktop)
    {
        window->raster = std::make_unique<QImage>();
        resizeRaster(window);
        SurfaceDesc desc;
        desc.window = handle;
        desc.kind = surfaceKind(window);
        desc.geometry = toQRect(window->window);
        desc.client = desc.geometry;
        desc.owner = owner ? owner->surface : 0;
        desc.topMost = exStyle & WS_EX_TOPMOST;
        desc.sizable = style & WS_THICKFRAME;
        desc.title = windowName ? windowName : "";
        window->surface = s.host->createSurface(desc);
    }

    if (!send(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)))
    {
        if (find(handle))
            DestroyWindow(handle);
        return nullptr;
    }
    if (!find(handle))
        return nullptr;
    {
        RECT client = window->window;
        send(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
        if (!find(handle))
            return nullptr;
        client.left = std::clamp(client.left, window->window.left, window->window.right);
        client.top = std::clamp(client.top, window->window.top, window->window.bottom);
        client.right = std::clamp(client.right, client.left, window->window.right);
        client.bottom = std::clamp(client.bottom, client.top, window->window.bottom);
        window->client = client;
        if (window->surface)
            s.host->setSurfaceGeometry(window->surface, toQRect(window->window), toQRect(window->client));
    }
    if (send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        if (find(handle))
            DestroyWindow(handle);
        return nullptr;
    }
    if (!find(handle))
        return nullptr;
    if (style & WS_CHILD)
    {
        notifyParents(window, WM_CREATE);
        if (!find(handle))
            return nullptr;
    }
    send(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(width(window->client)), WORD(height(window->client))));
    if (!find(handle))
        return nullptr;
    send(window, WM_MOVE, 0, MAKELPARAM(WORD(window->client.left), WORD(window->client.top)));
    if (!find(handle))
        return nullptr;
    if (requested & WS_MAXIMIZE)
        ShowWindow(handle, (requested & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    else if (requested & WS_MINIMIZE)
        ShowWindow(handle, (requested & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
    else if (requested & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return find(handle) ? handle : nullptr;
}

namespace
{

void sendDestroy(Window* window)
{
    const HWND handle = window->handle;
    send(window, WM_DESTROY, 0, 0);
    if (!find(handle))
        return;
    std::vector<HWND> children;
    for (Window* child : window->children)
        children.push_back(child->handle);
    for (HWND child : children)
        if (Window* record = find(child))
            sendDestroy(record);
}

void finish(Window* window)
{
    State& s = state();
    std::vector<HWND> children;
    for (Window* child : window->children)
        children.push_back(child->handle);
    for (HWND child : children)
        if (Window* record = find(child))
            finish(record);
    if (window->destroyed)
        return;
    send(window, WM_NCDESTROY, 0, 0);
    if (window->destroyed)
        return;
    window->destroyed = true;
    dropTimers(window->handle);
    purgeMessages(window->handle);
    forgetContexts(window);
    clearInputTracking(window);
    if (s.focus == window)
        s.focus = nullptr;
    if (s.active == window)
        s.active = nullptr;
    if (s.capture == window)
    {
        s.capture = nullptr;
        s.host->setCapture(0);
    }
    if (s.activeBeforeLeaving == window)
        s.activeBeforeLeaving = nullptr;
    for (Window* top : s.desktop->children)
        if (top->lastActivePopup == window)
            top->lastActivePopup = nullptr;
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    if (window->surface)
    {
        s.host->destroySurface(window->surface);
        window->surface = 0;
        syncSurfaceStack();
    }
    --window->windowClass->windows;
    releaseHandle(window);
}

} // namespace

BOOL DestroyWindow(HWND handle)
{
    Window* window = lookup(handle);
    State& s = state();
    if (!window || window == s.desktop || window->destroying)
        return FALSE;
    window->destroying = true;

    // Owned windows go first.
    if (isTopLevel(window))
    {
        std::vector<Window*> owned;
        for (Window* top : s.desktop->children)
            if (top->owner == window)
                owned.push_back(top);
        std::vector<HWND> ownedHandles;
        for (Window* top : owned)
            ownedHandles.push_back(top->handle);
        for (HWND ownedHandle : ownedHandles)
            if (find(ownedHandle))
                DestroyWindow(ownedHandle);
        if (!find(handle))
            return TRUE;
    }

    if (window->style & WS_VISIBLE)
    {
        setWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!find(handle))
            return TRUE;
    }
    if (window->style & WS_CHILD)
    {
        notifyParents(window, WM_DESTROY);
        if (!find(handle))
            return TRUE;
    }
    if (s.focus && isAncestor(window, s.focus))
    {
        setFocus((window->style & WS_CHILD) ? window->parent : nullptr);
        if (!find(handle))
            return TRUE;
    }
    if (s.capture && isAncestor(window, s.capture))
    {
        ReleaseCapture();
        if (!find(handle))
            return TRUE;
    }
    if (s.active == window)
    {
        activateOther(window);
        if (!find(handle))
            return TRUE;
    }
    sendDestroy(window);
    if (find(handle))
        finish(window);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    if (!state().host || !handle)
        return FALSE;
    if (state().owner == std::this_thread::get_id())
        return find(handle) ? TRUE : FALSE;
    return isLive(handle) ? TRUE : FALSE;
}

// ---- Procedures and long values ----------------------------------------------------------------------------

LRESULT CallWindowProc(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = lookup(handle);
    if (!window || !procedure)
        return 0;
    return callProcedure(procedure, window, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND handle, int index)
{
    Window* window = lookup(handle);
    if (!window)
        return 0;
    switch (index)
    {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window->procedure);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(isTopLevel(window) ? (window->owner ? window->owner->handle : nullptr)
                                                                 : window->parent->handle);
        case GWLP_ID:
            return (window->style & WS_CHILD) ? window->id : reinterpret_cast<LONG_PTR>(window->menu);
        case GWL_STYLE:
            return LONG_PTR(window->style);
        case GWL_EXSTYLE:
            return LONG_PTR(window->exStyle);
        case GWLP_USERDATA:
            return window->userData;
        default:
            if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= window->extra.size())
            {
                LONG_PTR value;
                std::memcpy(&value, window->extra.data() + index, sizeof value);
                return value;
            }
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value)
{
    Window* window = lookup(handle);
    if (!window)
        return 0;
    const LONG_PTR previous = GetWindowLongPtr(handle, index);
    switch (index)
    {
        case GWLP_WNDPROC:
            if (!value)
            {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            window->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT:
            if (isTopLevel(window))
            {
                Window* owner = value ? root(find(reinterpret_cast<HWND>(value))) : nullptr;
                window->owner = (owner && owner != window && owner != state().desktop) ? owner : nullptr;
            }
            break;
        case GWLP_ID:
            if (window->style & WS_CHILD)
                window->id = value;
            else
                window->menu = reinterpret_cast<HMENU>(value);
            break;
        case GWL_STYLE:
        case GWL_EXSTYLE:
        {
            STYLESTRUCT change{DWORD(previous), DWORD(value)};
            const WPARAM which = WPARAM(index == GWL_STYLE ? GWL_STYLE : GWL_EXSTYLE);
            send(window, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
            if (!find(handle))
                return previous;
            if (index == GWL_STYLE)
                window->style = (change.styleNew & ~WS_CHILD) | (window->style & WS_CHILD);
            else
            {
                // A window that stops being layered is opaque again.
                if ((window->exStyle & WS_EX_LAYERED) && !(change.styleNew & WS_EX_LAYERED) && window->surface)
                    state().host->setSurfaceOpacity(window->surface, 1.0);
                window->exStyle = change.styleNew;
            }
            send(window, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
            break;
        }
        case GWLP_USERDATA:
            window->userData = value;
            break;
        default:
            if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= window->extra.size())
            {
                std::memcpy(window->extra.data() + index, &value, sizeof value);
                break;
            }
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
    return previous;
}

// ---- Text --------------------------------------------------------------------------------------------------

BOOL SetWindowText(HWND handle, const char* text)
{
    Window* window = lookup(handle);
    if (!window)
        return FALSE;
    return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND handle, char* buffer, int size)
{
    Window* window = lookup(handle);
    if (!window || !buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    return int(send(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND handle)
{
    Window* window = lookup(handle);
    if (!window)
        return 0;
    return int(send(window, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Relations ---------------------------------------------------------------------------------------------

HWND GetDesktopWindow()
{
    State& s = state();
    return s.desktop ? s.desktop->handle : nullptr;
}

HWND GetParent(HWND handle)
{
    Window* window = lookup(handle);
    if (!window || window == state().desktop)
        return nullptr;
    if (window->style & WS_CHILD)
        return window->parent->handle;
    if ((window->style & WS_POPUP) && window->owner)
        return window->owner->handle;
    return nullptr;
}

HWND SetParent(HWND handle, HWND newParentHandle)
{
    Window* window = lookup(handle);
    Window* parent = find(newParentHandle);
    if (!window || !parent || !(window->style & WS_CHILD) || parent == state().desktop || isAncestor(window, parent))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Window* previous = window->parent;
    const bool visible = window->style & WS_VISIBLE;
    if (visible)
        invalidate(previous, QRegion(toQRect(window->window)), true, true, false);
    auto& siblings = previous->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    window->parent = parent;
    parent->children.insert(parent->children.begin(), window);
    if (visible)
        invalidate(parent, QRegion(toQRect(window->window)), true, true, false);
    return previous->handle;
}

HWND GetAncestor(HWND handle, UINT relation)
{
    Window* window = lookup(handle);
    State& s = state();
    if (!window || window == s.desktop)
        return nullptr;
    switch (relation)
    {
        case GA_PARENT:
            return window->parent->handle;
        case GA_ROOT:
            return root(window)->handle;
        case GA_ROOTOWNER:
        {
            Window* top = root(window);
            while (top->owner)
                top = top->owner;
            return top->handle;
        }
        default:
            return nullptr;
    }
}

HWND GetWindow(HWND handle, UINT relation)
{
    Window* window = lookup(handle);
    if (!window)
        return nullptr;
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front()->handle;
    if (relation == GW_OWNER)
        return window->owner ? window->owner->handle : nullptr;
    if (relation == GW_ENABLEDPOPUP)
    {
        Window* popup = enabledPopup(window);
        return popup ? popup->handle : nullptr;
    }
    if (!window->parent)
        return nullptr;
    const auto& siblings = window->parent->children;
    const auto position = std::find(siblings.begin(), siblings.end(), window);
    switch (relation)
    {
        case GW_HWNDFIRST:
            return siblings.front()->handle;
        case GW_HWNDLAST:
            return siblings.back()->handle;
        case GW_HWNDNEXT:
            return position + 1 != siblings.end() ? (*(position + 1))->handle : nullptr;
        case GW_HWNDPREV:
            return position != siblings.begin() ? (*(position - 1))->handle : nullptr;
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND parentHandle)
{
    if (!onOwnerThread())
        return nullptr;
    Window* parent = parentHandle ? find(parentHandle) : state().desktop;
    if (!parent || parent->children.empty())
        return nullptr;
    return parent->children.front()->handle;
}

BOOL IsChild(HWND parentHandle, HWND handle)
{
    Window* parent = lookup(parentHandle);
    Window* window = find(handle);
    if (!parent || !window || parent == window)
        return FALSE;
    for (Window* w = window; w && (w->style & WS_CHILD); w = w->parent)
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

HWND GetDlgItem(HWND parentHandle, int id)
{
    Window* parent = lookup(parentHandle);
    if (!parent)
        return nullptr;
    for (Window* child : parent->children)
        if (child->id == id)
            return child->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    Window* window = lookup(handle);
    return window && (window->style & WS_CHILD) ? int(window->id) : 0;
}

HWND FindWindow(const char* className, const char* windowName)
{
    if (!onOwnerThread())
        return nullptr;
    for (Window* window : state().desktop->children)
    {
        if (className && strcasecmp(window->windowClass->name.c_str(), className) != 0)
            continue;
        if (windowName && window->text != windowName)
            continue;
        return window->handle;
    }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data)
{
    if (!onOwnerThread() || !callback)
        return FALSE;
    std::vector<HWND> handles;
    for (Window* window : state().desktop->children)
        handles.push_back(window->handle);
    for (HWND handle : handles)
        if (find(handle) && !callback(handle, data))
            break;
    return TRUE;
}

BOOL EnumChildWindows(HWND parentHandle, WNDENUMPROC callback, LPARAM data)
{
    Window* parent = lookup(parentHandle);
    if (!parent || !callback)
        return FALSE;
    std::vector<HWND> handles;
    std::function<void(Window*)> collect = [&](Window* window)
    {
        for (Window* child : window->children)
        {
            handles.push_back(child->handle);
            collect(child);
        }
    };
    collect(parent);
    for (HWND handle : handles)
        if (find(handle) && !callback(handle, data))
            break;
    return TRUE;
}

// ---- Geometry ----------------------------------------------------------------------------------------------

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    Window* window = lookup(handle);
    if (!window || !rect)
        return FALSE;
    *rect = screenWindowRect(window);
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    Window* window = lookup(handle);
    if (!window || !rect)
        return FALSE;
    *rect = RECT{0, 0, width(window->client), height(window->client)};
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point)
{
    Window* window = lookup(handle);
    if (!window || !point)
        return FALSE;
    const RECT client = screenClientRect(window);
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point)
{
    Window* window = lookup(handle);
    if (!window || !point)
        return FALSE;
    const RECT client = screenClientRect(window);
    point->x -= client.left;
    point->y -= client.top;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    if (!onOwnerThread())
        return 0;
    POINT origin;
    if (from && from != GetDesktopWindow() && !ClientToScreen(from, &origin))
        return 0;
    POINT target;
    if (to && to != GetDesktopWindow() && !ClientToScreen(to, &target))
        return 0;
    const int dx = origin.x - target.x;
    const int dy = origin.y - target.y;
    for (UINT i = 0; points && i < count; ++i)
    {
        points[i].x += dx;
        points[i].y += dy;
    }
    return int(MAKELONG(WORD(dx), WORD(dy)));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    const FrameInsets insets = frameInsets(style, exStyle, menu);
    const int outer = insets.border + insets.edge;
    rect->left -= outer + insets.decoration.left();
    rect->right += outer + insets.decoration.right();
    rect->top -= outer + insets.caption + insets.menu + insets.decoration.top();
    rect->bottom += outer + insets.decoration.bottom();
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* window = lookup(handle);
    if (!window || window == state().desktop)
        return FALSE;
    return setWindowPos(window, insertAfter, x, y, cx, cy, flags & ~SWP_STATECHANGED) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND handle, int x, int y, int cx, int cy, BOOL repaint)
{
    return SetWindowPos(handle, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND handle)
{
    return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- Show state and placement ------------------------------------------------------------------------------

BOOL ShowWindow(HWND handle, int command)
{
    Window* window = lookup(handle);
    State& s = state();
    if (!window || window == s.desktop)
        return FALSE;
    const bool wasVisible = window->style & WS_VISIBLE;
    UINT flags = 0;
    bool show = true;
    bool stateChanged = false;
    RECT target = window->window;
    switch (command)
    {
        case SW_HIDE:
            if (!wasVisible)
                return FALSE;
            flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
            show = false;
            break;
        case SW_SHOWMINNOACTIVE:
        case SW_MINIMIZE:
        case SW_FORCEMINIMIZE:
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
            [[fallthrough]];
        case SW_SHOWMINIMIZED:
            flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
            if (!(window->style & WS_MINIMIZE))
            {
                minimize(window, &target);
                stateChanged = true;
            }
            else
                flags |= SWP_NOSIZE | SWP_NOMOVE;
            break;
        case SW_SHOWMAXIMIZED:
            flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
            if (!(window->style & WS_MAXIMIZE))
            {
                maximize(window, &target);
                stateChanged = true;
            }
            else
                flags |= SWP_NOSIZE | SWP_NOMOVE;
            break;
        case SW_SHOWNA:
            flags |= SWP_NOACTIVATE;
            [[fallthrough]];
        case SW_SHOW:
            if (wasVisible)
                return TRUE;
            flags |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
            break;
        case SW_SHOWNOACTIVATE:
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
            [[fallthrough]];
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
        case SW_RESTORE:
            flags |= SWP_SHOWWINDOW;
            if (window->style & (WS_MINIMIZE | WS_MAXIMIZE))
            {
                restore(window, &target);
                stateChanged = true;
                flags |= SWP_FRAMECHANGED;
            }
            else
            {
                if (wasVisible)
                    return TRUE;
                flags |= SWP_NOSIZE | SWP_NOMOVE;
            }
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
    // Child windows keep their place among their siblings and are never activated (MDI children are).
    if ((window->style & WS_CHILD) && !(window->exStyle & WS_EX_MDICHILD))
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (show != wasVisible)
    {
        send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!find(handle))
            return wasVisible;
    }
    if (stateChanged)
        flags |= SWP_STATECHANGED;
    setWindowPos(window, HWND_TOP, target.left, target.top, width(target), height(target), flags);
    if (!find(handle))
        return wasVisible;
    if (window->style & WS_MINIMIZE)
    {
        if (s.active == window &&
            (command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE || command == SW_FORCEMINIMIZE))
            activateOther(window);
        else if (s.focus && isAncestor(window, s.focus))
            setFocus(nullptr);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    Window* window = lookup(handle);
    return isVisible(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle)
{
    Window* window = lookup(handle);
    return window && (window->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle)
{
    Window* window = lookup(handle);
    return window && (window->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    Window* window = lookup(handle);
    if (!window || !placement)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = (window->style & WS_MINIMIZE) && window->restoreMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    if (!(window->style & WS_VISIBLE))
        placement->showCmd = SW_HIDE;
    else if (window->style & WS_MINIMIZE)
        placement->showCmd = SW_SHOWMINIMIZED;
    else if (window->style & WS_MAXIMIZE)
        placement->showCmd = SW_SHOWMAXIMIZED;
    else
        placement->showCmd = SW_SHOWNORMAL;
    placement->ptMinPosition = window->minPosition;
    placement->ptMaxPosition = window->maxPosition;
    placement->rcNormalPosition = (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? window->normal : window->window;
    return TRUE;
}

BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement)
{
    Window* window = lookup(handle);
    if (!window || !placement)
        return FALSE;
    if (placement->flags & WPF_SETMINPOSITION)
        window->minPosition = placement->ptMinPosition;
    window->maxPosition = placement->ptMaxPosition;
    RECT normal = placement->rcNormalPosition;
    if (normal.right < normal.left)
        normal.right = normal.left;
    if (normal.bottom < normal.top)
        normal.bottom = normal.top;
    window->normal = normal;
    if (window->style & WS_MINIMIZE)
        window->restoreMaximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
    {
        setWindowPos(window, nullptr, normal.left, normal.top, width(normal), height(normal),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (!find(handle))
            return FALSE;
    }
    ShowWindow(handle, int(placement->showCmd));
    return TRUE;
}

int SetWindowRgn(HWND handle, HRGN region, BOOL redraw)
{
    Window* window = lookup(handle);
    if (!window)
        return 0;
    if (region)
    {
        window->shape = region->region;
        DeleteObject(region);
    }
    else
        window->shape.reset();
    State& s = state();
    if (window->surface)
        s.host->setSurfaceMask(window->surface, window->shape);
    if (redraw)
    {
        if (isTopLevel(window))
            invalidate(window, QRegion(0, 0, width(window->client), height(window->client)), true, true, false);
        else
            invalidate(window->parent, QRegion(toQRect(window->window)), true, true, false);
        window->frameDirty = true;
    }
    return 1;
}

BOOL SetLayeredWindowAttributes(HWND handle, COLORREF key, BYTE alpha, DWORD flags)
{
    Window* window = lookup(handle);
    if (!window || !(window->exStyle & WS_EX_LAYERED))
        return FALSE;
    window->colorKey = key;
    window->alpha = alpha;
    window->layeredFlags = flags;
    if (window->surface)
        state().host->setSurfaceOpacity(window->surface, (flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND handle, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    Window* window = lookup(handle);
    if (!window || !(window->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (key)
        *key = window->colorKey;
    if (alpha)
        *alpha = window->alpha;
    if (flags)
        *flags = window->layeredFlags;
    return TRUE;
}

// ---- Points --------------------------------------------------------------------------------------------------

HWND WindowFromPoint(POINT point)
{
    if (!onOwnerThread())
        return nullptr;
    for (Window* top : state().desktop->children)
    {
        if (!(top->style & WS_VISIBLE) || (top->style & WS_MINIMIZE) || (top->exStyle & WS_EX_TRANSPARENT))
            continue;
        const RECT rect = screenWindowRect(top);
        if (!PtInRect(&rect, point))
            continue;
        if (top->shape && !top->shape->contains(QPoint(point.x - rect.left, point.y - rect.top)))
            continue;
        Window* window = top;
        while (!(window->style & WS_MINIMIZE)) // a minimized child window hides its children
        {
            Window* child = childAt(window, point, true, true);
            if (!child || child == window)
                break;
            window = child;
        }
        return window->handle;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parentHandle, POINT clientPoint)
{
    Window* parent = lookup(parentHandle);
    if (!parent)
        return nullptr;
    RECT client{0, 0, width(parent->client), height(parent->client)};
    if (!PtInRect(&client, clientPoint))
        return nullptr;
    const RECT screen = screenClientRect(parent);
    Window* child = childAt(parent, POINT{clientPoint.x + screen.left, clientPoint.y + screen.top}, false, false);
    return child ? child->handle : parent->handle;
}

// ---- Enabling, activation, focus, capture -------------------------------------------------------------------

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = lookup(handle);
    State& s = state();
    if (!window || window == s.desktop)
        return FALSE;
    const bool wasDisabled = window->style & WS_DISABLED;
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
    {
        window->style |= WS_DISABLED;
        if (s.focus && isAncestor(window, s.focus))
            setFocus(nullptr);
        if (s.capture && isAncestor(window, s.capture) && find(handle))
            ReleaseCapture();
    }
    if (find(handle))
        send(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = lookup(handle);
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetActiveWindow(HWND handle)
{
    if (!onOwnerThread())
        return nullptr;
    State& s = state();
    const HWND previous = s.active ? s.active->handle : nullptr;
    if (!handle)
    {
        activate(nullptr, WA_INACTIVE);
        return previous;
    }
    Window* window = lookup(handle);
    if (!window)
        return nullptr;
    if (!isTopLevel(window))
        return previous;
    if ((window->style & WS_DISABLED) || (window->exStyle & WS_EX_NOACTIVATE))
        return nullptr;
    activate(window, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow()
{
    if (!onOwnerThread())
        return nullptr;
    State& s = state();
    return s.active ? s.active->handle : nullptr;
}

BOOL SetForegroundWindow(HWND handle)
{
    Window* window = lookup(handle);
    if (!window)
        return FALSE;
    window = root(window);
    if ((window->style & WS_DISABLED) || (window->exStyle & WS_EX_NOACTIVATE))
        return FALSE;
    activate(window, WA_ACTIVE);
    return state().active == window ? TRUE : FALSE;
}

HWND GetForegroundWindow()
{
    if (!onOwnerThread())
        return nullptr;
    State& s = state();
    return s.applicationActive && s.active ? s.active->handle : nullptr;
}

HWND SetFocus(HWND handle)
{
    if (!onOwnerThread())
        return nullptr;
    State& s = state();
    const HWND previous = s.focus ? s.focus->handle : nullptr;
    if (!handle)
    {
        setFocus(nullptr);
        return previous;
    }
    Window* window = lookup(handle);
    if (!window || window == s.desktop)
        return nullptr;
    Window* top = root(window);
    if (top != s.active)
    {
        if ((top->style & WS_DISABLED) || (top->exStyle & WS_EX_NOACTIVATE))
            return nullptr;
        activate(top, WA_ACTIVE);
        if (!find(handle) || s.active != top)
            return nullptr;
    }
    setFocus(window);
    return previous;
}

HWND GetFocus()
{
    if (!onOwnerThread())
        return nullptr;
    State& s = state();
    return s.focus ? s.focus->handle : nullptr;
}

HWND GetLastActivePopup(HWND ownerHandle)
{
    Window* owner = lookup(ownerHandle);
    if (!owner)
        return nullptr;
    Window* popup = owner->lastActivePopup;
    if (popup && !popup->destroyed && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED))
        return popup->handle;
    return owner->handle;
}

HWND SetCapture(HWND handle)
{
    Window* window = lookup(handle);
    State& s = state();
    if (!window || window == s.desktop)
        return nullptr;
    Window* previous = s.capture;
    const HWND previousHandle = previous ? previous->handle : nullptr;
    if (previous == window)
        return previousHandle;
    s.capture = window;
    s.host->setCapture(root(window)->surface);
    if (previous)
        send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    return previousHandle;
}

BOOL ReleaseCapture()
{
    if (!onOwnerThread())
        return FALSE;
    State& s = state();
    Window* previous = s.capture;
    if (!previous)
        return TRUE;
    s.capture = nullptr;
    s.host->setCapture(0);
    send(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    if (!onOwnerThread())
        return nullptr;
    State& s = state();
    return s.capture ? s.capture->handle : nullptr;
}

HMENU GetMenu(HWND handle)
{
    Window* window = lookup(handle);
    return window && !(window->style & WS_CHILD) ? window->menu : nullptr;
}

BOOL SetMenu(HWND handle, HMENU menu)
{
    Window* window = lookup(handle);
    if (!window || (window->style & WS_CHILD))
        return FALSE;
    window->menu = menu;
    setWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
