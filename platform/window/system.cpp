// The shared state of the window system: installing a host, the handle table, procedure calls, and what hosts
// report.

#include "platform/window/system.h"

#include "platform/window/clipboard/clipboard.h"
#include "platform/window/controls/controls.h"
#include "platform/window/mdi/mdi.h"

#include <algorithm>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::detail
{

namespace
{

thread_local DWORD lastError = 0;

constexpr int slotBits = 20;
constexpr uint64_t slotMask = (uint64_t(1) << slotBits) - 1;

std::vector<DefWindowProcHook>& hooks()
{
    static std::vector<DefWindowProcHook> list;
    return list;
}

// Hooks stepping aside for one message of one window while they call the rest of DefWindowProc.
struct SteppedAside
{
    DefWindowProcHook hook;
    HWND window;
    UINT message;
};

std::vector<SteppedAside>& steppedAside()
{
    static std::vector<SteppedAside> list;
    return list;
}

bool isSteppedAside(DefWindowProcHook hook, HWND window, UINT message)
{
    const auto& list = steppedAside();
    return std::any_of(list.begin(), list.end(),
                       [&](const SteppedAside& entry)
                       { return entry.hook == hook && entry.window == window && entry.message == message; });
}

} // namespace

State& state()
{
    static State instance;
    return instance;
}

bool onOwnerThread()
{
    State& s = state();
    if (!s.host || s.owner != std::this_thread::get_id())
    {
        lastError = ERROR_WINDOW_OF_OTHER_THREAD;
        return false;
    }
    return true;
}

Window* find(HWND handle)
{
    State& s = state();
    const uint64_t value = reinterpret_cast<uintptr_t>(handle);
    const uint64_t slot = value & slotMask;
    if (slot == 0 || slot >= s.slotTable.size())
        return nullptr;
    const State::Slot& entry = s.slotTable[slot];
    if (!entry.window || entry.generation != (value >> slotBits))
        return nullptr;
    return entry.window.get();
}

Window* lookup(HWND handle)
{
    if (!onOwnerThread())
        return nullptr;
    Window* window = find(handle);
    if (!window)
        lastError = ERROR_INVALID_WINDOW_HANDLE;
    return window;
}

bool isLive(HWND handle)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return find(handle) != nullptr;
}

void releaseGraveyard()
{
    State& s = state();
    if (s.callDepth == 0)
        s.graveyard.clear();
}

LRESULT callProcedure(WNDPROC procedure, Window* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure || !window || window->destroyed)
        return 0;
    State& s = state();
    ++s.callDepth;
    const LRESULT result = procedure(window->handle, message, wParam, lParam);
    --s.callDepth;
    releaseGraveyard();
    return result;
}

LRESULT send(Window* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || window->destroyed)
        return 0;
    return callProcedure(window->procedure, window, message, wParam, lParam);
}

Window* root(Window* window)
{
    while (window && window->parent && window->parent->parent)
        window = window->parent;
    return window;
}

bool isTopLevel(const Window* window)
{
    return window && window->parent && !window->parent->parent;
}

bool isAncestor(const Window* ancestor, const Window* window)
{
    for (; window; window = window->parent)
        if (window == ancestor)
            return true;
    return false;
}

bool isVisible(const Window* window)
{
    if (!window || window->destroyed)
        return false;
    for (; window && window->parent; window = window->parent)
        if (!(window->style & WS_VISIBLE))
            return false;
    return true;
}

QPoint screenOffset(const Window* window)
{
    // Children's rectangles are in their parent's client coordinates; the desktop's client origin is 0, 0.
    QPoint offset;
    for (const Window* parent = window->parent; parent && parent->parent; parent = parent->parent)
        offset += QPoint(parent->client.left, parent->client.top);
    return offset;
}

QPoint windowOrigin(const Window* window)
{
    const Window* top = root(const_cast<Window*>(window));
    return screenOffset(window) + QPoint(window->window.left, window->window.top) -
           QPoint(top->window.left, top->window.top);
}

QPoint clientOrigin(const Window* window)
{
    const Window* top = root(const_cast<Window*>(window));
    return screenOffset(window) + QPoint(window->client.left, window->client.top) -
           QPoint(top->window.left, top->window.top);
}

RECT screenWindowRect(const Window* window)
{
    RECT rect = window->window;
    const QPoint offset = screenOffset(window);
    OffsetRect(&rect, offset.x(), offset.y());
    return rect;
}

RECT screenClientRect(const Window* window)
{
    RECT rect = window->client;
    const QPoint offset = screenOffset(window);
    OffsetRect(&rect, offset.x(), offset.y());
    return rect;
}

QRect toQRect(const RECT& rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return QRect(rect.left, rect.top, 0, 0);
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

RECT toRECT(const QRect& rect)
{
    if (rect.isEmpty())
        return RECT{rect.left(), rect.top(), rect.left(), rect.top()};
    return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

void forEachWindow(const std::function<bool(Window*)>& visit)
{
    // Snapshot by handle so that visits may create or destroy windows.
    std::vector<HWND> order;
    std::function<void(Window*)> collect = [&](Window* window)
    {
        for (Window* child : window->children)
        {
            order.push_back(child->handle);
            collect(child);
        }
    };
    collect(state().desktop);
    for (HWND handle : order)
        if (Window* window = find(handle))
            if (!visit(window))
                return;
}

} // namespace platform::detail

using namespace platform::detail;

DWORD GetLastError()
{
    return platform::detail::lastError;
}

void SetLastError(DWORD error)
{
    platform::detail::lastError = error;
}

DWORD GetCurrentThreadId()
{
    return DWORD(syscall(SYS_gettid));
}

namespace platform
{

void installHost(Host& host)
{
    State& s = state();
    if (s.host)
        uninstallHost();
    s.host = &host;
    s.owner = std::this_thread::get_id();
    s.ownerThreadId = GetCurrentThreadId();
    s.slotTable.clear();
    s.slotTable.resize(1); // slot 0 is never used, so no handle is null
    s.freeSlots.clear();

    // The desktop: the root of every top-level window, covering the virtual screen.
    auto desktop = std::make_unique<Window>();
    QRect virtualScreen;
    for (const ScreenInfo& screen : host.screens())
        virtualScreen |= screen.geometry;
    desktop->window = toRECT(virtualScreen);
    desktop->client = desktop->window;
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->text = "Desktop";
    State::Slot slot;
    slot.generation = 1;
    desktop->handle = reinterpret_cast<HWND>(uintptr_t((uint64_t(1) << 20) | 1));
    s.desktop = desktop.get();
    slot.window = std::move(desktop);
    s.slotTable.push_back(std::move(slot));

    // The classes every program finds ready: the child controls and the MDI client the layer draws itself.
    registerControlClasses();
    registerMdiClasses();
}

void uninstallHost()
{
    State& s = state();
    if (!s.host)
        return;
    // Destroy every top-level window (owned ones go with their owners), then forget everything else.
    while (s.desktop && !s.desktop->children.empty())
    {
        Window* last = s.desktop->children.back();
        const size_t before = s.desktop->children.size();
        DestroyWindow(last->handle);
        if (s.desktop->children.size() == before) // a window that refuses to go is dropped from the list
            s.desktop->children.pop_back();
    }
    s.callDepth = 0;
    s.graveyard.clear();
    s.contexts.clear();
    s.classes.clear();
    {
        std::lock_guard lock(s.mutex);
        s.posted.clear();
        s.removedEntries = 0;
        s.slotTable.clear();
        s.freeSlots.clear();
    }
    s.desktop = nullptr;
    s.timers.clear();
    for (auto& [fd, callback] : s.descriptors)
        s.host->watchDescriptor(fd, false);
    s.descriptors.clear();
    s.quit = false;
    s.quitCode = 0;
    s.statusSeen = 0;
    s.active = s.focus = s.capture = s.activeBeforeLeaving = nullptr;
    s.applicationActive = false;
    s.altAlone = false;
    std::fill(std::begin(s.keyState), std::end(s.keyState), 0);
    std::fill(std::begin(s.inputState), std::end(s.inputState), 0);
    s.lastClick = {};
    s.cursor = nullptr;
    s.cursorCount = 0;
    s.nextAtom = 0xC000;
    forgetClipboard();
    s.host = nullptr;
}

Host* currentHost()
{
    return state().host;
}

void hostInput(const InputEvent& event)
{
    if (onOwnerThread())
        translateInput(event);
}

static Window* windowOfSurface(SurfaceId surface)
{
    State& s = state();
    if (!s.desktop || surface == 0)
        return nullptr;
    for (Window* window : s.desktop->children)
        if (window->surface == surface)
            return window;
    return nullptr;
}

void hostSurfaceMoved(SurfaceId surface, const QRect& geometry)
{
    if (!onOwnerThread())
        return;
    Window* window = windowOfSurface(surface);
    if (!window || (window->style & WS_MINIMIZE))
        return;
    State& s = state();
    s.hostMoving = true;
    setWindowPos(window, nullptr, geometry.x(), geometry.y(), geometry.width(), geometry.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    s.hostMoving = false;
}

void hostSurfaceFramed(SurfaceId surface, const QMargins& decoration, const QRect& geometry)
{
    if (!onOwnerThread())
        return;
    Window* window = windowOfSurface(surface);
    if (!window)
        return;
    window->decoration = decoration;
    if (window->style & WS_MINIMIZE)
        return;
    State& s = state();
    s.hostMoving = true;
    setWindowPos(window, nullptr, geometry.x(), geometry.y(), geometry.width(), geometry.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    s.hostMoving = false;
}

void hostCloseRequested(SurfaceId surface)
{
    if (!onOwnerThread())
        return;
    if (Window* window = windowOfSurface(surface))
        PostMessage(window->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void hostApplicationActivated(bool active, SurfaceId surface)
{
    if (!onOwnerThread())
        return;
    State& s = state();
    if (!active)
    {
        if (!s.applicationActive)
            return;
        Window* leaving = s.active;
        s.activeBeforeLeaving = leaving;
        s.active = nullptr;
        if (leaving)
        {
            send(leaving, WM_NCACTIVATE, FALSE, 0);
            send(leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (leaving->style & WS_MINIMIZE) ? 1 : 0), 0);
        }
        s.applicationActive = false;
        std::vector<HWND> tops;
        for (Window* window : s.desktop->children)
            tops.push_back(window->handle);
        for (HWND handle : tops)
            send(find(handle), WM_ACTIVATEAPP, FALSE, 0);
        setFocus(nullptr);
        return;
    }
    Window* window = windowOfSurface(surface);
    if (!window && s.activeBeforeLeaving && !s.activeBeforeLeaving->destroyed)
        window = s.activeBeforeLeaving;
    if (window && (window->style & WS_DISABLED))
        window = enabledPopup(window);
    if (window)
        activate(window, WA_ACTIVE);
}

void hostExposed(SurfaceId surface, const QRegion& region)
{
    if (!onOwnerThread())
        return;
    if (Window* window = windowOfSurface(surface))
        if (window->raster)
            state().host->present(surface, *window->raster, region);
}

void hostDescriptorReady(int fd)
{
    if (!onOwnerThread())
        return;
    State& s = state();
    auto found = s.descriptors.find(fd);
    if (found == s.descriptors.end())
        return;
    const std::function<void(int)> callback = found->second; // the callback may unwatch itself
    callback(fd);
}

void hostScreensChanged()
{
    if (!onOwnerThread())
        return;
    State& s = state();
    QRect virtualScreen;
    for (const ScreenInfo& screen : s.host->screens())
        virtualScreen |= screen.geometry;
    s.desktop->window = toRECT(virtualScreen);
    s.desktop->client = s.desktop->window;
    std::vector<HWND> tops;
    for (Window* window : s.desktop->children)
        tops.push_back(window->handle);
    for (HWND handle : tops)
        send(find(handle), WM_DISPLAYCHANGE, 32, MAKELPARAM(WORD(virtualScreen.width()), WORD(virtualScreen.height())));
}

void watchDescriptor(int fd, std::function<void(int)> onReadable)
{
    if (!onOwnerThread() || fd < 0 || !onReadable)
        return;
    State& s = state();
    const bool known = s.descriptors.count(fd) != 0;
    s.descriptors[fd] = std::move(onReadable);
    if (!known)
        s.host->watchDescriptor(fd, true);
}

void unwatchDescriptor(int fd)
{
    if (!onOwnerThread())
        return;
    State& s = state();
    if (s.descriptors.erase(fd))
        s.host->watchDescriptor(fd, false);
}

void addDefWindowProcHook(DefWindowProcHook hook)
{
    auto& list = hooks();
    if (hook && std::find(list.begin(), list.end(), hook) == list.end())
        list.push_back(hook);
}

void removeDefWindowProcHook(DefWindowProcHook hook)
{
    auto& list = hooks();
    list.erase(std::remove(list.begin(), list.end(), hook), list.end());
}

LRESULT defWindowProcWithout(DefWindowProcHook hook, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    steppedAside().push_back(SteppedAside{hook, window, message});
    const LRESULT result = DefWindowProc(window, message, wParam, lParam);
    steppedAside().pop_back();
    return result;
}

namespace detail
{
namespace
{
MenuBarService& menuBarServiceRecord()
{
    static MenuBarService service;
    return service;
}
} // namespace

void setMenuBarService(const MenuBarService& service)
{
    menuBarServiceRecord() = service;
}

const MenuBarService& menuBarService()
{
    return menuBarServiceRecord();
}

bool runDefWindowProcHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto list = hooks(); // a hook may remove itself
    for (DefWindowProcHook hook : list)
        if (!isSteppedAside(hook, window, message) && hook(window, message, wParam, lParam, result))
            return true;
    return false;
}
} // namespace detail

} // namespace platform
