#pragma once
// Scroll bars of the window system: the SCROLLBAR control (horizontal, vertical and the size grip) and the bars a
// window gets with WS_HSCROLL and WS_VSCROLL, which lie in its non-client area. Both send WM_HSCROLL or WM_VSCROLL
// with the codes below; a control names itself in lParam, a window bar sends 0 to its own window.

#include "platform/window/types.h"

constexpr const char* SCROLLBAR_CLASS = "SCROLLBAR";

// Control styles.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_SIZEBOX = 0x0008;
constexpr DWORD SBS_SIZEGRIP = 0x0010;

// Which bar a call names.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// Scroll codes, in the low word of wParam; the position rides in the high word for the two thumb codes.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

struct SCROLLINFO
{
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0; // read only: the thumb's place while it is dragged
};

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008; // an unneeded bar is disabled instead of hidden
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// EnableScrollBar flags: which arrows are disabled.
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

// Messages of the control; the calls below send them for SB_CTL, so a subclassing procedure sees them.
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4; // wParam: ESB_ flags
constexpr UINT SBM_SETSCROLLINFO = 0x00E9; // wParam: redraw, lParam: const SCROLLINFO*; answers the position
constexpr UINT SBM_GETSCROLLINFO = 0x00EA; // lParam: SCROLLINFO*

// Sets the parts of the bar's state that fMask names and answers the position. Minimum above maximum gives the range
// 0..0, the page is cut to the range and the position to minimum..maximum - page + 1. A window bar appears when
// there is something to scroll and disappears when there is not, unless SIF_DISABLENOSCROLL keeps it disabled.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);
// Window bars only: shows or hides them.
BOOL ShowScrollBar(HWND window, int bar, BOOL show);

namespace platform
{
void registerScrollBarClass();
} // namespace platform
