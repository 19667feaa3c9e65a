#pragma once
// Windows and window classes: registration, creation and destruction, procedures and subclassing, geometry, show
// state and placement, z-order and owners, enabling, activation, focus and capture.
// Every call except PostMessage belongs to the thread that installed the host (platform/window/host.h); from any
// other thread it fails with ERROR_WINDOW_OF_OTHER_THREAD. Calls naming a destroyed window fail quietly.

#include "platform/window/keys.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"
#include "platform/window/types.h"

// Classes. Names compare without regard to letter case. The background brush may be a system colour index + 1.
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
ULONG_PTR GetClassLongPtr(HWND window, int index);
ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);
int GetClassName(HWND window, char* buffer, int size);

// Creation sends WM_GETMINMAXINFO (overlapped and sizable windows), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
// WM_MOVE, and shows the window when WS_VISIBLE is given. For a child window `menu` is the control id; for a
// top-level window `parent` becomes the owner (its root window).
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Destroys owned windows first, then the window and its children (WM_DESTROY parent first, WM_NCDESTROY children
// first). Safe from inside the window's own procedure: the record lives until the procedure returns.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// Procedures. SetWindowLongPtr(GWLP_WNDPROC) subclasses; the old procedure is called with CallWindowProc.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);

// Text.
BOOL SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int size);
int GetWindowTextLength(HWND window);

// Relations.
HWND GetDesktopWindow();
HWND GetParent(HWND window); // the parent of a child window, the owner of a popup, else null
HWND SetParent(HWND window, HWND newParent);
HWND GetAncestor(HWND window, UINT relation);
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND parent);
BOOL IsChild(HWND parent, HWND window);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
HWND FindWindow(const char* className, const char* windowName);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM data);                   // top-level windows, top of the z-order first
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data); // all descendants, depth first

// Geometry. Window rectangles are in screen coordinates; client rectangles start at 0, 0.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);

// Show state. ShowWindow answers whether the window was visible before; state changes send WM_SIZE with the type.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window); // the window and all its ancestors are visible
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

// The window shape (null removes it): clips painting, hit testing and the host surface. The window takes the region.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);

// The window under a screen point: z-order, visibility, shapes and WS_EX_TRANSPARENT count; a disabled child
// yields its parent; a disabled top-level window is answered (clicks on it are discarded by the queue).
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

// Enabling. Disabling the focus window (or its ancestor) takes the focus away.
BOOL EnableWindow(HWND window, BOOL enable); // answers whether the window was disabled before
BOOL IsWindowEnabled(HWND window);

// Activation and focus. Activating sends WM_NCACTIVATE and WM_ACTIVATE to the window losing and the window gaining
// it, WM_ACTIVATEAPP to every top-level window when the application's activation changes, then moves the focus
// (WM_KILLFOCUS, WM_SETFOCUS) into the newly active window unless its procedure placed it there.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetLastActivePopup(HWND owner);

// Mouse capture: every mouse message goes to the capture window. Changes send WM_CAPTURECHANGED to the window
// losing the capture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The menu handle kept with a top-level window (menus themselves live in platform/window/menus).
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);

// Monitors and work areas, from the host's screens.
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);
