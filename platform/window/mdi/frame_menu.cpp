// The maximized child's entries in the frame's menu bar.

#include "platform/window/mdi/frame_menu.h"

#include "platform/window/mdi/client.h"
#include "platform/window/mdi/non_client.h"
#include "platform/window/menus/menu.h"

#include <map>

namespace platform::mdi
{

namespace
{

// The buttons at the end of the bar, in their order.
constexpr UINT buttonIds[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};

struct Entries
{
    HMENU bar = nullptr;    // the menu the entries went into
    HWND child = nullptr;   // whose they are
    HMENU system = nullptr; // the child's system menu, the bar's first entry
};

std::map<HWND, Entries>& entries()
{
    static std::map<HWND, Entries> byClient;
    return byClient;
}

UINT entryId(HMENU popup)
{
    return UINT(reinterpret_cast<uintptr_t>(popup)); // a popup entry carries the low bits of its handle as its id
}

bool isButtonId(UINT id)
{
    return id == SC_MINIMIZE || id == SC_RESTORE || id == SC_CLOSE;
}

bool ownerDrawnAt(HMENU menu, int position, UINT id)
{
    MENUITEMINFO info;
    info.fMask = MIIM_FTYPE | MIIM_ID;
    return GetMenuItemInfo(menu, UINT(position), TRUE, &info) && (info.fType & MFT_OWNERDRAW) && info.wID == id;
}

bool present(const Entries& now)
{
    if (!IsMenu(now.bar) || GetSubMenu(now.bar, 0) != now.system)
        return false;
    const int count = GetMenuItemCount(now.bar);
    return count >= 4 && ownerDrawnAt(now.bar, count - 1, SC_CLOSE);
}

void remove(const Entries& now)
{
    if (!IsMenu(now.bar))
        return;
    if (now.system != nullptr && GetSubMenu(now.bar, 0) == now.system)
        RemoveMenu(now.bar, 0, MF_BYPOSITION); // the system menu stays the child's
    for (auto id = std::rbegin(buttonIds); id != std::rend(buttonIds); ++id)
    {
        const int last = GetMenuItemCount(now.bar) - 1;
        if (last >= 0 && ownerDrawnAt(now.bar, last, *id))
            RemoveMenu(now.bar, UINT(last), MF_BYPOSITION);
    }
}

void insert(Entries& now, HMENU bar, HWND child)
{
    const HMENU system = GetSystemMenu(child, FALSE);
    if (bar == nullptr || system == nullptr)
        return;
    if (!InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(system), nullptr))
        return;
    const DWORD style = DWORD(GetWindowLongPtr(child, GWL_STYLE));
    AppendMenu(bar, MF_OWNERDRAW | MF_RIGHTJUSTIFY | ((style & WS_MINIMIZEBOX) ? 0 : MF_GRAYED), SC_MINIMIZE, nullptr);
    AppendMenu(bar, MF_OWNERDRAW, SC_RESTORE, nullptr);
    AppendMenu(bar, MF_OWNERDRAW | (buttonEnabled(child, CaptionButton::Close) ? 0 : MF_GRAYED), SC_CLOSE, nullptr);
    now = Entries{bar, child, system};
}

} // namespace

void updateFrameMenu(HWND client)
{
    const HWND frame = GetParent(client);
    const HMENU bar = frame != nullptr ? GetMenu(frame) : nullptr;
    const HWND active = activeChild(client);
    const HWND wanted =
        active != nullptr && IsZoomed(active) && (GetWindowLongPtr(active, GWL_STYLE) & WS_SYSMENU) ? active : nullptr;
    Entries& now = entries()[client];
    if (now.child == wanted && now.bar == bar && (wanted == nullptr || present(now)))
        return;
    const bool hadEntries = now.child != nullptr;
    remove(now);
    now = Entries{};
    if (wanted != nullptr)
        insert(now, bar, wanted);
    // Only a change is drawn: drawing measures the frame again, which asks for this once more.
    if (frame != nullptr && (hadEntries || now.child != nullptr))
        DrawMenuBar(frame);
}

void forgetFrameMenu(HWND client)
{
    const auto found = entries().find(client);
    if (found == entries().end())
        return;
    remove(found->second);
    entries().erase(found);
}

HWND frameMenuChild(HWND client)
{
    const auto found = entries().find(client);
    return found != entries().end() && IsWindow(found->second.child) ? found->second.child : nullptr;
}

bool isChildSystemCommand(HWND client, UINT id)
{
    const auto found = entries().find(client);
    if (found == entries().end() || found->second.child == nullptr)
        return false;
    return id >= 0xF000 || GetMenuState(found->second.system, id, MF_BYCOMMAND) != UINT(-1);
}

bool measureFrameMenuEntry(HWND client, MEASUREITEMSTRUCT& item)
{
    const HWND child = frameMenuChild(client);
    if (item.CtlType != ODT_MENU || child == nullptr || item.itemData != 0)
        return false;
    if (item.itemID == entryId(entries()[client].system))
        item.itemWidth = UINT(GetSystemMetrics(SM_CXSMICON) + 4);
    else if (isButtonId(item.itemID))
        item.itemWidth = UINT(GetSystemMetrics(SM_CXSIZE));
    else
        return false;
    item.itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
    return true;
}

bool drawFrameMenuEntry(HWND client, const DRAWITEMSTRUCT& item)
{
    const HWND child = frameMenuChild(client);
    if (item.CtlType != ODT_MENU || child == nullptr || item.itemData != 0)
        return false;
    const RECT& r = item.rcItem;
    const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (item.itemID == entryId(entries()[client].system))
    {
        const int side = std::min(rect.width(), rect.height());
        paintWindowIcon(item.hDC, QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side), child);
        return true;
    }
    if (!isButtonId(item.itemID))
        return false;
    const CaptionButton button = item.itemID == SC_MINIMIZE  ? CaptionButton::Minimize
                                 : item.itemID == SC_RESTORE ? CaptionButton::Maximize
                                                             : CaptionButton::Close;
    const int height = std::max(0, rect.height() - 4);
    const QRect face(rect.left() + 1, rect.top() + 2, std::max(0, rect.width() - 2), height);
    paintButtonFace(item.hDC, face, button, item.itemID == SC_RESTORE, (item.itemState & ODS_SELECTED) != 0,
                    !(item.itemState & (ODS_GRAYED | ODS_DISABLED)));
    return true;
}

bool initFrameMenuPopup(HWND client, HMENU popup, LPARAM lParam)
{
    // Opened from the frame's bar, the child's system menu is still the child's to bring up to date.
    const HWND child = frameMenuChild(client);
    if (child == nullptr || popup != entries()[client].system)
        return false;
    SendMessage(child, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(LOWORD(lParam), TRUE));
    return true;
}

} // namespace platform::mdi
