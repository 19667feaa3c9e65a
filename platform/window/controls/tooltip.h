#pragma once
// The tool-tip class of the window system ("tooltips_class32"): a top-most popup that shows a tool's text after the
// pointer rests in the tool's rectangle for the double-click time, and hides after ten times that, on a press, when
// the pointer leaves, when it is deactivated or when the tool is deleted. It learns of the pointer from the mouse
// messages its owner relays with TTM_RELAYEVENT. Without TTS_ALWAYSTIP it shows only while the tool's window belongs
// to the active window; without TTS_NOPREFIX '&' marks are taken out of the text and a tab ends it.

#include "platform/window/types.h"

constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

// A tool: an area of a window, named by the window and an id, with its text (UTF-8, copied).
struct TOOLINFO
{
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect; // client coordinates of hwnd
    HINSTANCE hinst = nullptr;
    const char* lpszText = nullptr;
    LPARAM lParam = 0;
    void* lpReserved = nullptr;
};

constexpr UINT TTM_ACTIVATE = 0x0400 + 1;   // wParam: on
constexpr UINT TTM_ADDTOOL = 0x0400 + 4;    // lParam: const TOOLINFO*
constexpr UINT TTM_DELTOOL = 0x0400 + 5;    // lParam: const TOOLINFO* (hwnd and uId name the tool)
constexpr UINT TTM_RELAYEVENT = 0x0400 + 7; // lParam: const MSG* of a mouse message
constexpr UINT TTM_GETTOOLCOUNT = 0x0400 + 13;
constexpr UINT TTM_SETTIPBKCOLOR = 0x0400 + 19;   // wParam: COLORREF
constexpr UINT TTM_SETTIPTEXTCOLOR = 0x0400 + 20; // wParam: COLORREF

namespace platform
{
void registerToolTipClass();
} // namespace platform
