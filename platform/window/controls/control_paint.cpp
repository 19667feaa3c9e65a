#include "platform/window/controls/control_paint.h"

#include <QPolygon>
#include <algorithm>

namespace platform::controls
{

void drawArrow(QPainter& painter, const QRect& rect, ArrowDirection direction, const QColor& color)
{
    const int size = std::min(rect.width(), rect.height());
    const int half = std::max(1, size / 4);
    const QPoint c = rect.center();
    QPolygon triangle;
    switch (direction)
    {
        case ArrowDirection::Up:
            triangle << QPoint(c.x() - half, c.y() + half / 2) << QPoint(c.x() + half, c.y() + half / 2)
                     << QPoint(c.x(), c.y() - half / 2 - (half % 2));
            break;
        case ArrowDirection::Down:
            triangle << QPoint(c.x() - half, c.y() - half / 2) << QPoint(c.x() + half, c.y() - half / 2)
                     << QPoint(c.x(), c.y() + half / 2 + (half % 2));
            break;
        case ArrowDirection::Left:
            triangle << QPoint(c.x() + half / 2, c.y() - half) << QPoint(c.x() + half / 2, c.y() + half)
                     << QPoint(c.x() - half / 2 - (half % 2), c.y());
            break;
        case ArrowDirection::Right:
            triangle << QPoint(c.x() - half / 2, c.y() - half) << QPoint(c.x() - half / 2, c.y() + half)
                     << QPoint(c.x() + half / 2 + (half % 2), c.y());
            break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
    painter.restore();
}

QFont controlFont(HFONT font)
{
    if (font == nullptr)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (font == nullptr)
        return QFont();
    return font->font;
}

} // namespace platform::controls
