// Menu records: the handle table, entries and their states, and the calls that read and change them.

#include "platform/window/menus/menu_record.h"

#include "platform/window/host.h"
#include "platform/window/menus/menu_bar.h"
#include "platform/window/menus/menu_tracker.h"
#include "platform/window/system.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace platform::menus
{

namespace
{

// A handle is 0x40000000 | generation << 16 | slot: it fits the 32-bit command id a popup entry carries, lies above
// every id the program hands out itself, and a handle of a destroyed menu never names a later menu in its slot.
constexpr uint32_t handleTag = 0x40000000;
constexpr uint32_t slotCount = 0x10000;
constexpr uint32_t generationMask = 0x3FFF;
// Popups nest at most this deep; deeper chains are refused like cycles, so walks over them stay bounded.
constexpr int maxDepth = 32;

struct Slot
{
    std::unique_ptr<Menu> menu;
    uint32_t generation = 1;
};

struct Table
{
    std::vector<Slot> records;
    std::vector<uint32_t> freeSlots;
};

Table& table()
{
    static Table instance;
    return instance;
}

bool callAllowed()
{
    return currentHost() == nullptr || detail::onOwnerThread();
}

HMENU makeHandle(uint32_t slot, uint32_t generation)
{
    return reinterpret_cast<HMENU>(uintptr_t(handleTag | (generation & generationMask) << 16 | slot));
}

HMENU create(bool bar)
{
    if (!callAllowed())
        return nullptr;
    ensureInstalled();
    Table& t = table();
    uint32_t slot;
    if (!t.freeSlots.empty())
    {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    }
    else if (t.records.size() < slotCount)
    {
        slot = uint32_t(t.records.size());
        t.records.emplace_back();
    }
    else
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return nullptr;
    }
    Slot& entry = t.records[slot];
    entry.menu = std::make_unique<Menu>();
    entry.menu->handle = makeHandle(slot, entry.generation);
    entry.menu->bar = bar;
    return entry.menu->handle;
}

int depthBelow(const Menu* menu, int depth)
{
    int deepest = depth;
    if (depth > maxDepth)
        return depth;
    for (const Item& item : menu->items)
        if (const Menu* sub = find(item.submenu))
            deepest = std::max(deepest, depthBelow(sub, depth + 1));
    return deepest;
}

int depthAbove(HMENU target)
{
    // How deep `target` lies below any menu: the longest chain of popup entries that leads to it.
    int deepest = 0;
    for (const Slot& slot : table().records)
    {
        if (!slot.menu)
            continue;
        for (const Item& item : slot.menu->items)
            if (item.submenu == target)
                deepest = std::max(deepest, 1 + depthAbove(slot.menu->handle));
        if (deepest > maxDepth)
            break;
    }
    return deepest;
}

// A popup may go into `menu` unless that makes a cycle or a chain deeper than the walks allow.
bool popupAllowed(Menu* menu, HMENU submenu)
{
    Menu* sub = lookup(submenu);
    if (sub == nullptr)
        return false;
    if (contains(submenu, menu->handle) || depthAbove(menu->handle) + 1 + depthBelow(sub, 0) > maxDepth)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

Found findByCommand(Menu* menu, UINT id, int depth)
{
    if (depth > maxDepth)
        return {};
    for (size_t i = 0; i < menu->items.size(); ++i)
    {
        if (Menu* sub = find(menu->items[i].submenu))
            if (Found found = findByCommand(sub, id, depth + 1); found.menu != nullptr)
                return found;
        if (menu->items[i].id == id)
            return {menu, int(i)};
    }
    return {};
}

// Where an insertion lands: the menu and the index before which the entry goes.
Found insertionPoint(Menu* menu, UINT position, bool byPosition)
{
    if (!byPosition)
        return findItem(menu, position, false);
    if (position == UINT(-1))
        return {menu, int(menu->items.size())};
    if (position > menu->items.size())
        return {};
    return {menu, int(position)};
}

// Applies the MF_ flags of AppendMenu, InsertMenu and ModifyMenu to an entry; false when the flags name a popup that
// cannot go into `menu`.
bool applyFlags(Menu* menu, Item& item, UINT flags, UINT_PTR id, const char* text)
{
    item.type = flags & (MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR | MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    item.submenu = nullptr;
    item.text.clear();
    if (flags & MF_POPUP)
    {
        const HMENU submenu = reinterpret_cast<HMENU>(id);
        if (!popupAllowed(menu, submenu))
            return false;
        item.submenu = submenu;
        item.id = popupId(submenu);
    }
    else
        item.id = UINT(id);
    // The text pointer carries the entry's data for an owner-drawn entry and its picture for a bitmap entry.
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    else if (!(flags & MF_SEPARATOR) && text != nullptr)
        item.text = text;
    return true;
}

// Applies the members of MENUITEMINFO named by its mask; false when they name a popup that cannot go into `menu`.
bool applyInfo(Menu* menu, Item& item, const MENUITEMINFO& info)
{
    if (info.fMask & MIIM_SUBMENU)
    {
        if (info.hSubMenu != nullptr && !popupAllowed(menu, info.hSubMenu))
            return false;
        item.submenu = info.hSubMenu;
    }
    if (info.fMask & MIIM_TYPE)
    {
        item.type = info.fType;
        item.text.clear();
        if (info.fType & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info.dwTypeData != nullptr)
            item.text = info.dwTypeData;
    }
    if (info.fMask & MIIM_FTYPE)
        item.type = info.fType;
    if (info.fMask & MIIM_STRING)
        item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
    if (info.fMask & MIIM_STATE)
        item.state = info.fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
    if (info.fMask & MIIM_ID)
        item.id = info.wID;
    if (info.fMask & MIIM_CHECKMARKS)
    {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA)
        item.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP)
        item.bitmap = info.hbmpItem;
    return true;
}

bool validInfo(const MENUITEMINFO* info)
{
    if (info == nullptr || info->cbSize != sizeof(MENUITEMINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

void applyMenuInfo(Menu* menu, const MENUINFO& info, int depth)
{
    if (info.fMask & MIM_STYLE)
        menu->style = info.dwStyle;
    if (info.fMask & MIM_MAXHEIGHT)
        menu->maxHeight = info.cyMax;
    if (info.fMask & MIM_BACKGROUND)
        menu->background = info.hbrBack;
    if (info.fMask & MIM_HELPID)
        menu->helpId = info.dwContextHelpID;
    if (info.fMask & MIM_MENUDATA)
        menu->menuData = info.dwMenuData;
    changed(menu, -1);
    if ((info.fMask & MIM_APPLYTOSUBMENUS) && depth <= maxDepth)
        for (const Item& item : menu->items)
            if (Menu* sub = find(item.submenu))
                applyMenuInfo(sub, info, depth + 1);
}

Found findEntry(HMENU handle, UINT item, UINT flags)
{
    Menu* menu = lookup(handle);
    if (menu == nullptr)
        return {};
    return findItem(menu, item, (flags & MF_BYPOSITION) != 0);
}

// Copies UTF-8 text into a buffer of `size` bytes without splitting a character; answers the bytes copied.
int copyText(const std::string& text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    size_t count = std::min(text.size(), size_t(size - 1));
    while (count > 0 && count < text.size() && (uint8_t(text[count]) & 0xC0) == 0x80)
        --count;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return int(count);
}

} // namespace

UINT Item::flags() const
{
    UINT result =
        (type & (MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW | MFT_SEPARATOR | MFT_RIGHTJUSTIFY)) |
        (state & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT));
    if (submenu != nullptr)
        result |= MF_POPUP;
    return result;
}

Menu* find(HMENU handle)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if ((value & ~uintptr_t(0x3FFFFFFF)) != handleTag)
        return nullptr;
    const uint32_t slot = value & 0xFFFF;
    Table& t = table();
    if (slot >= t.records.size() || !t.records[slot].menu || t.records[slot].menu->handle != handle)
        return nullptr;
    return t.records[slot].menu.get();
}

Menu* lookup(HMENU handle)
{
    if (!callAllowed())
        return nullptr;
    Menu* menu = find(handle);
    if (menu == nullptr)
        SetLastError(ERROR_INVALID_PARAMETER);
    return menu;
}

Found findItem(Menu* menu, UINT item, bool byPosition)
{
    if (menu == nullptr)
        return {};
    if (byPosition)
        return item < menu->items.size() ? Found{menu, int(item)} : Found{};
    return findByCommand(menu, item, 0);
}

bool contains(HMENU outer, HMENU inner)
{
    // Popups may be shared, so the walk remembers where it has been; the insertion rules keep it shallow.
    std::unordered_set<HMENU> seen;
    std::vector<HMENU> pending{outer};
    while (!pending.empty())
    {
        const HMENU handle = pending.back();
        pending.pop_back();
        if (handle == inner)
            return true;
        const Menu* menu = find(handle);
        if (menu == nullptr || !seen.insert(handle).second)
            continue;
        for (const Item& item : menu->items)
            if (item.submenu != nullptr)
                pending.push_back(item.submenu);
    }
    return false;
}

UINT popupId(HMENU submenu)
{
    return UINT(reinterpret_cast<uintptr_t>(submenu));
}

void changed(Menu* menu, int position)
{
    tracker::menuChanged(menu->handle, position);
}

} // namespace platform::menus

using namespace platform::menus;

HMENU CreateMenu()
{
    return create(true);
}

HMENU CreatePopupMenu()
{
    return create(false);
}

BOOL DestroyMenu(HMENU handle)
{
    Menu* menu = lookup(handle);
    if (menu == nullptr)
        return FALSE;
    // The record leaves the table first, so that a popup shared further down, or a handler called while the tracker
    // lets go of the menu, never reaches it again.
    Table& t = table();
    const uint32_t slot = reinterpret_cast<uintptr_t>(handle) & 0xFFFF;
    std::unique_ptr<Menu> record = std::move(t.records[slot].menu);
    t.records[slot].generation = (t.records[slot].generation + 1) & generationMask;
    if (t.records[slot].generation == 0)
        t.records[slot].generation = 1;
    t.freeSlots.push_back(slot);
    tracker::menuDestroyed(handle);
    for (const Item& item : record->items)
        if (find(item.submenu) != nullptr)
            DestroyMenu(item.submenu);
    return TRUE;
}

BOOL IsMenu(HMENU handle)
{
    return find(handle) != nullptr ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text)
{
    return InsertMenu(menu, UINT(-1), flags | MF_BYPOSITION, id, text);
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT_PTR id, const char* text)
{
    Menu* menu = lookup(handle);
    if (menu == nullptr)
        return FALSE;
    const Found at = insertionPoint(menu, position, (flags & MF_BYPOSITION) != 0);
    if (at.menu == nullptr)
        return FALSE;
    Item item;
    if (!applyFlags(at.menu, item, flags, id, text))
        return FALSE;
    at.menu->items.insert(at.menu->items.begin() + at.position, std::move(item));
    changed(at.menu, -1);
    return TRUE;
}

BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, UINT_PTR id, const char* text)
{
    const Found found = findEntry(handle, position, flags);
    if (found.menu == nullptr)
        return FALSE;
    Item item = *found.item();
    const HMENU previous = item.submenu;
    if (!applyFlags(found.menu, item, flags, id, text))
        return FALSE;
    *found.item() = std::move(item);
    changed(found.menu, found.position);
    // A popup that the entry no longer opens goes with it.
    if (previous != nullptr && previous != found.item()->submenu && find(previous) != nullptr)
        DestroyMenu(previous);
    return TRUE;
}

namespace
{

BOOL removeEntry(HMENU handle, UINT position, UINT flags, bool destroyPopup)
{
    const Found found = findEntry(handle, position, flags);
    if (found.menu == nullptr)
        return FALSE;
    const HMENU submenu = found.item()->submenu;
    found.menu->items.erase(found.menu->items.begin() + found.position);
    changed(found.menu, -1);
    if (destroyPopup && find(submenu) != nullptr)
        DestroyMenu(submenu);
    return TRUE;
}

} // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return removeEntry(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return removeEntry(menu, position, flags, false);
}

BOOL InsertMenuItem(HMENU handle, UINT position, BOOL byPosition, const MENUITEMINFO* info)
{
    Menu* menu = lookup(handle);
    if (menu == nullptr || !validInfo(info))
        return FALSE;
    const Found at = insertionPoint(menu, position, byPosition != FALSE);
    if (at.menu == nullptr)
        return FALSE;
    Item item;
    if (!applyInfo(at.menu, item, *info))
        return FALSE;
    at.menu->items.insert(at.menu->items.begin() + at.position, std::move(item));
    changed(at.menu, -1);
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU handle, UINT position, BOOL byPosition, const MENUITEMINFO* info)
{
    const Found found = findEntry(handle, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (found.menu == nullptr || !validInfo(info))
        return FALSE;
    Item item = *found.item();
    if (!applyInfo(found.menu, item, *info))
        return FALSE;
    *found.item() = std::move(item);
    changed(found.menu, (info->fMask & MIIM_SUBMENU) ? -1 : found.position);
    return TRUE;
}

BOOL GetMenuItemInfo(HMENU handle, UINT position, BOOL byPosition, MENUITEMINFO* info)
{
    const Found found = findEntry(handle, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (found.menu == nullptr || info == nullptr || info->cbSize != sizeof(MENUITEMINFO))
    {
        if (found.menu != nullptr)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Item& item = *found.item();
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = item.type;
    if (info->fMask & MIIM_STATE)
        info->fState = item.state;
    if (info->fMask & MIIM_ID)
        info->wID = item.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = item.submenu;
    if (info->fMask & MIIM_CHECKMARKS)
    {
        info->hbmpChecked = item.checked;
        info->hbmpUnchecked = item.unchecked;
    }
    if (info->fMask & MIIM_DATA)
        info->dwItemData = item.data;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = item.bitmap;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE))
    {
        if (info->dwTypeData != nullptr && info->cch > 0)
            info->cch = UINT(copyText(item.text, info->dwTypeData, int(info->cch)));
        else
            info->cch = UINT(item.text.size());
    }
    return TRUE;
}

DWORD CheckMenuItem(HMENU handle, UINT position, UINT flags)
{
    const Found found = findEntry(handle, position, flags);
    if (found.menu == nullptr)
        return DWORD(-1);
    Item& item = *found.item();
    const DWORD previous = item.state & MF_CHECKED;
    item.state = (item.state & ~MF_CHECKED) | (flags & MF_CHECKED);
    if (previous != (item.state & MF_CHECKED))
        changed(found.menu, found.position);
    return previous;
}

BOOL EnableMenuItem(HMENU handle, UINT position, UINT flags)
{
    const Found found = findEntry(handle, position, flags);
    if (found.menu == nullptr)
        return -1;
    Item& item = *found.item();
    const UINT previous = item.state & (MF_GRAYED | MF_DISABLED);
    item.state = (item.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    if (previous != (item.state & (MF_GRAYED | MF_DISABLED)))
        changed(found.menu, found.position);
    return BOOL(previous);
}

BOOL SetMenuDefaultItem(HMENU handle, UINT position, UINT byPosition)
{
    Menu* menu = lookup(handle);
    if (menu == nullptr)
        return FALSE;
    int target = -1;
    if (position != UINT(-1))
    {
        // Only the menu's own entries can be its default.
        for (size_t i = 0; i < menu->items.size() && target < 0; ++i)
            if (byPosition ? i == position : menu->items[i].id == position)
                target = int(i);
        if (target < 0)
            return FALSE;
    }
    for (size_t i = 0; i < menu->items.size(); ++i)
    {
        Item& item = menu->items[i];
        const UINT state = int(i) == target ? (item.state | MFS_DEFAULT) : (item.state & ~MFS_DEFAULT);
        if (state != item.state)
        {
            item.state = state;
            changed(menu, int(i));
        }
    }
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU handle, UINT byPosition, UINT)
{
    const Menu* menu = lookup(handle);
    if (menu == nullptr)
        return UINT(-1);
    for (size_t i = 0; i < menu->items.size(); ++i)
        if (menu->items[i].state & MFS_DEFAULT)
            return byPosition ? UINT(i) : menu->items[i].id;
    return UINT(-1);
}

UINT GetMenuState(HMENU handle, UINT position, UINT flags)
{
    const Found found = findEntry(handle, position, flags);
    if (found.menu == nullptr)
        return UINT(-1);
    const Item& item = *found.item();
    if (const Menu* sub = find(item.submenu))
        return UINT(std::min<size_t>(sub->items.size(), 0xFF)) << 8 | (item.flags() & 0xFF);
    return item.flags();
}

BOOL SetMenuInfo(HMENU handle, const MENUINFO* info)
{
    Menu* menu = lookup(handle);
    if (menu == nullptr)
        return FALSE;
    if (info == nullptr || info->cbSize != sizeof(MENUINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    applyMenuInfo(menu, *info, 0);
    return TRUE;
}

BOOL GetMenuInfo(HMENU handle, MENUINFO* info)
{
    const Menu* menu = lookup(handle);
    if (menu == nullptr)
        return FALSE;
    if (info == nullptr || info->cbSize != sizeof(MENUINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & MIM_STYLE)
        info->dwStyle = menu->style;
    if (info->fMask & MIM_MAXHEIGHT)
        info->cyMax = menu->maxHeight;
    if (info->fMask & MIM_BACKGROUND)
        info->hbrBack = menu->background;
    if (info->fMask & MIM_HELPID)
        info->dwContextHelpID = menu->helpId;
    if (info->fMask & MIM_MENUDATA)
        info->dwMenuData = menu->menuData;
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    const Menu* menu = lookup(handle);
    return menu != nullptr ? int(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position)
{
    const Menu* menu = lookup(handle);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size() ||
        menu->items[size_t(position)].submenu != nullptr)
        return UINT(-1);
    return menu->items[size_t(position)].id;
}

HMENU GetSubMenu(HMENU handle, int position)
{
    const Menu* menu = lookup(handle);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size())
        return nullptr;
    const HMENU submenu = menu->items[size_t(position)].submenu;
    return find(submenu) != nullptr ? submenu : nullptr;
}

int GetMenuString(HMENU handle, UINT position, char* buffer, int size, UINT flags)
{
    const Found found = findEntry(handle, position, flags);
    if (found.menu == nullptr)
        return 0;
    const std::string& text = found.item()->text;
    if (buffer == nullptr)
        return int(text.size());
    return copyText(text, buffer, size);
}
