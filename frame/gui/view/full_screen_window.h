#pragma once
// UFullScreenWindow: a window without frame or caption over the whole primary screen (a video shown full screen,
// say). It lives in the desktop's full-screen plane, above the document windows for keys, and can hide the mouse
// cursor while it is over it.

#include "frame/gui/view/window.h"

#include <cstdint>

class UFullScreenWindow : public UWindow
{
    FCLASS_DECLARE(UFullScreenWindow)
public:
    // For this window style bit 0x1 hides the mouse cursor over it (other windows take it for a sizing frame).
    static constexpr uint32_t kHideCursor = 0x1;

    // Makes the native window at the primary screen's size, brings it up as active and joins the full-screen plane;
    // the low 16 bits of the style are the window's.
    explicit UFullScreenWindow(int32_t style = 0);
    // The views leave the shown state and the native window goes before the window itself.
    ~UFullScreenWindow() override;

    // The procedure of the full-screen window class: the cursor, a maximized size of exactly the primary screen,
    // no palette; everything else goes through the shared procedure.
    static LRESULT fullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
