#pragma once
// The records behind menu handles: a menu with its entries, the handle table with generations, and the lookups the
// menu calls, the layout and the tracker share. Not for callers outside platform/window/menus.

#include "platform/window/menus/menu.h"

#include <string>
#include <vector>

namespace platform::menus
{

struct Item
{
    UINT type = MFT_STRING; // MFT_ bits
    UINT state = 0;         // MFS_ bits
    UINT id = 0;
    HMENU submenu = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr; // the entry picture (HBMMENU_CALLBACK: drawn by the owner)
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;

    bool separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool ownerDrawn() const { return (type & MFT_OWNERDRAW) != 0; }
    bool disabled() const { return (state & MFS_GRAYED) != 0; }
    bool callbackBitmap() const { return bitmap == HBMMENU_CALLBACK; }
    // WM_MENUSELECT and GetMenuState flags of the entry.
    UINT flags() const;
};

struct Menu
{
    HMENU handle = nullptr;
    bool bar = false; // made by CreateMenu
    std::vector<Item> items;
    DWORD style = 0; // MNS_ bits
    UINT maxHeight = 0;
    HBRUSH background = nullptr;
    DWORD helpId = 0;
    ULONG_PTR menuData = 0;
    HWND systemMenuOf = nullptr; // the window whose system menu this is
};

// The live menu a handle names, or null (the last error set when the handle is not null).
Menu* lookup(HMENU handle);
// Same without touching the last error.
Menu* find(HMENU handle);

// The entry that MF_BYCOMMAND or MF_BYPOSITION names, with the menu holding it; null when there is none.
struct Found
{
    Menu* menu = nullptr;
    int position = -1;
    Item* item() const { return menu != nullptr ? &menu->items[size_t(position)] : nullptr; }
};
Found findItem(Menu* menu, UINT item, bool byPosition);

// True when `inner` is `outer` or lies among the popups below it.
bool contains(HMENU outer, HMENU inner);

// The command id a popup entry carries: the low 32 bits of its handle's value.
UINT popupId(HMENU submenu);

// The menu calls report changes so that an open popup or a window's menu bar can follow. `position` is the changed
// entry, or -1 when the entries themselves changed.
void changed(Menu* menu, int position);

} // namespace platform::menus
