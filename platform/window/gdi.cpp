// Graphic objects: brushes, pens, regions and the stock objects, with a register of live objects so that a stale or
// repeated DeleteObject does no harm.

#include "platform/window/system.h"

#include <array>
#include <mutex>
#include <unordered_set>

using namespace platform;

namespace
{

std::mutex& objectsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<const GdiObject*>& liveObjects()
{
    static std::unordered_set<const GdiObject*> objects;
    return objects;
}

template <typename T>
T* remember(T* object)
{
    std::lock_guard lock(objectsMutex());
    liveObjects().insert(object);
    return object;
}

template <typename T>
T* stock(T* object)
{
    object->stock = true;
    return remember(object);
}

HGDIOBJ stockObject(int index)
{
    static const std::array<HGDIOBJ, 18> objects = []
    {
        std::array<HGDIOBJ, 18> table{};
        table[WHITE_BRUSH] = stock(new BrushObject(RGB(255, 255, 255)));
        table[LTGRAY_BRUSH] = stock(new BrushObject(RGB(192, 192, 192)));
        table[GRAY_BRUSH] = stock(new BrushObject(RGB(128, 128, 128)));
        table[DKGRAY_BRUSH] = stock(new BrushObject(RGB(64, 64, 64)));
        table[BLACK_BRUSH] = stock(new BrushObject(RGB(0, 0, 0)));
        table[NULL_BRUSH] = stock(new BrushObject(0, true));
        table[WHITE_PEN] = stock(new PenObject(PS_SOLID, 1, RGB(255, 255, 255)));
        table[BLACK_PEN] = stock(new PenObject(PS_SOLID, 1, RGB(0, 0, 0)));
        table[NULL_PEN] = stock(new PenObject(PS_NULL, 1, 0));
        QFont system("DejaVu Sans");
        system.setPixelSize(13);
        table[SYSTEM_FONT] = stock(new FontObject(system));
        QFont gui("DejaVu Sans");
        gui.setPixelSize(11);
        table[DEFAULT_GUI_FONT] = stock(new FontObject(gui));
        return table;
    }();
    if (index < 0 || size_t(index) >= objects.size())
        return nullptr;
    return objects[size_t(index)];
}

} // namespace

namespace platform
{

QColor toQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF fromQColor(const QColor& color)
{
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

const BrushObject* resolveBrush(HBRUSH brush)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (value == 0)
        return nullptr;
    if (value <= uintptr_t(COLOR_COUNT))
        return GetSysColorBrush(int(value - 1));
    if (!detail::isLiveObject(brush) || brush->kind != GdiObject::Kind::Brush)
        return nullptr;
    return brush;
}

HFONT createFont(const QFont& font)
{
    return remember(new FontObject(font));
}

HGDIOBJ adoptObject(GdiObject* object)
{
    return object ? remember(object) : nullptr;
}

GdiObject* liveObject(HGDIOBJ object)
{
    return detail::isLiveObject(object) ? object : nullptr;
}

namespace detail
{
bool isLiveObject(HGDIOBJ object)
{
    std::lock_guard lock(objectsMutex());
    return liveObjects().count(object) != 0;
}

HBRUSH systemBrush(int index)
{
    static const std::array<HBRUSH, COLOR_COUNT> brushes = []
    {
        std::array<HBRUSH, COLOR_COUNT> table{};
        for (int i = 0; i < COLOR_COUNT; ++i)
            table[size_t(i)] = stock(new BrushObject(GetSysColor(i)));
        return table;
    }();
    if (index < 0 || index >= COLOR_COUNT)
        return nullptr;
    return brushes[size_t(index)];
}
} // namespace detail

} // namespace platform

HBRUSH CreateSolidBrush(COLORREF color)
{
    return remember(new BrushObject(color & 0x00FFFFFF));
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    return remember(new PenObject(style, width < 0 ? 0 : width, color & 0x00FFFFFF));
}

HGDIOBJ GetStockObject(int index)
{
    return stockObject(index);
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (reinterpret_cast<uintptr_t>(object) <= uintptr_t(COLOR_COUNT))
        return FALSE;
    {
        std::lock_guard lock(objectsMutex());
        auto found = liveObjects().find(object);
        if (found == liveObjects().end())
            return FALSE;
        if (object->stock)
            return TRUE;
        if (object->isSelected())
            return FALSE;
        liveObjects().erase(found);
    }
    delete object;
    return TRUE;
}

namespace
{

RegionObject* region(HRGN handle)
{
    if (!handle || !platform::detail::isLiveObject(handle) || handle->kind != GdiObject::Kind::Region)
        return nullptr;
    return handle;
}

int kindOf(const QRegion& value)
{
    if (value.isEmpty())
        return NULLREGION;
    return value.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return remember(new RegionObject(QRegion(platform::detail::toQRect(RECT{left, top, right, bottom}))));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    RegionObject* target = region(handle);
    if (!target)
        return FALSE;
    target->region = QRegion(platform::detail::toQRect(RECT{left, top, right, bottom}));
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    RegionObject* target = region(destination);
    RegionObject* first = region(source1);
    if (!target || !first)
        return ERROR;
    if (mode == RGN_COPY)
    {
        target->region = first->region;
        return kindOf(target->region);
    }
    RegionObject* second = region(source2);
    if (!second)
        return ERROR;
    switch (mode)
    {
        case RGN_AND:
            target->region = first->region & second->region;
            break;
        case RGN_OR:
            target->region = first->region | second->region;
            break;
        case RGN_XOR:
            target->region = first->region ^ second->region;
            break;
        case RGN_DIFF:
            target->region = first->region - second->region;
            break;
        default:
            return ERROR;
    }
    return kindOf(target->region);
}

int OffsetRgn(HRGN handle, int dx, int dy)
{
    RegionObject* target = region(handle);
    if (!target)
        return ERROR;
    target->region.translate(dx, dy);
    return kindOf(target->region);
}

int GetRgnBox(HRGN handle, RECT* rect)
{
    RegionObject* target = region(handle);
    if (!target || !rect)
        return ERROR;
    *rect = target->region.isEmpty() ? RECT{} : platform::detail::toRECT(target->region.boundingRect());
    return kindOf(target->region);
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    RegionObject* target = region(handle);
    return target && target->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN handle, const RECT* rect)
{
    RegionObject* target = region(handle);
    return target && rect && target->region.intersects(platform::detail::toQRect(*rect)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN handle1, HRGN handle2)
{
    RegionObject* first = region(handle1);
    RegionObject* second = region(handle2);
    return first && second && first->region == second->region ? TRUE : FALSE;
}
