#pragma once
// The EDIT class of the window system: single-line and multi-line text fields drawn by the layer. Text is UTF-8 at
// the edge (WM_SETTEXT, WM_GETTEXT, the clipboard) and WM_CHAR carries a Unicode code point; positions (EM_SETSEL,
// EM_GETSEL, limits) count code points, and a multi-line field keeps every line break as CR LF.
// Before painting the field asks its parent for colours with WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC while disabled);
// Ctrl+C, Ctrl+X and Ctrl+V, Ctrl+Insert, Shift+Delete and Shift+Insert send WM_COPY, WM_CUT and WM_PASTE to the
// field itself, so a subclassing procedure sees them. The parent hears EN_ codes through WM_COMMAND.

#include "platform/window/types.h"

constexpr const char* EDIT_CLASS = "EDIT";

// Styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080; // keep the caret in view sideways; multi-line: no word wrap
constexpr DWORD ES_NOHIDESEL = 0x0100;   // the selection stays shown without the focus

// Messages.
constexpr UINT EM_GETSEL = 0x00B0; // wParam, lParam: DWORD* start and end (may be null); answers both, 16 bits each
constexpr UINT EM_SETSEL = 0x00B1; // wParam: anchor (-1 drops the selection), lParam: caret (-1: end of text)
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2; // wParam: can undo, lParam: const char* (UTF-8)
constexpr UINT EM_LIMITTEXT = 0x00C5;  // wParam: characters the user may enter, 0 for no limit
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC; // wParam: the character shown for each one, 0 to show the text
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETMARGINS = 0x00D3; // wParam: EC_ flags, lParam: left margin in the low word, right in the high
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

// Notification codes in the high word of WM_COMMAND's wParam.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_MAXTEXT = 0x0501;

namespace platform
{
void registerEditClass();
} // namespace platform
