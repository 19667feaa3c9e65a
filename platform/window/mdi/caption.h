#pragma once
// Captions the window system draws itself: the caption strip of the frames it draws (MDI children, and top-level
// windows on hosts that leave their frames to it) and DrawCaption, which paints the same caption anywhere.

#include "platform/window/types.h"

constexpr UINT DC_ACTIVE = 0x0001;
constexpr UINT DC_SMALLCAP = 0x0002;
constexpr UINT DC_ICON = 0x0004;
constexpr UINT DC_TEXT = 0x0008;
constexpr UINT DC_GRADIENT = 0x0020;

// Paints a caption of the window into the rectangle of any device context: the active or inactive caption colours
// (from left to right in a gradient with DC_GRADIENT), with DC_ICON the window's icon (WM_GETICON, else its class
// icon, else a plain window picture), with DC_TEXT its title. DC_SMALLCAP paints the tool-window form: the smaller
// font, and no icon. False for a window that does not exist or a missing rectangle.
BOOL DrawCaption(HWND window, HDC dc, const RECT* rect, UINT flags);
