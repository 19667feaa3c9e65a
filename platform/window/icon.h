#pragma once
// Icons: pictures made from an image, for window classes (GCLP_HICON) and windows (WM_GETICON), and drawn by the
// captions the window system paints.

#include "platform/window/types.h"

#include <QImage>

namespace platform
{

// An icon holding a copy of the image (ARGB32); freed with DestroyIcon.
HICON createIcon(const QImage& image);
// The picture of a live icon; null for a destroyed or unknown handle.
const QImage* iconImage(HICON icon);

} // namespace platform

BOOL DestroyIcon(HICON icon);

// The standard alert icons of LoadIcon, drawn from the icon theme at 32 pixels.
constexpr WORD IDI_QUESTION_ID = 32514;
constexpr WORD IDI_WARNING_ID = 32515;
constexpr WORD IDI_INFORMATION_ID = 32516;
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(IDI_QUESTION_ID);
inline const char* const IDI_WARNING = MAKEINTRESOURCE(IDI_WARNING_ID);
inline const char* const IDI_INFORMATION = MAKEINTRESOURCE(IDI_INFORMATION_ID);
constexpr UINT DI_MASK = 0x1;
constexpr UINT DI_IMAGE = 0x2;
constexpr UINT DI_NORMAL = 0x3;

struct ICONINFO
{
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

// A standard icon (instance null and one of the IDI_ numbers) as a new icon the caller destroys; null when the theme
// has no picture for it or for anything else.
HICON LoadIcon(HINSTANCE instance, const char* name);
// A new icon with the same picture; null for a dead handle.
HICON CopyIcon(HICON icon);
// The colour picture and the mask (black where the picture shows, white where it is transparent) as new bitmaps the
// caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// The icon scaled to width x height (its own size for 0) over the context's pixels at (x, y), through the clip.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);
