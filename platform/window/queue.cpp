// The message queue of the owning thread: posting from any thread, retrieval in the platform's order, timers,
// dispatching, key translation, and the turning of host input into mouse and key messages.

#include "platform/window/system.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

using namespace platform;
using namespace platform::detail;

namespace
{

const HWND threadMessagesOnly = reinterpret_cast<HWND>(intptr_t(-1));

bool inRange(UINT message, UINT first, UINT last)
{
    // 0, 0 selects everything; a first above the last selects everything outside (last, first).
    if (first == 0 && last == 0)
        return true;
    if (first <= last)
        return message >= first && message <= last;
    return message >= first || message <= last;
}

bool matchesWindow(HWND message, HWND filter)
{
    if (!filter)
        return true;
    if (filter == threadMessagesOnly)
        return message == nullptr;
    if (message == filter)
        return true;
    Window* window = find(message);
    Window* ancestor = find(filter);
    return window && ancestor && isAncestor(ancestor, window);
}

UINT kindOf(const QueueEntry& entry)
{
    const UINT message = entry.message.message;
    if (!entry.input)
        return QS_POSTMESSAGE;
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return QS_KEY;
    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE)
        return QS_MOUSEMOVE;
    return QS_MOUSEBUTTON;
}

UINT allowedKinds(UINT flags)
{
    const UINT kinds = flags >> 16;
    return kinds ? kinds : QS_ALLINPUT;
}

BYTE leftRight(BYTE virtualKey, LPARAM lParam)
{
    const int scan = (lParam >> 16) & 0xFF;
    const bool extended = (lParam & KF_EXTENDED_BIT) != 0;
    switch (virtualKey)
    {
        case VK_SHIFT:
            return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
        case VK_CONTROL:
            return extended ? VK_RCONTROL : VK_LCONTROL;
        case VK_MENU:
            return extended ? VK_RMENU : VK_LMENU;
        default:
            return 0;
    }
}

void setKey(BYTE* keys, BYTE virtualKey, bool down)
{
    if (down)
    {
        if (!(keys[virtualKey] & 0x80))
            keys[virtualKey] ^= 0x01; // toggled on every press
        keys[virtualKey] |= 0x80;
    }
    else
        keys[virtualKey] &= BYTE(~0x80);
}

void setKeyPair(BYTE* keys, BYTE virtualKey, LPARAM lParam, bool down)
{
    setKey(keys, virtualKey, down);
    if (const BYTE side = leftRight(virtualKey, lParam))
    {
        setKey(keys, side, down);
        // The generic key is down while either side is.
        const BYTE left = virtualKey == VK_SHIFT ? VK_LSHIFT : virtualKey == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        if ((keys[left] | keys[left + 1]) & 0x80)
            keys[virtualKey] |= 0x80;
        else
            keys[virtualKey] &= BYTE(~0x80);
    }
}

void applyToKeyState(const MSG& message)
{
    State& s = state();
    BYTE* keys = s.keyState;
    switch (message.message)
    {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            setKeyPair(keys, BYTE(message.wParam), message.lParam, true);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            setKeyPair(keys, BYTE(message.wParam), message.lParam, false);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            setKey(keys, VK_LBUTTON, true);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            setKey(keys, VK_LBUTTON, false);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
            setKey(keys, VK_RBUTTON, true);
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            setKey(keys, VK_RBUTTON, false);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK:
            setKey(keys, VK_MBUTTON, true);
            break;
        case WM_MBUTTONUP:
        case WM_NCMBUTTONUP:
            setKey(keys, VK_MBUTTON, false);
            break;
        default:
            break;
    }
}

// The synthesised WM_PAINT: the first visible window (top of the z-order first, parents before children) with a
// non-empty update region. A window whose only need is its frame gets WM_NCPAINT here and no WM_PAINT.
Window* windowToPaint(HWND filter)
{
    Window* found = nullptr;
    forEachWindow(
        [&](Window* window)
        {
            // A minimized child window still shows its frame (a caption strip); a minimized top-level window
            // shows nothing.
            const bool minimized = window->style & WS_MINIMIZE;
            if (!isVisible(window) || (minimized && isTopLevel(window)))
                return true;
            if (window->frameDirty)
            {
                window->frameDirty = false;
                const HWND handle = window->handle;
                send(window, WM_NCPAINT, 1, 0);
                if (!find(handle))
                    return true;
            }
            if (!minimized && !window->update.isEmpty() && matchesWindow(window->handle, filter))
            {
                found = window;
                return false;
            }
            return true;
        });
    return found;
}

Timer* dueTimer(HWND filter, uint64_t now)
{
    State& s = state();
    Timer* found = nullptr;
    for (Timer& timer : s.timers)
    {
        if (timer.due > now || !matchesWindow(timer.window, filter))
            continue;
        if (!found || timer.due < found->due)
            found = &timer;
    }
    return found;
}

std::optional<uint64_t> nextDeadline()
{
    State& s = state();
    std::optional<uint64_t> deadline;
    for (const Timer& timer : s.timers)
        if (!deadline || timer.due < *deadline)
            deadline = timer.due;
    return deadline;
}

// Messages taken from the middle of the queue leave a mark that later scans skip, so that removing a range from a
// long queue does not move the rest again and again; the marks are cleared from the front and now and then in bulk.
void takeOut(State& s, std::deque<QueueEntry>::iterator entry)
{
    entry->removed = true;
    ++s.removedEntries;
}

void compact(State& s)
{
    while (!s.posted.empty() && s.posted.front().removed)
    {
        s.posted.pop_front();
        --s.removedEntries;
    }
    if (s.removedEntries > 64 && s.removedEntries * 2 > s.posted.size())
    {
        s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [](const QueueEntry& e) { return e.removed; }),
                       s.posted.end());
        s.removedEntries = 0;
    }
}

size_t queued(const State& s)
{
    return s.posted.size() - s.removedEntries;
}

bool peek(MSG* out, HWND filter, UINT first, UINT last, UINT flags)
{
    State& s = state();
    s.host->dispatchPending();
    const UINT kinds = allowedKinds(flags);
    const bool remove = flags & PM_REMOVE;
    MSG message;
    bool found = false;
    bool input = false;
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it)
        {
            if (it->removed || !(kindOf(*it) & kinds) || !inRange(it->message.message, first, last) ||
                !matchesWindow(it->message.hwnd, filter))
                continue;
            if (it->message.hwnd && !find(it->message.hwnd))
            {
                takeOut(s, it); // the window is gone
                continue;
            }
            message = it->message;
            input = it->input;
            found = true;
            if (remove)
                takeOut(s, it);
            break;
        }
        compact(s);
    }
    if (found)
    {
        if (remove)
        {
            if (input)
                applyToKeyState(message);
            s.messageTime = message.time;
            s.messagePos = message.pt;
        }
        *out = message;
        return true;
    }

    if (s.quit && (kinds & QS_POSTMESSAGE) && inRange(WM_QUIT, first, last))
    {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = WPARAM(s.quitCode);
        out->time = GetTickCount();
        if (remove)
            s.quit = false;
        return true;
    }

    if ((kinds & QS_PAINT) && inRange(WM_PAINT, first, last))
        if (Window* window = windowToPaint(filter))
        {
            *out = MSG{};
            out->hwnd = window->handle;
            out->message = WM_PAINT;
            out->time = GetTickCount();
            return true;
        }

    if ((kinds & QS_TIMER) && inRange(WM_TIMER, first, last))
    {
        const uint64_t now = s.host->now();
        if (Timer* timer = dueTimer(filter, now))
        {
            *out = MSG{};
            out->hwnd = timer->window;
            out->message = WM_TIMER;
            out->wParam = timer->id;
            out->lParam = reinterpret_cast<LPARAM>(timer->procedure);
            out->time = DWORD(now);
            out->pt = s.messagePos;
            if (remove)
                timer->due = now + timer->interval;
            return true;
        }
    }
    return false;
}

bool appendInput(MSG message)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (queued(s) >= POSTED_MESSAGE_LIMIT)
        return false;
    // Mouse moves that follow one another unread are merged, as the platform does.
    if (message.message == WM_MOUSEMOVE && !s.posted.empty())
    {
        QueueEntry& last = s.posted.back();
        if (!last.removed && last.input && last.message.message == WM_MOUSEMOVE && last.message.hwnd == message.hwnd &&
            last.message.wParam == message.wParam)
        {
            last.message = message;
            return true;
        }
    }
    s.posted.push_back(QueueEntry{message, true});
    return true;
}

WPARAM mouseKeys()
{
    const BYTE* keys = state().inputState;
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

LPARAM packPoint(int x, int y)
{
    return MAKELPARAM(WORD(SHORT(x)), WORD(SHORT(y)));
}

UINT buttonMessage(int button, bool down, bool nonClient)
{
    UINT base = button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    if (!down)
        base += 1;
    if (nonClient)
        base = base - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
    return base;
}

// A press inside an MDI child that its client does not hold active activates it, as a press in an inactive
// top-level window does.
bool inInactiveMdiChild(Window* window)
{
    for (Window* w = window; w && (w->style & WS_CHILD); w = w->parent)
        if (w->exStyle & WS_EX_MDICHILD)
        {
            const HWND handle = w->handle;
            return send(w->parent, WM_MDIGETACTIVE, 0, 0) != reinterpret_cast<LRESULT>(handle);
        }
    return false;
}

// The window a mouse event belongs to, and where in it.
Window* mouseTarget(POINT point, LRESULT* hit)
{
    State& s = state();
    if (s.capture)
    {
        *hit = HTCLIENT;
        return s.capture;
    }
    Window* window = find(WindowFromPoint(point));
    for (int guard = 0; window && guard < 64; ++guard)
    {
        const HWND handle = window->handle;
        *hit = send(window, WM_NCHITTEST, 0, packPoint(point.x, point.y));
        if (!find(handle))
            return nullptr;
        if (*hit != HTTRANSPARENT)
            return window;
        window = (window->style & WS_CHILD) ? window->parent : nullptr;
    }
    return nullptr;
}

void translateMouse(const InputEvent& event)
{
    State& s = state();
    const POINT point = event.point;
    const bool down = event.kind == InputEvent::Kind::ButtonDown;
    const bool up = event.kind == InputEvent::Kind::ButtonUp;
    const int button = event.button == VK_RBUTTON || event.button == VK_MBUTTON ? event.button : VK_LBUTTON;
    if (down)
        setKey(s.inputState, BYTE(button), true);
    if (up)
        setKey(s.inputState, BYTE(button), false);

    if (event.kind == InputEvent::Kind::Wheel || event.kind == InputEvent::Kind::HorizontalWheel)
    {
        Window* target = s.focus ? s.focus : s.active;
        if (!target)
            return;
        MSG message;
        message.hwnd = target->handle;
        message.message = event.kind == InputEvent::Kind::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        message.wParam = MAKEWPARAM(WORD(mouseKeys()), WORD(SHORT(event.delta)));
        message.lParam = packPoint(point.x, point.y);
        message.time = DWORD(event.time);
        message.pt = point;
        appendInput(message);
        return;
    }

    LRESULT hit = HTNOWHERE;
    Window* window = mouseTarget(point, &hit);
    if (!window)
        return;
    HWND handle = window->handle;
    const DWORD time = DWORD(event.time);

    UINT mouseMessage = down ? buttonMessage(button, true, false)
                        : up ? buttonMessage(button, false, false)
                             : WM_MOUSEMOVE;
    if (down && !s.capture)
    {
        Window* top = root(window);
        if (top->style & WS_DISABLED)
        {
            // A click on a disabled window brings its enabled owned window forward and is discarded.
            if (Window* popup = enabledPopup(top))
                activate(popup, WA_CLICKACTIVE);
            return;
        }
        if (top != s.active || !s.applicationActive || inInactiveMdiChild(window))
        {
            const LRESULT answer = send(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                                        MAKELPARAM(WORD(hit), WORD(mouseMessage)));
            if (!find(handle))
                return;
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && find(top->handle))
            {
                activate(top, WA_CLICKACTIVE);
                if (!find(handle))
                    return;
            }
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return;
        }
    }
    if (!up && !s.capture)
    {
        send(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), MAKELPARAM(WORD(hit), WORD(mouseMessage)));
        if (!find(handle))
            return;
    }

    const bool nonClient = hit != HTCLIENT;
    MSG message;
    message.hwnd = handle;
    message.time = time;
    message.pt = point;
    if (nonClient)
    {
        message.message = down ? buttonMessage(button, true, true)
                          : up ? buttonMessage(button, false, true)
                               : WM_NCMOUSEMOVE;
        message.wParam = WPARAM(hit);
        message.lParam = packPoint(point.x, point.y);
    }
    else
    {
        const RECT client = screenClientRect(window);
        message.message = mouseMessage;
        message.wParam = mouseKeys();
        message.lParam = packPoint(point.x - client.left, point.y - client.top);
    }

    if (down)
    {
        // A second press of the same button on the same window soon enough and close enough is a double click:
        // in the client area only for classes with CS_DBLCLKS, in the frame always.
        State::Click& last = s.lastClick;
        const bool wantsDouble = nonClient || (window->windowClass->style & CS_DBLCLKS);
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        const int cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        const bool isDouble = wantsDouble && last.window == handle && last.message == message.message &&
                              event.time - last.time <= GetDoubleClickTime() &&
                              std::abs(point.x - last.point.x) <= cx && std::abs(point.y - last.point.y) <= cy;
        if (isDouble)
        {
            message.message += 2;
            last = {};
        }
        else
            last = State::Click{handle, message.message, event.time, point};

        if (!nonClient && (window->style & WS_CHILD))
        {
            // Ancestors hear of presses in their child windows.
            for (Window* child = window;
                 child && (child->style & WS_CHILD) && !(child->exStyle & WS_EX_NOPARENTNOTIFY);)
            {
                Window* parent = child->parent;
                const RECT parentClient = screenClientRect(parent);
                send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WORD(mouseMessage), 0),
                     packPoint(point.x - parentClient.left, point.y - parentClient.top));
                if (!find(handle) || !find(parent->handle))
                    return;
                child = parent;
            }
        }
    }
    appendInput(message);
}

void translateKey(const InputEvent& event)
{
    State& s = state();
    const bool down = event.kind == InputEvent::Kind::KeyDown;
    const BYTE virtualKey = BYTE(event.virtualKey);
    LPARAM lParam = 1 | (LPARAM(event.scanCode & 0xFF) << 16) | (event.extended ? KF_EXTENDED_BIT : 0);
    const bool wasDown = s.inputState[virtualKey] & 0x80;
    setKeyPair(s.inputState, virtualKey, lParam, down);
    const bool alt = s.inputState[VK_MENU] & 0x80;
    const bool control = s.inputState[VK_CONTROL] & 0x80;
    if (alt)
        lParam |= KF_ALTDOWN_BIT;
    if (!down || wasDown)
        lParam |= KF_REPEAT_BIT;
    if (!down)
        lParam |= KF_UP_BIT;

    Window* target = s.focus;
    bool system = ((alt || virtualKey == VK_MENU) && !control) || virtualKey == VK_F10;
    if (!target)
    {
        target = s.active;
        system = true;
    }
    if (!target)
        return;
    MSG message;
    message.hwnd = target->handle;
    message.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    message.wParam = virtualKey;
    message.lParam = lParam;
    message.time = DWORD(event.time);
    message.pt = s.host->cursorPos();
    if (down)
    {
        char32_t character = event.character;
        if (!character)
        {
            char32_t buffer[4];
            if (s.host->toUnicode(virtualKey, UINT(event.scanCode), s.inputState, buffer, 4) == 1)
                character = buffer[0];
        }
        message.lPrivate = DWORD(character);
    }
    appendInput(message);
}

} // namespace

namespace platform::detail
{

void translateInput(const InputEvent& event)
{
    switch (event.kind)
    {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            translateKey(event);
            break;
        default:
            translateMouse(event);
            break;
    }
}

void purgeMessages(HWND window)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(),
                                  [&](const QueueEntry& entry)
                                  { return entry.removed || entry.message.hwnd == window; }),
                   s.posted.end());
    s.removedEntries = 0;
}

void dropTimers(HWND window)
{
    auto& timers = state().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
                 timers.end());
}

void clearInputTracking(Window* window)
{
    State& s = state();
    if (s.lastClick.window == window->handle)
        s.lastClick = {};
}

} // namespace platform::detail

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT flags)
{
    if (!onOwnerThread() || !message)
        return FALSE;
    releaseGraveyard();
    if (peek(message, window, first, last, flags))
        return TRUE;
    presentDirtySurfaces();
    return FALSE;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last)
{
    if (!onOwnerThread() || !message)
        return FALSE;
    State& s = state();
    releaseGraveyard();
    for (;;)
    {
        if (peek(message, window, first, last, PM_REMOVE))
            return message->message == WM_QUIT ? FALSE : TRUE;
        presentDirtySurfaces();
        if (!s.host->wait(nextDeadline()))
        {
            // Nothing can ever arrive: answer as for WM_QUIT rather than block or spin.
            *message = MSG{};
            message->message = WM_QUIT;
            return FALSE;
        }
    }
}

BOOL WaitMessage()
{
    if (!onOwnerThread())
        return FALSE;
    State& s = state();
    MSG message;
    if (peek(&message, nullptr, 0, 0, PM_NOREMOVE))
        return TRUE;
    presentDirtySurfaces();
    return s.host->wait(nextDeadline()) ? TRUE : FALSE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = state();
    if (!s.host)
        return FALSE;
    if (window == HWND_BROADCAST)
    {
        if (s.owner != std::this_thread::get_id())
        {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return FALSE;
        }
        std::vector<HWND> tops;
        for (Window* top : s.desktop->children)
            tops.push_back(top->handle);
        for (HWND top : tops)
            PostMessage(top, message, wParam, lParam);
        return TRUE;
    }
    MSG entry;
    entry.hwnd = window;
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    entry.time = DWORD(s.host->now());
    {
        std::lock_guard lock(s.mutex);
        if (window && !find(window))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (queued(s) >= POSTED_MESSAGE_LIMIT)
        {
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        }
        s.posted.push_back(QueueEntry{entry, false});
    }
    if (s.owner != std::this_thread::get_id())
        s.host->wake();
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = state();
    if (!s.host || threadId != s.ownerThreadId)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return PostMessage(nullptr, message, wParam, lParam);
}

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handle == HWND_BROADCAST)
    {
        if (!onOwnerThread())
            return 0;
        std::vector<HWND> tops;
        for (Window* top : state().desktop->children)
            tops.push_back(top->handle);
        for (HWND top : tops)
            send(find(top), message, wParam, lParam);
        return 1;
    }
    Window* window = lookup(handle);
    if (!window)
        return 0;
    return send(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    if (!onOwnerThread())
        return;
    State& s = state();
    s.quit = true;
    s.quitCode = exitCode;
}

BOOL TranslateMessage(const MSG* message)
{
    if (!onOwnerThread() || !message)
        return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)
        return FALSE;
    if (!message->lPrivate)
        return FALSE;
    // The character is posted, and posted messages come before input still waiting: typed ahead, the next key comes
    // after it (a menu opened by the character sees the keys that follow).
    State& s = state();
    MSG entry;
    entry.hwnd = message->hwnd;
    entry.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    entry.wParam = WPARAM(message->lPrivate);
    entry.lParam = message->lParam;
    entry.time = message->time;
    entry.pt = message->pt;
    std::lock_guard lock(s.mutex);
    if (!find(message->hwnd) || queued(s) >= POSTED_MESSAGE_LIMIT)
        return FALSE;
    const auto firstInput =
        std::find_if(s.posted.begin(), s.posted.end(), [](const QueueEntry& e) { return e.input && !e.removed; });
    s.posted.insert(firstInput, QueueEntry{entry, false});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* message)
{
    if (!onOwnerThread() || !message)
        return 0;
    State& s = state();
    if (message->message == WM_TIMER && message->lParam)
    {
        // Only a procedure that a live timer registered is called; a posted WM_TIMER cannot name code to run.
        const TIMERPROC procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        for (const Timer& timer : s.timers)
            if (timer.window == message->hwnd && timer.id == message->wParam && timer.procedure == procedure)
            {
                ++s.callDepth;
                procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
                --s.callDepth;
                releaseGraveyard();
                return 0;
            }
        return 0;
    }
    if (!message->hwnd)
        return 0;
    Window* window = find(message->hwnd);
    if (!window)
        return 0;
    return send(window, message->message, message->wParam, message->lParam);
}

DWORD GetQueueStatus(UINT flags)
{
    if (!onOwnerThread())
        return 0;
    State& s = state();
    s.host->dispatchPending();
    UINT present = 0;
    {
        std::lock_guard lock(s.mutex);
        for (const QueueEntry& entry : s.posted)
            if (!entry.removed)
                present |= kindOf(entry);
    }
    if (s.quit)
        present |= QS_POSTMESSAGE;
    bool paint = false;
    forEachWindow(
        [&](Window* window)
        {
            if (isVisible(window) && !(window->style & WS_MINIMIZE) && !window->update.isEmpty())
                paint = true;
            return !paint;
        });
    if (paint)
        present |= QS_PAINT;
    const uint64_t now = s.host->now();
    for (const Timer& timer : s.timers)
        if (timer.due <= now)
            present |= QS_TIMER;
    present &= flags;
    const UINT arrived = present & ~s.statusSeen;
    s.statusSeen = present;
    return DWORD(present << 16) | arrived;
}

LONG GetMessageTime()
{
    return onOwnerThread() ? LONG(state().messageTime) : 0;
}

DWORD GetMessagePos()
{
    if (!onOwnerThread())
        return 0;
    const POINT point = state().messagePos;
    return MAKELONG(WORD(SHORT(point.x)), WORD(SHORT(point.y)));
}

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT interval, TIMERPROC procedure)
{
    if (!onOwnerThread())
        return 0;
    State& s = state();
    if (handle && !lookup(handle))
        return 0;
    interval = std::clamp(interval, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const uint64_t due = s.host->now() + interval;
    if (handle || id)
        for (Timer& timer : s.timers)
            if (timer.window == handle && timer.id == id)
            {
                timer.interval = interval;
                timer.due = due;
                timer.procedure = procedure;
                return handle ? (id ? id : 1) : id;
            }
    if (!handle)
    {
        // A timer of no window gets an id of its own.
        auto used = [&](UINT_PTR candidate)
        {
            return std::any_of(s.timers.begin(), s.timers.end(),
                               [&](const Timer& t) { return !t.window && t.id == candidate; });
        };
        do
            id = s.nextTimerId++;
        while (id == 0 || used(id));
    }
    s.timers.push_back(Timer{handle, id, interval, due, procedure});
    return handle ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND handle, UINT_PTR id)
{
    if (!onOwnerThread())
        return FALSE;
    auto& timers = state().timers;
    const auto found =
        std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == handle && t.id == id; });
    if (found == timers.end())
        return FALSE;
    timers.erase(found);
    return TRUE;
}

DWORD GetTickCount()
{
    Host* host = state().host;
    return host ? DWORD(host->now()) : 0;
}

uint64_t GetTickCount64()
{
    Host* host = state().host;
    return host ? host->now() : 0;
}

UINT GetDoubleClickTime()
{
    Host* host = state().host;
    return host ? host->doubleClickTime() : 500;
}

void platform::Host::sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Sleep(DWORD milliseconds)
{
    if (Host* host = state().host)
        host->sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

SHORT GetKeyState(int virtualKey)
{
    if (!onOwnerThread() || virtualKey < 0 || virtualKey > 255)
        return 0;
    const BYTE value = state().keyState[virtualKey];
    return SHORT(((value & 0x80) ? 0x8000 : 0) | (value & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    Host* host = state().host;
    if (!host || virtualKey < 0 || virtualKey > 255)
        return 0;
    return host->asyncKeyState(virtualKey);
}

BOOL GetKeyboardState(BYTE* keys)
{
    if (!onOwnerThread() || !keys)
        return FALSE;
    std::copy(std::begin(state().keyState), std::end(state().keyState), keys);
    return TRUE;
}

int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keys, char32_t* out, int size, UINT)
{
    Host* host = state().host;
    if (!host || !keys || !out || size <= 0)
        return 0;
    return host->toUnicode(virtualKey, scanCode, keys, out, size);
}

int ToAscii(UINT virtualKey, UINT scanCode, const BYTE* keys, WORD* out, UINT flags)
{
    char32_t buffer[4];
    const int count = ToUnicode(virtualKey, scanCode, keys, buffer, 4, flags);
    if (count != 1 || buffer[0] > 0xFF || !out)
        return 0;
    *out = WORD(buffer[0]);
    return 1;
}

SHORT VkKeyScan(char character)
{
    Host* host = state().host;
    if (!host)
        return -1;
    return host->vkKeyScan(char32_t(uint8_t(character)));
}

BOOL GetCursorPos(POINT* point)
{
    Host* host = state().host;
    if (!host || !point)
        return FALSE;
    *point = host->cursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (!onOwnerThread())
        return FALSE;
    state().host->setCursorPos(POINT{x, y});
    return TRUE;
}
