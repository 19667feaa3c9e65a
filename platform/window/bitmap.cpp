#include "platform/window/bitmap.h"

#include "platform/shell/resources.h"

namespace platform
{

HBITMAP createBitmap(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const auto format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    auto* bitmap = new BitmapObject(image.convertToFormat(format));
    return static_cast<HBITMAP>(adoptObject(bitmap));
}

} // namespace platform

HBITMAP LoadBitmap(HINSTANCE module, const char* name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const WORD id = WORD(reinterpret_cast<uintptr_t>(name));
    HRSRC resource = FindResource(module, id, platform::ResourceType::Bitmap);
    if (!resource)
        return nullptr;
    QImage image;
    image.loadFromData(resource->begin, int(SizeofResource(module, resource)));
    return platform::createBitmap(image);
}
