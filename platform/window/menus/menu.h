#pragma once
// Menus of the window system: menu bars and popup menus with their entries, the menu bar in the top non-client strip
// of a top-level window, popup tracking and the system menu. The layer draws and tracks its menus itself.
// Calls belong to the thread that owns the queue (any thread while no host is installed); handles of destroyed menus
// are refused.

#include "platform/window/owner_draw.h"
#include "platform/window/types.h"

// Entry flags of AppendMenu, InsertMenu and ModifyMenu, of the state calls, and of WM_MENUSELECT's high word.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// Entry types and states of MENUITEMINFO.
constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
constexpr UINT MFS_UNHILITE = MF_UNHILITE;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

// Members of MENUITEMINFO to read or write.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

// The entry picture that the owner measures and draws (WM_MEASUREITEM and WM_DRAWITEM with the entry's data).
inline const HBITMAP HBMMENU_CALLBACK = reinterpret_cast<HBITMAP>(intptr_t(-1));

struct MENUITEMINFO
{
    UINT cbSize = sizeof(MENUITEMINFO);
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    char* dwTypeData = nullptr; // UTF-8 text; GetMenuItemInfo copies at most cch - 1 bytes and sets cch
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};

// Menu information.
constexpr DWORD MIM_MAXHEIGHT = 0x00000001;
constexpr DWORD MIM_BACKGROUND = 0x00000002;
constexpr DWORD MIM_HELPID = 0x00000004;
constexpr DWORD MIM_MENUDATA = 0x00000008;
constexpr DWORD MIM_STYLE = 0x00000010;
constexpr DWORD MIM_APPLYTOSUBMENUS = 0x80000000;
constexpr DWORD MNS_NOCHECK = 0x80000000;
constexpr DWORD MNS_CHECKORBMP = 0x04000000;

struct MENUINFO
{
    DWORD cbSize = sizeof(MENUINFO);
    DWORD fMask = 0;
    DWORD dwStyle = 0;
    UINT cyMax = 0;
    HBRUSH hbrBack = nullptr;
    DWORD dwContextHelpID = 0;
    ULONG_PTR dwMenuData = 0;
};

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// WM_MENUCHAR answers (high word; the low word is an entry position).
constexpr WORD MNC_IGNORE = 0;
constexpr WORD MNC_CLOSE = 1;
constexpr WORD MNC_EXECUTE = 2;
constexpr WORD MNC_SELECT = 3;

// WM_ENTERIDLE: wParam while a menu waits for input; lParam is the topmost open popup window.
constexpr WPARAM MSGF_MENU = 2;

// WM_SYSCOMMAND: a press on the menu bar starts tracking with the mouse (lParam: the screen point).
constexpr WPARAM SC_MOUSEMENU = 0xF090;

// Menus. CreateMenu makes a menu bar, CreatePopupMenu a popup. DestroyMenu destroys the popups of its entries too;
// a menu destroyed while it is open ends the tracking.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Entries. With MF_POPUP the id is the popup's handle, which also serves as the entry's command id. A popup cannot
// be placed into itself or into one of its own popups. MF_BYCOMMAND finds the first entry with the id, searching
// each popup before the entry that opens it; MF_BYPOSITION counts the menu's own entries from 0.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text); // position -1 appends
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags); // destroys the entry's popup
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags); // keeps the entry's popup
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);

// States. EnableMenuItem and CheckMenuItem answer the previous state bits, or -1 when the entry does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);  // item -1 clears the default
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags); // -1 when none
UINT GetMenuState(HMENU menu, UINT item, UINT flags);             // -1 when none; the entry count in the high byte
                                                                  // for a popup entry
BOOL SetMenuInfo(HMENU menu, const MENUINFO* info);
BOOL GetMenuInfo(HMENU menu, MENUINFO* info);

// Reading.
int GetMenuItemCount(HMENU menu);             // -1 for a bad handle
UINT GetMenuItemID(HMENU menu, int position); // -1 for a popup entry or a bad position
HMENU GetSubMenu(HMENU menu, int position);   // null when the entry opens no popup
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// An entry's rectangle in screen coordinates: of a bar entry of the window's menu bar, or of an entry of an open
// popup (the window is then the owner of the tracking).
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, RECT* rect);

// The menu bar of a top-level window lies in the top strip of its non-client area and wraps into as many rows as
// its width needs; the client area shrinks by it. DrawMenuBar lays the bar out again and repaints it.
BOOL DrawMenuBar(HWND window);

// Shows a popup at a screen point and tracks it in a nested loop on the calling thread until an entry is chosen or
// the menu is dismissed; paint, timer and posted messages keep being dispatched meanwhile. With TPM_RETURNCMD the
// answer is the chosen id (0 when none); otherwise a choice posts WM_COMMAND (WM_SYSCOMMAND for a system menu) to
// the owner before the call answers TRUE, and nothing chosen answers FALSE. A second tracking while one runs
// answers 0.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);

// The system menu of a window with WS_SYSMENU: the window's own copy of the default menu (Restore, Move, Size,
// Minimize, Maximize, a separator and Close), made on first use. Reverting destroys the copy and answers null.
// Before the system menu opens, DefWindowProc enables its entries for the window's style and state.
HMENU GetSystemMenu(HWND window, BOOL revert);

namespace platform
{

// The font menus are drawn with, and the metrics of it that the callers measure rows with.
HFONT menuFont();
struct MenuFontMetrics
{
    int height = 0; // character height
    int internalLeading = 0;
    int externalLeading = 0;
};
MenuFontMetrics menuFontMetrics();

} // namespace platform
