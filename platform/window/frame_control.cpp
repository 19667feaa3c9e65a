#include "platform/window/frame_control.h"

#include "platform/window/gdi.h"
#include "platform/window/paint.h"

namespace
{

// 7 x 7, top row first, bit 6 the leftmost pixel.
constexpr BYTE checkMark[7] = {0x01, 0x03, 0x47, 0x6E, 0x7C, 0x38, 0x10};
constexpr BYTE bullet[7] = {0x00, 0x1C, 0x3E, 0x3E, 0x3E, 0x1C, 0x00};

} // namespace

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    if (!dc || !rect || type != DFC_MENU)
        return FALSE;
    const BYTE* picture = (state & DFCS_MENUCHECK) ? checkMark : (state & DFCS_MENUBULLET) ? bullet : nullptr;
    if (!picture)
        return FALSE;
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, rect, white);
    const int left = rect->left + (rect->right - rect->left - 7) / 2;
    const int top = rect->top + (rect->bottom - rect->top - 7) / 2;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (picture[y] & (0x40 >> x))
            {
                const RECT pixel{left + x, top + y, left + x + 1, top + y + 1};
                FillRect(dc, &pixel, black);
            }
    DeleteObject(white);
    DeleteObject(black);
    return TRUE;
}
