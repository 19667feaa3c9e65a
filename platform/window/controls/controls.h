#pragma once
// The child controls the window system draws itself: EDIT, BUTTON (owner-drawn), SCROLLBAR (with the size grip),
// the tool tip, and the scroll bars of WS_HSCROLL and WS_VSCROLL windows.

#include "platform/window/controls/button.h"
#include "platform/window/controls/edit.h"
#include "platform/window/controls/scroll_bar.h"
#include "platform/window/controls/tooltip.h"

namespace platform
{
// Registers the control classes; installing a host does it, since uninstalling drops every class.
void registerControlClasses();
} // namespace platform
