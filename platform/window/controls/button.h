#pragma once
// The BUTTON class of the window system, owner-drawn only: the owner paints it on WM_DRAWITEM (ODT_BUTTON, with
// ODS_SELECTED while it is pressed, ODS_FOCUS and ODS_DISABLED) on a device clipped to the button, and hears a press
// released inside it (or Space) as WM_COMMAND with BN_CLICKED and the button's handle. A button of any other type
// cannot be created.

#include "platform/window/owner_draw.h"
#include "platform/window/types.h"

constexpr const char* BUTTON_CLASS = "BUTTON";

constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr DWORD BS_TYPEMASK = 0x0000000F;

constexpr WORD BN_CLICKED = 0;

namespace platform
{
void registerButtonClass();
} // namespace platform
