#pragma once
// The MDI client's bookkeeping that the default procedures and the arranging calls share: which child is active,
// activation, the next child, the row of minimized children and the client's scroll bars. Not for callers outside
// platform/window/mdi.

#include "platform/window/api.h"

#include <QPoint>

namespace platform::mdi
{

// The client a child belongs to: its parent when that is an MDI client, else null.
HWND clientOf(HWND child);
bool isClient(HWND window);
// The active child, or null.
HWND activeChild(HWND client);
// Makes `child` (null: none) the active child, as WM_MDIACTIVATE describes.
void activateChild(HWND client, HWND child);
// The child to activate instead of `leaving`: the first visible, enabled child in z-order, preferring one that is not
// minimized (`restoredOnly`: only those); null when there is none.
HWND nextChild(HWND client, HWND leaving, bool restoredOnly);

// The slot a minimized child takes in the rows along the bottom of the client: the first not held by another.
QPoint freeIconSlot(HWND client, HWND child);
// The rectangle of a maximized child in the client, its frame outside the client area.
RECT maximizedRect(HWND child);

// Shows or hides the client's scroll bars for the children as they lie now. While a DeferScrollBars lives, the work
// waits until it ends.
void updateScrollBars(HWND client);
class DeferScrollBars
{
public:
    explicit DeferScrollBars(HWND client);
    ~DeferScrollBars();
    DeferScrollBars(const DeferScrollBars&) = delete;
    DeferScrollBars& operator=(const DeferScrollBars&) = delete;

private:
    HWND client_;
};

} // namespace platform::mdi
