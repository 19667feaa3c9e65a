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
