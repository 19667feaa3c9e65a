#pragma once
// The menu bar of a top-level window: where its strip lies, how it is laid out and drawn, and the DefWindowProc
// hooks that start tracking from the bar and look after the system menu. Not for callers outside
// platform/window/menus.

#include "platform/window/menus/menu_layout.h"

#include <QRect>

namespace platform::menus
{

// The bar of a window as it stands now; `menu` is null when the window shows no menu bar.
struct BarGeometry
{
    Menu* menu = nullptr;
    QRect strip;         // screen coordinates
    QPoint windowOrigin; // the strip's top-left corner in window coordinates
    BarLayout layout;
};
BarGeometry barGeometry(HWND window);

// Draws the bar of `window` now, with the tracker's highlight.
void paintBarNow(HWND window);

// Installs the menus' hooks into the window system once.
void ensureInstalled();

// The system menu: whether a menu is one, and its entries enabled for the window's style and state.
bool isSystemMenu(HMENU menu);
void updateSystemMenu(HWND window, HMENU menu);

} // namespace platform::menus
