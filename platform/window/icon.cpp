// Icons: a record per handle, and a register of the live ones so that a stale handle is refused. Like the other
// objects of the window system they belong to the thread that owns the queue.

#include "platform/window/icon.h"

#include "platform/shell/icon_theme.h"
#include "platform/window/bitmap.h"

#include <QPainter>

#include <memory>
#include <unordered_map>

namespace
{

struct Icons
{
    std::unordered_map<HICON, std::unique_ptr<QImage>> live;
    uintptr_t next = 0;
};

Icons& icons()
{
    static Icons instance;
    return instance;
}

} // namespace

namespace platform
{

HICON createIcon(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    Icons& all = icons();
    // Handles are counters, never addresses, so a destroyed handle does not name a later icon.
    const HICON handle = reinterpret_cast<HICON>(++all.next);
    all.live[handle] = std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    return handle;
}

const QImage* iconImage(HICON icon)
{
    Icons& all = icons();
    const auto found = all.live.find(icon);
    return found == all.live.end() ? nullptr : found->second.get();
}

} // namespace platform

BOOL DestroyIcon(HICON icon)
{
    Icons& all = icons();
    return all.live.erase(icon) ? TRUE : FALSE;
}

namespace
{

const char* themeName(WORD id)
{
    switch (id)
    {
        case IDI_QUESTION_ID:
            return "dialog-question";
        case IDI_WARNING_ID:
            return "dialog-warning";
        case IDI_INFORMATION_ID:
            return "dialog-information";
        default:
            return nullptr;
    }
}

} // namespace

HICON LoadIcon(HINSTANCE instance, const char* name)
{
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;
    const char* standard = themeName(WORD(reinterpret_cast<uintptr_t>(name)));
    if (!standard)
        return nullptr;
    constexpr int kSize = 32;
    const std::optional<std::string> file = platform::findThemeIcon(standard, kSize);
    if (!file)
        return nullptr;
    QImage image(QString::fromStdString(*file));
    if (image.isNull())
        return nullptr;
    // Themes often hold 24 and 48 only: the larger picture is scaled to the system size.
    if (image.width() != kSize || image.height() != kSize)
        image = image.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return platform::createIcon(image);
}

HICON CopyIcon(HICON icon)
{
    const QImage* image = platform::iconImage(icon);
    return image ? platform::createIcon(*image) : nullptr;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    const QImage* image = platform::iconImage(icon);
    if (!image || !info)
        return FALSE;
    QImage mask(image->size(), QImage::Format_RGB32);
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            mask.setPixel(x, y, qAlpha(image->pixel(x, y)) ? 0xFF000000 : 0xFFFFFFFF);
    *info = ICONINFO();
    info->hbmColor = platform::createBitmap(*image);
    info->hbmMask = platform::createBitmap(mask);
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT)
{
    const QImage* image = platform::iconImage(icon);
    if (!image || !dc)
        return FALSE;
    const int w = width > 0 ? width : image->width();
    const int h = height > 0 ? height : image->height();
    const QRect area(x, y, w, h);
    QImage picture = platform::readPixels(dc, area);
    {
        QPainter painter(&picture);
        painter.drawImage(QRect(0, 0, w, h), *image);
    }
    platform::writePixels(dc, area, picture, SRCCOPY);
    return TRUE;
}
