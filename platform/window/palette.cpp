#include "platform/window/palette.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <mutex>

using namespace platform;

namespace
{

std::mutex& displayMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<DisplayColors>& displayOverride()
{
    static std::optional<DisplayColors> colors;
    return colors;
}

PaletteObject* paletteOf(HPALETTE handle)
{
    GdiObject* object = liveObject(handle);
    return object && object->kind == GdiObject::Kind::Palette ? static_cast<PaletteObject*>(object) : nullptr;
}

} // namespace

namespace platform
{

DisplayColors displayColors()
{
    {
        std::lock_guard lock(displayMutex());
        if (displayOverride())
            return *displayOverride();
    }
    DisplayColors colors;
    colors.bitsPerPixel = 32;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() > 0)
            colors.bitsPerPixel = screen->depth();
    }
    return colors;
}

void setDisplayColorsForTesting(std::optional<DisplayColors> colors)
{
    std::lock_guard lock(displayMutex());
    displayOverride() = colors;
}

} // namespace platform

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256)
        return nullptr;
    auto* object = new PaletteObject;
    object->count = palette->palNumEntries;
    std::copy_n(palette->palPalEntry, object->count, object->entries);
    return static_cast<HPALETTE>(adoptObject(object));
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries)
{
    const PaletteObject* palette = paletteOf(handle);
    if (!palette || !entries || start >= palette->count)
        return 0;
    const UINT n = std::min<UINT>(count, palette->count - start);
    std::copy_n(palette->entries + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries)
{
    PaletteObject* palette = paletteOf(handle);
    if (!palette || !entries || start >= palette->count)
        return 0;
    const UINT n = std::min<UINT>(count, palette->count - start);
    std::copy_n(entries, n, palette->entries + start);
    return n;
}
