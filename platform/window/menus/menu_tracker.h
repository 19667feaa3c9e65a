#pragma once
// The menu tracker: one nested loop on the owning thread that shows popups, takes keyboard and mouse input itself,
// sends the menu messages to the owner and keeps dispatching paint, timer and posted messages. It serves
// TrackPopupMenu, the menu bar of a window (keyboard and mouse) and the system menu. Not for callers outside
// platform/window/menus.

#include "platform/window/menus/menu_record.h"

namespace platform::menus::tracker
{

// TrackPopupMenu's answer: with TPM_RETURNCMD the chosen id, else whether an entry was chosen; 0 when a tracking
// already runs.
BOOL trackPopup(HMENU menu, UINT flags, POINT point, HWND owner);
// The menu bar of `window`: with the keyboard (SC_KEYMENU: 0 highlights the bar, a character opens the matching
// menu, a space the system menu) or with the mouse (SC_MOUSEMENU at a screen point of the bar).
void trackKeyboard(HWND window, char32_t character);
void trackMouse(HWND window, POINT screen);

bool active();
// The highlighted bar entry while the bar of `window` is tracked, else -1.
int barHighlight(HWND window);
// The screen rectangle of an entry of an open popup of `menu` tracked for `owner`.
bool popupItemRect(HWND owner, HMENU menu, UINT position, RECT* rect);

// What the menu calls report.
void menuChanged(HMENU menu, int position);
void menuDestroyed(HMENU menu);

} // namespace platform::menus::tracker
