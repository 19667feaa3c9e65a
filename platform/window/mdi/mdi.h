#pragma once
// Multiple-document windows: the MDICLIENT class, whose children are the document windows of a frame window, and
// the default procedures of the frame and of those children, with tiling and cascading.
// A child is made with CreateWindowEx, the extended style WS_EX_MDICHILD and the client as parent; it takes the
// styles it is given (as with MDIS_ALLCHILDSTYLES) plus WS_CHILD and WS_CLIPSIBLINGS. Its procedure passes what it
// does not handle to DefMDIChildProc, and the frame's procedure to DefFrameProc with the client.
// The client activates, maximizes, minimizes and destroys its children on request (WM_MDI* messages) and shows
// scroll bars when a child lies partly outside it; its children's frames are drawn by the window system.

#include "platform/window/mdi/caption.h"
#include "platform/window/types.h"

constexpr const char* MDICLIENT_CLASS = "MDICLIENT";

// Client window style.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// The lpCreateParams of the client's CreateWindowEx. The client keeps no window menu; both are accepted.
struct CLIENTCREATESTRUCT
{
    HMENU hWindowMenu = nullptr;
    UINT idFirstChild = 0;
};

// Messages to the client (numbers in platform/window/messages.h):
// WM_MDIACTIVATE   wParam: the child to activate. The child losing and the child gaining the activation each get
//                  WM_NCACTIVATE and WM_MDIACTIVATE (wParam: losing, lParam: gaining); the new child comes to the top
//                  and takes the focus. With a maximized child active, the new one is maximized in its place.
// WM_MDIDESTROY    wParam: the child to destroy; the next child is activated.
// WM_MDIGETACTIVE  answers the active child; lParam, when not null, is a BOOL* that receives whether it is maximized.
// WM_MDINEXT       wParam: a child (0 the active one), lParam 0: activate the child after it and send it to the back;
//                  otherwise activate the child at the back.
// WM_MDIMAXIMIZE, WM_MDIRESTORE   wParam: the child.
// WM_MDIICONARRANGE  lines the minimized children up along the bottom.
// A message naming a window that is not a child of the client is ignored.

// Tiling and cascading.
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;
constexpr UINT MDITILE_ZORDER = 0x0004;

// Arrange the given windows (all children of `parent` when `kids` is null; top-level windows when `parent` is null),
// top of the z-order first, inside `rect` of the parent's client area (the whole of it, less the rows of minimized
// children, when null).
// Hidden and minimized windows are skipped, with MDITILE_SKIPDISABLED disabled ones too; a maximized one is
// restored. Both answer the number of windows arranged.
// TileWindows: MDITILE_HORIZONTAL stacks full-width strips, MDITILE_VERTICAL places full-height columns; beyond
// three windows they share a grid.
WORD TileWindows(HWND parent, UINT how, const RECT* rect, UINT count, const HWND* kids);
// CascadeWindows: from the back of the z-order to the front, each window SM_CYCAPTION + SM_CYFRAME right of and
// below the one before, three quarters of the area wide and high; the run starts again at the top-left corner before
// a window would leave the area.
WORD CascadeWindows(HWND parent, UINT how, const RECT* rect, UINT count, const HWND* kids);

// The frame's default procedure: keeps the client filling the frame's client area and passes the focus to it. While
// the active child is maximized, the frame's menu bar shows the child's system menu as its icon in front and its
// minimize, restore and close buttons at the right end; this procedure measures and draws them (WM_MEASUREITEM,
// WM_DRAWITEM) and carries out their commands on the child.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// A child's default procedure: its activation, maximized placement, close through the client, the client's scroll
// bars, the next-window commands and its system menu on Alt+'-'.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Before translation, in the message loop: Ctrl+F4 closes the active child (SC_CLOSE), Ctrl+F6 and Ctrl+Shift+F6
// activate the next and previous child (SC_NEXTWINDOW, SC_PREVWINDOW), Alt+'-' opens the active child's system menu
// (SC_KEYMENU). Only key presses in the client's own top-level window count. True when the message was taken.
BOOL TranslateMDISysAccel(HWND client, MSG* message);

namespace platform
{
// Registers MDICLIENT and installs the non-client drawing; installing a host does it.
void registerMdiClasses();
} // namespace platform
