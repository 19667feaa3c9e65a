#pragma once
// Drawing helpers the built-in controls share: a QPainter on every raster a device context reaches, colours of the
// fixed system palette, and the arrow glyph of scroll bars.

#include "platform/window/api.h"

#include <QColor>
#include <QPainter>
#include <QRect>

namespace platform::controls
{

// Runs draw(painter) once per raster target of the context, in device coordinates and inside the context's clip.
template <typename Draw>
void paintOn(HDC dc, Draw&& draw)
{
    for (const DrawTarget& target : drawTargets(dc))
    {
        if (target.image == nullptr || target.clip.isEmpty())
            continue;
        QPainter painter(target.image);
        painter.setTransform(imageTransform(target));
        painter.setClipRegion(target.clip);
        draw(painter);
    }
}

inline QColor systemColor(int index)
{
    return toQColor(GetSysColor(index));
}

inline QRect toQRect(const RECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

inline RECT toRECT(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

enum class ArrowDirection
{
    Up,
    Down,
    Left,
    Right,
};

// A filled triangle centred in the rectangle, a quarter of its smaller side high.
void drawArrow(QPainter& painter, const QRect& rect, ArrowDirection direction, const QColor& color);

// The control's font, or the default GUI font when none was set.
QFont controlFont(HFONT font);

} // namespace platform::controls
