#pragma once
// A maximized child's caption moves into the frame's menu bar: its system menu as its icon in front of the bar's own
// menus, and its minimize, restore and close buttons at the right end. Not for callers outside platform/window/mdi.

#include "platform/window/api.h"
#include "platform/window/owner_draw.h"

namespace platform::mdi
{

// Brings the frame's menu bar in line with the client: the entries of the active child while it is maximized, none
// otherwise.
void updateFrameMenu(HWND client);
void forgetFrameMenu(HWND client);

// For DefFrameProc: the owner-drawn entries and the opening of the child's system menu; true when the message was
// about one of them.
bool measureFrameMenuEntry(HWND client, MEASUREITEMSTRUCT& item);
bool drawFrameMenuEntry(HWND client, const DRAWITEMSTRUCT& item);
bool initFrameMenuPopup(HWND client, HMENU popup, LPARAM lParam);
// The maximized child whose entries the bar shows, and whether a command of the bar is one of its system commands.
HWND frameMenuChild(HWND client);
bool isChildSystemCommand(HWND client, UINT id);

} // namespace platform::mdi
