// The system menu: each window's own copy of the default menu, and its entries enabled for the window's state.

#include "platform/window/api.h"
#include "platform/window/host.h"
#include "platform/window/menus/menu_bar.h"

#include <map>

namespace platform::menus
{

namespace
{

struct SystemMenus
{
    Host* host = nullptr; // window handles of an earlier host name nothing now
    std::map<HWND, HMENU> byWindow;
};

SystemMenus& systemMenus()
{
    static SystemMenus instance;
    return instance;
}

// Forgets the menus of windows that are gone, destroying the copies.
void prune()
{
    SystemMenus& menus = systemMenus();
    const bool sameHost = menus.host == currentHost();
    for (auto it = menus.byWindow.begin(); it != menus.byWindow.end();)
    {
        if (sameHost && IsWindow(it->first))
        {
            ++it;
            continue;
        }
        if (IsMenu(it->second))
            DestroyMenu(it->second);
        it = menus.byWindow.erase(it);
    }
    menus.host = currentHost();
}

HMENU makeDefault(HWND window)
{
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return nullptr;
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    find(menu)->systemMenuOf = window;
    return menu;
}

} // namespace

bool isSystemMenu(HMENU handle)
{
    const Menu* menu = find(handle);
    return menu != nullptr && menu->systemMenuOf != nullptr;
}

void updateSystemMenu(HWND window, HMENU menu)
{
    const Menu* record = find(menu);
    if (record == nullptr || record->systemMenuOf != window)
        return;
    const DWORD style = DWORD(GetWindowLongPtr(window, GWL_STYLE));
    const bool iconic = IsIconic(window);
    const bool zoomed = IsZoomed(window);
    const auto enable = [&](UINT command, bool enabled)
    { EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)); };
    enable(SC_RESTORE, iconic || zoomed);
    enable(SC_MOVE, !zoomed);
    enable(SC_SIZE, (style & WS_THICKFRAME) && !iconic && !zoomed);
    enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic);
    enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed);
    enable(SC_CLOSE, !(GetClassLongPtr(window, GCL_STYLE) & CS_NOCLOSE));
}

} // namespace platform::menus

using namespace platform::menus;

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    ensureInstalled();
    prune();
    if (!IsWindow(window))
        return nullptr;
    auto& byWindow = systemMenus().byWindow;
    const auto it = byWindow.find(window);
    if (revert)
    {
        if (it != byWindow.end())
        {
            DestroyMenu(it->second);
            byWindow.erase(it);
        }
        return nullptr;
    }
    if (!(GetWindowLongPtr(window, GWL_STYLE) & WS_SYSMENU))
        return nullptr;
    if (it != byWindow.end() && IsMenu(it->second))
        return it->second;
    const HMENU menu = makeDefault(window);
    if (menu != nullptr)
        byWindow[window] = menu;
    return menu;
}
