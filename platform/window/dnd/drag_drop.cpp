// Drop targets per window and the drag loop: input is read here instead of going to the windows, everything else
// (timers, paints, posted messages) is dispatched as usual so the program goes on while the pointer moves.

#include "platform/window/api.h"
#include "platform/window/clipboard/clipboard.h"
#include "platform/window/clipboard/transfer.h"
#include "platform/window/dnd/drop_files.h"
#include "platform/window/dnd/offered_data.h"
#include "platform/window/host.h"

#include "platform/window/dnd/ole.h"
#include <cstring>

#include <map>

namespace
{

std::map<HWND, IDropTarget*>& targets()
{
    static std::map<HWND, IDropTarget*> registered;
    return registered;
}

// The target of the window under the point, or of the nearest parent that has one.
IDropTarget* targetAt(POINT point)
{
    for (HWND window = WindowFromPoint(point); window && IsWindow(window);)
    {
        if (auto found = targets().find(window); found != targets().end())
            return found->second;
        if (!(GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD))
            break;
        window = GetParent(window);
    }
    return nullptr;
}

DWORD keyState()
{
    const auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    DWORD state = 0;
    if (down(VK_LBUTTON))
        state |= MK_LBUTTON;
    if (down(VK_RBUTTON))
        state |= MK_RBUTTON;
    if (down(VK_MBUTTON))
        state |= MK_MBUTTON;
    if (down(VK_SHIFT))
        state |= MK_SHIFT;
    if (down(VK_CONTROL))
        state |= MK_CONTROL;
    if (down(VK_MENU))
        state |= MK_ALT;
    return state;
}

struct Drag
{
    IDataObject* data = nullptr;
    IDropSource* source = nullptr; // null for a drag from another program
    DWORD allowed = DROPEFFECT_NONE;
    IDropTarget* target = nullptr; // holds a reference, so a target revoked meanwhile stays valid
    DWORD effect = DROPEFFECT_NONE;
};

void leaveTarget(Drag& drag)
{
    if (!drag.target)
        return;
    IDropTarget* target = drag.target;
    drag.target = nullptr;
    target->DragLeave();
    target->Release();
}

void track(Drag& drag, POINT point, DWORD keys)
{
    IDropTarget* under = targetAt(point);
    DWORD effect = drag.allowed;
    const POINTL at{point.x, point.y};
    if (under != drag.target)
    {
        leaveTarget(drag);
        if (under)
        {
            under->AddRef();
            drag.target = under;
            if (FAILED(under->DragEnter(drag.data, keys, at, &effect)))
                effect = DROPEFFECT_NONE;
        }
        else
            effect = DROPEFFECT_NONE;
    }
    else if (drag.target)
    {
        if (FAILED(drag.target->DragOver(keys, at, &effect)))
            effect = DROPEFFECT_NONE;
    }
    else
        effect = DROPEFFECT_NONE;
    drag.effect = effect & drag.allowed;
    if (drag.source)
        drag.source->GiveFeedback(drag.effect);
}

// Ends the target's part: Drop when it takes the drag (no DragLeave follows), else DragLeave. The dropped effect.
DWORD dropOn(Drag& drag, DWORD keys, POINT point)
{
    if (!drag.target || drag.effect == DROPEFFECT_NONE)
    {
        leaveTarget(drag);
        return DROPEFFECT_NONE;
    }
    IDropTarget* target = drag.target;
    drag.target = nullptr;
    DWORD dropped = drag.allowed;
    if (FAILED(target->Drop(drag.data, keys, POINTL{point.x, point.y}, &dropped)))
        dropped = DROPEFFECT_NONE;
    target->Release();
    return dropped & drag.allowed;
}

// The drag from another program that the host reports now.
Drag& external()
{
    static Drag drag;
    return drag;
}

void endExternal()
{
    Drag& drag = external();
    if (drag.data)
        drag.data->Release();
    drag = Drag{};
}

bool isInputMessage(UINT message);

// The data object's text and file list as other programs take them, rendered once when the drag starts so that
// nothing reaches the data object after the drag.
std::vector<std::pair<std::string, std::string>> offersOf(IDataObject* data)
{
    std::vector<std::pair<std::string, std::string>> offers;
    FORMATETC text{CF_TEXT};
    STGMEDIUM medium;
    if (data->GetData(&text, &medium) == S_OK)
    {
        const auto* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
        if (bytes)
            offers.emplace_back(platform::textMimeType, platform::validUtf8(std::string_view(
                                                            bytes, strnlen(bytes, GlobalSize(medium.hGlobal)))));
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
    }
    FORMATETC files{CF_HDROP};
    if (data->GetData(&files, &medium) == S_OK)
    {
        const std::vector<std::string> paths = platform::dropFileNames(medium.hGlobal);
        if (!paths.empty())
            offers.emplace_back(platform::uriListMimeType, platform::uriListFromPaths(paths));
        ReleaseStgMedium(&medium);
    }
    return offers;
}

// Everything but input waiting in the queue: the drag owns the pointer and the keys.
void drainQueue()
{
    MSG message;
    for (int limit = 1000; limit > 0 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); --limit)
    {
        if (message.message == WM_QUIT)
        {
            PostQuitMessage(int(message.wParam));
            break;
        }
        if (isInputMessage(message.message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

// A host that reaches other programs runs the drag itself.
std::optional<HRESULT> hostDrag(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect)
{
    platform::Host* host = platform::currentHost();
    if (!host)
        return std::nullopt;
    bool cancelled = false;
    platform::DragRun run;
    run.own = data;
    run.offers = offersOf(data);
    run.allowed = allowed;
    run.queryContinue = [&](BOOL escape, DWORD keys)
    {
        const HRESULT answer = source->QueryContinueDrag(escape, keys);
        cancelled = cancelled || answer == DRAGDROP_S_CANCEL;
        return answer;
    };
    run.drain = drainQueue;
    const std::optional<DWORD> dropped = host->runDrag(run);
    if (!dropped)
        return std::nullopt;
    *effect = *dropped & allowed;
    return cancelled || *effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}

bool isInputMessage(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

} // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target)
{
    if (!target)
        return E_INVALIDARG;
    if (!IsWindow(window))
        return DRAGDROP_E_INVALIDHWND;
    if (targets().count(window))
        return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    targets()[window] = target;
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window)
{
    auto found = targets().find(window);
    if (found == targets().end())
        return DRAGDROP_E_NOTREGISTERED;
    IDropTarget* target = found->second;
    targets().erase(found);
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowedEffects, DWORD* effect)
{
    if (!data || !source || !effect)
        return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    data->AddRef();
    source->AddRef();
    if (const std::optional<HRESULT> ran = hostDrag(data, source, allowedEffects, effect))
    {
        source->Release();
        data->Release();
        return *ran;
    }
    Drag drag{data, source, allowedEffects};
    POINT point;
    GetCursorPos(&point);
    track(drag, point, keyState());

    HRESULT result = DRAGDROP_S_CANCEL;
    for (;;)
    {
        MSG message{};
        if (!GetMessage(&message, nullptr, 0, 0))
        {
            // The program is quitting, or nothing can ever arrive: the drag is cancelled and the quit stays pending.
            if (message.message == WM_QUIT)
                PostQuitMessage(int(message.wParam));
            leaveTarget(drag);
            break;
        }
        if (!isInputMessage(message.message))
        {
            TranslateMessage(&message);
            DispatchMessage(&message);
            continue;
        }
        const bool escape =
            (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && message.wParam == VK_ESCAPE;
        const DWORD keys = keyState();
        const HRESULT answer = source->QueryContinueDrag(escape ? TRUE : FALSE, keys);
        if (answer == DRAGDROP_S_CANCEL)
        {
            leaveTarget(drag);
            break;
        }
        if (answer == DRAGDROP_S_DROP)
        {
            result = DRAGDROP_S_DROP;
            *effect = dropOn(drag, keys, message.pt);
            break;
        }
        if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST)
            point = message.pt;
        track(drag, point, keys);
    }
    source->Release();
    data->Release();
    return result;
}

namespace platform
{

DWORD hostDragMove(IDataObject* data, POINT point, DWORD keyState, DWORD allowed)
{
    Drag& drag = external();
    if (drag.data != data)
    {
        leaveTarget(drag);
        endExternal();
        if (!data)
            return DROPEFFECT_NONE;
        data->AddRef();
        drag.data = data;
    }
    drag.allowed = allowed;
    track(drag, point, keyState);
    return drag.effect;
}

void hostDragLeave()
{
    leaveTarget(external());
    endExternal();
}

DWORD hostDrop(IDataObject* data, POINT point, DWORD keyState, DWORD allowed)
{
    hostDragMove(data, point, keyState, allowed);
    const DWORD dropped = dropOn(external(), keyState, point);
    endExternal();
    return dropped;
}

} // namespace platform

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL)
        GlobalFree(medium->hGlobal);
    *medium = STGMEDIUM{};
}
