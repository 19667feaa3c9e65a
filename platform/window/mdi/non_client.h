#pragma once
// The non-client area the window system draws and runs itself, in front of DefWindowProc: the caption with its
// system-menu icon and minimize, maximize and close buttons, their hit testing, the presses and double clicks on
// them, and the move and size loops of SC_MOVE and SC_SIZE. Not for callers outside platform/window/mdi.

#include "platform/window/api.h"

#include <QRect>

namespace platform::mdi
{

enum class CaptionButton
{
    None,
    Minimize,
    Maximize,
    Close,
};

// Where the caption and its parts lie, in window coordinates; empty rectangles for what the window does not show.
struct CaptionLayout
{
    QRect caption;
    QRect icon; // the system-menu square
    QRect minimize;
    QRect maximize;
    QRect close;
    bool small = false; // the tool-window form

    CaptionButton buttonAt(QPoint windowPoint) const;
    QRect rectOf(CaptionButton button) const;
};
CaptionLayout captionLayout(HWND window);
bool buttonEnabled(HWND window, CaptionButton button);

// Paints a caption into `rect` of the context; text stops `reserved` pixels before the right end.
void paintCaption(HDC dc, const QRect& rect, HWND window, UINT flags, int reserved = 0);
// A caption button on its face, with the restore glyph instead of its own when `restore` is set.
void paintButtonFace(HDC dc, const QRect& face, CaptionButton button, bool restore, bool pressed, bool enabled);
// The window's icon (or the plain window picture) centred in the square.
void paintWindowIcon(HDC dc, const QRect& square, HWND window);
// Paints the window's caption strip now, with `pressed` drawn pushed in.
void paintCaptionStrip(HWND window, CaptionButton pressed = CaptionButton::None);

// The system command of a caption button as the window's state stands.
WPARAM buttonCommand(HWND window, CaptionButton button);

// Tracks the window's system menu at a screen point; the choice comes back to the window as WM_SYSCOMMAND.
void showSystemMenu(HWND window, POINT screen);
// The screen point a system menu opened from the keyboard drops from: below the caption's icon, or at the top-left
// corner of the client area when the caption does not show.
POINT systemMenuPoint(HWND window);

// Runs SC_MOVE or SC_SIZE (wParam of WM_SYSCOMMAND, with the low bits naming the edge or HTCAPTION for a drag
// begun by the mouse at the screen point in lParam; 0 for the keyboard).
void moveSize(HWND window, WPARAM command, LPARAM lParam);

// Installs the non-client hook once.
void installNonClient();

} // namespace platform::mdi
