#pragma once
// Range, page and position of one scroll bar with the clamping rules of the platform, and the layout of a bar:
// arrows, track and thumb, hit testing and the position a dragged thumb stands for.

#include <QRect>

namespace platform
{

struct ScrollState
{
    int minimum = 0;
    int maximum = 100;
    int page = 0;
    int position = 0;
    int trackPosition = 0;

    // The highest position: the page ends at the maximum.
    int lastPosition() const { return maximum - (page > 1 ? page - 1 : 0); }
    // Whether there is anything to scroll.
    bool isScrollable() const { return lastPosition() > minimum; }

    // A minimum above the maximum, or a span of 2^31 or more, is not a range: it becomes 0..0.
    void setRange(int newMinimum, int newMaximum);
    // The page is unsigned on the platform and never larger than the range.
    void setPage(unsigned newPage);
    void setPosition(int newPosition);
    // Keeps page and position inside the range after it changed.
    void clamp();
};

enum class ScrollPart
{
    None,
    LineUp,
    PageUp,
    Thumb,
    PageDown,
    LineDown,
};

// Where the parts of a bar lie; "up" is left for a horizontal bar.
struct ScrollLayout
{
    bool vertical = false;
    QRect bar;
    QRect lineUp;
    QRect lineDown;
    QRect track;
    QRect thumb; // empty when the bar shows no thumb

    ScrollPart hit(QPoint point) const;
    // The position a thumb whose leading edge lies at thumbStart stands for.
    int positionForThumb(const ScrollState& state, int thumbStart) const;
    // Leading edge of the thumb and of the track along the bar.
    int thumbStart() const { return vertical ? thumb.top() : thumb.left(); }
    int along(QPoint point) const { return vertical ? point.y() : point.x(); }
};

// Lays out a bar over the rectangle. The arrows are square (shorter when the bar is too short for two), the thumb is
// as long as the page is of the range, but at least a few pixels; a disabled or unscrollable bar has no thumb.
ScrollLayout layoutScrollBar(const QRect& bar, bool vertical, const ScrollState& state, bool showThumb, int position);

} // namespace platform
