#pragma once
// Frame controls: the small standard pictures of menus (check mark, option bullet) drawn by the layer into a
// context, black on the context's white.

#include "platform/window/types.h"

constexpr UINT DFC_MENU = 2;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;

// The picture of a type and state centred in the rectangle, which is first filled white. FALSE for a type or state
// the layer does not draw.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
