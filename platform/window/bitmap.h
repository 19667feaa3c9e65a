#pragma once
// Bitmaps of the window system: a picture held as a QImage, selected into memory contexts and deleted with
// DeleteObject like the other graphic objects; loaded from a module's bitmap resources.

#include "platform/window/gdi.h"

#include <QImage>

namespace platform
{

struct BitmapObject : GdiObject
{
    explicit BitmapObject(const QImage& image) : GdiObject(Kind::Bitmap), image(image) {}
    QImage image; // RGB32, or premultiplied ARGB32 when the picture has an alpha channel
};

// A bitmap holding a copy of the image in one of the two formats above; null for a null image. Freed with
// DeleteObject.
HBITMAP createBitmap(const QImage& image);

} // namespace platform

// The bitmap resource of that number (MAKEINTRESOURCE) in the module, decoded from its file (PNG or BMP); null when
// the module, the resource or a readable picture is missing. Freed with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE module, const char* name);
